// Bytes from a raw terminal become the PC's BIOS keys, as the window gives
// them; escape sequences may arrive split over several reads.
#include "launcher/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks a decoder which turns terminal bytes into 16-bit keys, the scan code in the high byte and
// the character in the low one, so 'H' is 0x2348. The table's cases go through decode_all, which
// hands over all the bytes in one read and then flushes. The later tests on split and endless
// sequences drive a KeyDecoder by hand, because they look at what it holds in pending between two
// reads.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<BiosKey> expected;
};

class DecodeKeys : public testing::TestWithParam<KeyCase> {};

std::vector<BiosKey> decode_all(const std::string& bytes, bool* break_pressed = nullptr) {
  // A new decoder for each call, so that an unfinished sequence of one case cannot join the bytes
  // of the next.
  KeyDecoder decoder;
  DecodedKeys out;
  decode_key_bytes(decoder, bytes, out);
  // A lone ESC may be the start of a sequence, so decoding holds it back. Without this flush the
  // case escape_alone would give no key at all.
  flush_pending_keys(decoder, out);
  // Written when the break was not seen too, so a true from an earlier call does not stay in the
  // caller's variable.
  if (break_pressed) *break_pressed = out.break_pressed;
  return out.keys;
}

TEST_P(DecodeKeys, GivesThePcCodes) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(decode_all(c.bytes), c.expected);
}

// Arrows from both cursor-key modes; the menu keys; letters keep their case
// and share the key's scan code; Ctrl and Alt as the PC gave them.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeKeys,
    testing::Values(
        KeyCase{"arrows_normal_mode", "\x1b[A\x1b[B\x1b[D\x1b[C", {0x4800, 0x5000, 0x4B00, 0x4D00}},
        KeyCase{"arrows_application_mode", "\x1bOA\x1bOB", {0x4800, 0x5000}},
        KeyCase{"enter_is_carriage_return", "\r", {0x1C0D}},
        KeyCase{"line_feed_is_ctrl_enter", "\n", {0x1C0A}},
        KeyCase{"capital_h_and_p", "HP", {0x2348, 0x1950}},
        KeyCase{"small_h_and_p", "hp", {0x2368, 0x1970}},
        KeyCase{"digits", "1290", {0x0231, 0x0332, 0x0A39, 0x0B30}},
        KeyCase{"shifted_digits_share_the_scan_code", "!)", {0x0221, 0x0B29}},
        KeyCase{"space_and_punctuation", " ,/", {0x3920, 0x332C, 0x352F}},
        KeyCase{"escape_alone", "\x1b", {0x011B}},
        KeyCase{"escape_twice", "\x1b\x1b", {0x011B, 0x011B}},
        KeyCase{"escape_then_arrow", "\x1b\x1b[A", {0x011B, 0x4800}},
        KeyCase{"backspace_both_forms", "\x7f\x08", {0x0E08, 0x0E08}},
        KeyCase{"tab", "\t", {0x0F09}},
        KeyCase{"ctrl_letter", "\x01\x1a", {0x1E01, 0x2C1A}},
        KeyCase{"alt_letter_and_digit", "\x1bx\x1b" "1", {0x2D00, 0x7800}},
        KeyCase{"ctrl_and_alt_arrows", "\x1b[1;5A\x1b[1;3B\x1b[1;2C", {0x8D00, 0xA000, 0x4D00}},
        KeyCase{"home_end_page_keys", "\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[1~\x1b[4~", {0x4700, 0x4F00, 0x4900, 0x5100, 0x4700, 0x4F00}},
        KeyCase{"insert_delete", "\x1b[2~\x1b[3~", {0x5200, 0x5300}},
        KeyCase{"function_keys", "\x1bOP\x1bOS\x1b[15~\x1b[21~", {0x3B00, 0x3E00, 0x3F00, 0x4400}},
        KeyCase{"shifted_f10_and_alt_f1", "\x1b[21;2~\x1b[1;3P", {0x5D00, 0x6800}},
        KeyCase{"linux_console_f1", "\x1b[[A", {0x3B00}},
        KeyCase{"f11_f12_unknown_to_the_pc", "\x1b[23~\x1b[24~", {}},
        KeyCase{"beyond_ascii_dropped", "\xc3\xa9x", {0x2D78}},
        KeyCase{"unknown_sequence_dropped", "\x1b[?1;2c" "a", {0x1E61}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(DecodeKeys, SequenceSplitOverReadsWaitsForItsEnd) {
  for (const std::string& whole : {std::string("\x1b[A"), std::string("\x1b[1;5B"), std::string("\x1bOB"), std::string("\x1b[21~")}) {
    // Both parts keep at least one byte: "\x1b[A" is cut after 1 and after 2 bytes. There is no
    // flush in between, as that would settle the first part before its end arrives.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      KeyDecoder decoder;
      DecodedKeys out;
      decode_key_bytes(decoder, whole.substr(0, cut), out);
      // The message leaves out the leading ESC, which would otherwise act on the terminal that
      // shows the failure.
      EXPECT_TRUE(out.keys.empty()) << "cut " << cut << " of " << whole.substr(1);
      EXPECT_FALSE(decoder.pending.empty());
      decode_key_bytes(decoder, whole.substr(cut), out);
      // The list is carried over from the first part, so the one key counted here is all that both
      // reads gave.
      EXPECT_EQ(out.keys.size(), 1u) << "cut " << cut << " of " << whole.substr(1);
      EXPECT_TRUE(decoder.pending.empty());
    }
  }
}

TEST(DecodeKeys, CtrlCIsTheBreakNotAKey) {
  bool break_pressed = false;
  EXPECT_EQ(decode_all("\r\x03", &break_pressed), std::vector<BiosKey>{0x1C0D});
  EXPECT_TRUE(break_pressed);
  // The same variable is still true here; a decode without byte 3 must set it back to false.
  decode_all("\r", &break_pressed);
  EXPECT_FALSE(break_pressed);
}

TEST(DecodeKeys, EndlessSequenceIsDroppedNotKeptForever) {
  KeyDecoder decoder;
  DecodedKeys out;
  // A hundred digits and no final byte: the decoder has to give up by itself, as no end ever
  // comes.
  decode_key_bytes(decoder, "\x1b[" + std::string(100, '1'), out);
  EXPECT_TRUE(decoder.pending.empty());
  decode_key_bytes(decoder, "a", out);
  // The whole list is compared, so digits leaking out of the dropped sequence as '1' keys (0x0231)
  // would fail here.
  EXPECT_EQ(out.keys, std::vector<BiosKey>{0x1E61});
}

}  // namespace
