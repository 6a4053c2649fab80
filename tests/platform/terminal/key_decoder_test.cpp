// The terminal's key bytes as the keys the PC's BIOS gave: character code
// and scan code, extended keys as 0 and their scan code.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A character key with the scan code of its US key (checked on its own in
// UsScanCodes), a character with a given scan code, an extended key.
KeyEvent K(int ch) {
  return KeyEvent{KeyEvent::Kind::key, PcKey{static_cast<uint8_t>(ch), scan_code_of(static_cast<uint8_t>(ch))}};
}
// For keys whose scan code does not follow from the character: the keypad's 9 has 0x49, while the
// 9 of the digit row has 0x0A.
KeyEvent KS(int ch, int scan) {
  return KeyEvent{KeyEvent::Kind::key, PcKey{static_cast<uint8_t>(ch), static_cast<uint8_t>(scan)}};
}
// The character code is 0, so the scan code alone tells the key. F1 to F10 are 59 to 68; Shift
// adds 25, Ctrl 35 and Alt 45, so F10 gives 93, 103 and 113. F11 and F12 do not follow this and
// have codes of their own from 133 on.
KeyEvent X(int scan) { return KeyEvent{KeyEvent::Kind::key, PcKey{0, static_cast<uint8_t>(scan)}}; }
const KeyEvent BRK{KeyEvent::Kind::break_key, {}};
const KeyEvent SUSPEND{KeyEvent::Kind::suspend, {}};

// Events are compared as text, so that a failed test shows both lists readably: K('a') becomes
// "[97/30]". Only what is written here is compared; a field left out of the text could be wrong
// without a test noticing.
std::string describe(const std::vector<KeyEvent>& events) {
  std::string s;
  for (const auto& e : events) {
    // The last branch takes whatever is left as a key, so a new kind of event needs a branch of
    // its own here, or it would be written as its character and scan code.
    if (e.kind == KeyEvent::Kind::break_key)
      s += "[break]";
    else if (e.kind == KeyEvent::Kind::suspend)
      s += "[suspend]";
    else if (e.kind == KeyEvent::Kind::click)
      s += "[click " + std::to_string(e.column) + "," + std::to_string(e.row) + "]";
    else
      s += "[" + std::to_string(e.key.ch) + "/" + std::to_string(e.key.scan) + "]";
  }
  // An empty list gets a visible word, so a failure does not show just an empty string.
  return s.empty() ? "(none)" : s;
}

// What one read gave and when, in microseconds. Chunks are listed in the order of their times.
struct Chunk {
  int64_t at_us;
  std::string bytes;
};

// Feeds the chunks at their times, then lets time run out well past every wait.
std::vector<KeyEvent> decode(const std::vector<Chunk>& chunks) {
  // A new decoder for each call, so an unfinished sequence of one case cannot run into the next.
  KeyDecoder decoder;
  std::vector<KeyEvent> out;
  int64_t last = 0;
  for (const auto& c : chunks) {
    // expire() is not called between chunks, so feed() itself has to settle a wait that ran out
    // before the new bytes came: an ESC at 0 and an "a" at 60000 must give Escape first and then
    // the letter, not Alt+A.
    decoder.feed(c.bytes, c.at_us, out);
    last = c.at_us;
  }
  // Settles what is still open after the last chunk: a lone ESC becomes the Escape key, an
  // unfinished sequence is dropped. After this no deadline may be left, or a caller would go on
  // waiting for bytes that mean nothing.
  decoder.expire(last + 10 * KeyDecoder::kStaleSequenceUs, out);
  EXPECT_FALSE(decoder.deadline_us().has_value());
  return out;
}

// An empty expected list is a case too: the bytes must give no key at all, not even a stray
// character out of a sequence that was dropped.
struct Case {
  const char* name;
  std::string bytes;  // all arriving at once
  std::vector<KeyEvent> expected;
};

// Holds nothing itself; it only ties the table below to the test, which runs once for each row.
class OneRead : public ::testing::TestWithParam<Case> {};

// All bytes come in one chunk at time 0, so no wait can run out between them. Only the end of time
// in decode() settles a row that ends in an open ESC or sequence.
TEST_P(OneRead, DecodesToPcCodes) {
  const Case& c = GetParam();
  EXPECT_EQ(describe(decode({{0, c.bytes}})), describe(c.expected)) << c.name;
}

// A string object, so that + joins it to the literals. It also keeps the ESC apart from what
// follows: "\x1ba" in one literal would be read as one overlong hex escape, not as ESC and "a".
const std::string E = "\x1b";

// The number after the semicolon is 1 plus the modifiers held: Shift 1, Alt 2, Ctrl 4, Meta 8. So
// 21;6 is F10 with 6 - 1 = 5, Ctrl and Shift, and Ctrl wins: 103. 21;8 has all of Shift, Alt and
// Ctrl, and Alt wins: 113. 21;9 is Meta, taken as Alt. In the modifyOtherKeys form the modifier
// comes second and the character last: 27;5;100 is Ctrl+D, character 4. Literals such as "\x1a"
// "b" are split because the b would count as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Keys, OneRead,
    ::testing::Values(
        // Ordinary keys and control bytes.
        Case{"letters digits punctuation", "aZ09 ~!", {K('a'), K('Z'), K('0'), K('9'), K(' '), K('~'), K('!')}},
        Case{"enter as CR and as LF", "\r\n", {KS(13, 0x1C), KS(13, 0x1C)}},
        Case{"backspace as DEL and BS", "\x7f\x08", {KS(8, 0x0E), KS(8, 0x0E)}},
        Case{"tab and escape", "\t\x1b\x1b", {KS(9, 0x0F), KS(27, 0x01), KS(27, 0x01)}},
        Case{"ctrl letters keep their key's scan code", "\x01\x0b\x18", {KS(1, 0x1E), KS(11, 0x25), KS(24, 0x2D)}},
        Case{"ctrl+z asks to suspend", "a\x1a" "b", {K('a'), SUSPEND, K('b')}},
        Case{"ctrl with backslash ] 6 -", "\x1c\x1d\x1e\x1f", {KS(28, 0x2B), KS(29, 0x1B), KS(30, 0x07), KS(31, 0x0C)}},
        Case{"ctrl+c is the break key", "a\x03" "b", {K('a'), BRK, K('b')}},
        Case{"byte 0 is ctrl+2", std::string("\0x", 2), {X(3), K('x')}},
        // Function keys, plain, in the forms of several terminals.
        Case{"xterm F1-F4 (SS3)", E + "OP" + E + "OQ" + E + "OR" + E + "OS", {X(59), X(60), X(61), X(62)}},
        Case{"vt220 F1-F5 (CSI n ~)", E + "[11~" + E + "[12~" + E + "[13~" + E + "[14~" + E + "[15~",
             {X(59), X(60), X(61), X(62), X(63)}},
        Case{"F6-F10", E + "[17~" + E + "[18~" + E + "[19~" + E + "[20~" + E + "[21~",
             {X(64), X(65), X(66), X(67), X(68)}},
        Case{"F11 F12", E + "[23~" + E + "[24~", {X(133), X(134)}},
        Case{"linux console F1-F5", E + "[[A" + E + "[[B" + E + "[[C" + E + "[[D" + E + "[[E",
             {X(59), X(60), X(61), X(62), X(63)}},
        Case{"CSI P form of F1", E + "[P", {X(59)}},
        // Function keys with modifiers.
        Case{"shift F1 (CSI 1;2P)", E + "[1;2P", {X(84)}},
        Case{"ctrl F1 / alt F4", E + "[1;5P" + E + "[1;3S", {X(94), X(107)}},
        Case{"shift F1 old SS3 form", E + "O2P", {X(84)}},
        Case{"ctrl F5 (CSI 15;5~)", E + "[15;5~", {X(98)}},
        Case{"shift F10 / ctrl F10 / alt F10", E + "[21;2~" + E + "[21;5~" + E + "[21;3~",
             {X(93), X(103), X(113)}},
        Case{"ctrl+alt+shift F10: alt wins", E + "[21;8~", {X(113)}},
        Case{"ctrl+shift F10: ctrl wins", E + "[21;6~", {X(103)}},
        Case{"meta counts as alt", E + "[21;9~", {X(113)}},
        Case{"F11 F12 with shift ctrl alt", E + "[23;2~" + E + "[24;2~" + E + "[23;5~" + E + "[24;5~" + E + "[23;3~" + E + "[24;3~",
             {X(135), X(136), X(137), X(138), X(139), X(140)}},
        Case{"rxvt shift F3 and shift F10 (F13, F20)", E + "[25~" + E + "[34~", {X(86), X(93)}},
        Case{"rxvt ctrl F10 and ctrl+shift F10", E + "[21^" + E + "[34@", {X(103), X(103)}},
        Case{"rxvt shift F10 ending in $", E + "[21$", {X(93)}},
        Case{"rxvt alt F10 as ESC ESC [21~", E + E + "[21~", {X(113)}},
        Case{"alt on the linux console F1", E + E + "[[A", {X(104)}},
        // Cursor and editing keys.
        Case{"arrows (CSI)", E + "[A" + E + "[D" + E + "[C" + E + "[B", {X(72), X(75), X(77), X(80)}},
        Case{"arrows (SS3, application mode)", E + "OA" + E + "OD" + E + "OC" + E + "OB", {X(72), X(75), X(77), X(80)}},
        Case{"shift arrows stay arrows", E + "[1;2A" + E + "[1;2D" + E + "[d", {X(72), X(75), X(75)}},
        Case{"ctrl arrows give the PC's ctrl codes", E + "[1;5A" + E + "[1;5B" + E + "[1;5D" + E + "[1;5C",
             {X(141), X(145), X(115), X(116)}},
        Case{"alt arrows give the PC's alt codes", E + "[1;3A" + E + "[1;3B" + E + "[1;3D" + E + "[1;3C",
             {X(152), X(160), X(155), X(157)}},
        Case{"rxvt ctrl arrows (SS3 a-d) and alt arrows (ESC ESC [A)", E + "Oa" + E + "Ob" + E + E + "[A",
             {X(141), X(145), X(152)}},
        Case{"ctrl editing keys", E + "[1;5H" + E + "[1;5F" + E + "[5;5~" + E + "[6;5~" + E + "[2;5~" + E + "[3;5~",
             {X(119), X(117), X(132), X(118), X(146), X(147)}},
        Case{"alt editing keys", E + "[1;3H" + E + "[1;3F" + E + "[5;3~" + E + "[6;3~" + E + "[2;3~" + E + "[3;3~",
             {X(151), X(159), X(153), X(161), X(162), X(163)}},
        Case{"rxvt ctrl home and shift end", E + "[7^" + E + "[8$", {X(119), X(79)}},
        Case{"home end (CSI H F, SS3 H F)", E + "[H" + E + "[F" + E + "OH" + E + "OF", {X(71), X(79), X(71), X(79)}},
        Case{"home end (vt220 and rxvt)", E + "[1~" + E + "[4~" + E + "[7~" + E + "[8~", {X(71), X(79), X(71), X(79)}},
        Case{"ins del pgup pgdn", E + "[2~" + E + "[3~" + E + "[5~" + E + "[6~", {X(82), X(83), X(73), X(81)}},
        Case{"shift tab", E + "[Z", {X(15)}},
        Case{"keypad in application mode", E + "Op" + E + "Oy" + E + "OM" + E + "Ok",
             {KS('0', 0x52), KS('9', 0x49), KS(13, 0x1C), KS('+', 0x4E)}},
        // Alt with a character key: the PC's Alt codes, none for keys it had none for.
        Case{"alt letters give 0 and the letter's scan code", E + "x" + E + "Q" + E + "y", {X(45), X(16), X(21)}},
        Case{"alt digits minus equals", E + "1" + E + "9" + E + "0" + E + "-" + E + "=", {X(120), X(128), X(129), X(130), X(131)}},
        Case{"alt with other keys gives nothing", E + "\x7f" + E + "\r" + E + "," + "a", {K('a')}},
        Case{"alt ctrl+c is still break", E + "\x03", {BRK}},
        // Other encodings of character keys.
        Case{"CSI u forms", E + "[97u" + E + "[97;5u" + E + "[233u" + E + "[97;3u", {K('a'), K(1), KS(130, 0), X(30)}},
        Case{"modifyOtherKeys", E + "[27;5;100~" + E + "[27;2;65~" + E + "[27;3;50~", {K(4), K('A'), X(121)}},
        Case{"ctrl+space ctrl+2 ctrl+@ in those forms", E + "[32;5u" + E + "[27;5;50~" + E + "[64;5u", {X(3), X(3), X(3)}},
        Case{"ctrl+enter and ctrl+z in those forms", E + "[13;5u" + E + "[122;5u", {KS(10, 0x1C), SUSPEND}},
        Case{"ctrl+c, enter and backspace in those forms", E + "[99;5u" + E + "[27;5;99~" + E + "[3u" + E + "[13u" + E + "[127u",
             {BRK, BRK, BRK, KS(13, 0x1C), KS(8, 0x0E)}},
        // UTF-8 typing.
        Case{"e acute is 130, with no US key", "\xc3\xa9", {KS(130, 0)}},
        Case{"pound sign and box drawing", "\xc2\xa3\xe2\x95\x90", {KS(156, 0), KS(205, 0)}},
        Case{"no code page glyph: ignored", "\xe2\x82\xac" "a", {K('a')}},  // the euro sign
        Case{"four-byte character ignored", "\xf0\x9f\x98\x80" "b", {K('b')}},
        Case{"overlong and broken UTF-8 dropped", "\xc0\xaf" "\xc3" "a" "\xa9" "\xff" "c", {K('a'), K('c')}},
        Case{"surrogate encoded dropped", "\xed\xa0\x80" "d", {K('d')}},
        // Sequences that are no key of ours: dropped whole.
        Case{"unknown CSI dropped whole", "a" + E + "[99;99~" + "b", {K('a'), K('b')}},
        Case{"unknown final dropped", E + "[1;2y" + E + "[200~" + "c", {K('c')}},
        Case{"private and sub-parameter forms dropped", E + "[?1;2c" + E + "[>0;1u" + E + "[97:65u" + "d", {K('d')}},
        Case{"intermediate byte sequence dropped", E + "[1 q" + "e", {K('e')}},
        Case{"overlong parameters dropped whole", E + "[" + std::string(200, '1') + "~" + "f", {K('f')}},
        Case{"unknown linux F-key dropped", E + "[[Z" + "g", {K('g')}},
        Case{"unknown SS3 dropped", E + "OZ" + "h", {K('h')}},
        Case{"ESC inside a sequence starts a new one", E + "[1;" + E + "[A", {X(72)}},
        Case{"ctrl+c inside a sequence breaks, the sequence goes on", E + "[2\x03" "1~", {BRK, X(68)}},
        // Lone ESC and ESC pairs, settled when time runs out.
        Case{"lone ESC", E, {K(27)}},
        Case{"two ESC", E + E, {K(27), K(27)}},
        Case{"ESC ESC then a letter: escape, then alt+a", E + E + "a", {K(27), X(30)}},
        Case{"ESC [ alone is alt+[, which has no code", E + "[", {}},
        Case{"ESC O alone is alt+O", E + "O", {X(24)}},
        Case{"unfinished sequence dropped", E + "[1;5", {}}),
    [](const auto& info) {
      // gtest takes only letters, digits and underscores in these names, so the rest becomes
      // underscores: "ctrl+z asks to suspend" runs as ctrl_z_asks_to_suspend. Names also have to
      // be unique, so two rows may not differ in punctuation alone.
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      // The cast matters, since isalnum() is undefined for a negative char.
      return name;
    });

// Column and row count from 1, as in the terminal's reports, so the top left cell is 1,1 and a
// report with a 0 is out of shape.
KeyEvent CLICK(int column, int row) {
  KeyEvent e{KeyEvent::Kind::click, {}};
  e.column = column;
  e.row = row;
  return e;
}

// The mouse's reports (asked for at the menu): a press of the left button
// is a click on its cell; releases, motion, the wheel and other buttons
// are nothing, and so is a report out of shape; keys around them stay.
TEST(KeyDecoder, MouseReportsGiveLeftButtonPresses) {
  // A report is ESC [ < button ; column ; row, ending in M for a press and m for a release. In the
  // button number the low two bits name the button, with 0 for the left one; 4, 8 and 16 are
  // Shift, Alt and Ctrl, 32 is motion and 64 the wheel. So 16 is still a left click, with Ctrl
  // held, while 32 is the left button being dragged and gives nothing.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> expected;
  } cases[] = {
      {"a press", "\x1b[<0;76;33M", {CLICK(76, 33)}},
      {"a press and its release", "\x1b[<0;1;1M\x1b[<0;1;1m", {CLICK(1, 1)}},
      {"the far corner of a wide terminal", "\x1b[<0;400;200M", {CLICK(400, 200)}},
      {"with Shift, Alt or Ctrl held", "\x1b[<4;5;6M\x1b[<8;5;6M\x1b[<16;5;6M", {CLICK(5, 6), CLICK(5, 6), CLICK(5, 6)}},
      {"the middle and right buttons", "\x1b[<1;5;6M\x1b[<2;5;6M", {}},
      {"a drag", "\x1b[<32;5;6M", {}},
      {"the wheel", "\x1b[<64;5;6M\x1b[<65;5;6M", {}},
      {"a cell 0", "\x1b[<0;0;6M", {}},
      {"two numbers", "\x1b[<0;5M", {}},
      {"four numbers", "\x1b[<0;5;6;7M", {}},
      {"keys around it", "a\x1b[<0;2;3Mb", {K('a'), CLICK(2, 3), K('b')}},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(decode({{0, c.bytes}})), describe(c.expected)) << c.name;
}

// The caller's side of the wait: feed() sets a deadline, the caller sleeps until then at most and
// calls expire() with the time it has become.
TEST(KeyDecoder, LoneEscapeWaitsForItsTime) {
  KeyDecoder d;
  std::vector<KeyEvent> out;
  // Fed at 1000 rather than 0, so a deadline not counted from the time of the read would show.
  d.feed("\x1b", 1000, out);
  ASSERT_TRUE(d.deadline_us().has_value());
  EXPECT_EQ(*d.deadline_us(), 1000 + KeyDecoder::kEscapeWaitUs);
  // One microsecond early, nothing may be decided yet: a "[" could still come and make this a
  // sequence.
  d.expire(1000 + KeyDecoder::kEscapeWaitUs - 1, out);
  EXPECT_TRUE(out.empty());
  // The deadline itself already counts as run out. If it did not, a caller waking exactly then
  // would find nothing settled.
  d.expire(1000 + KeyDecoder::kEscapeWaitUs, out);
  EXPECT_EQ(describe(out), describe({K(27)}));
  // With the key given out there is nothing left to wait for.
  EXPECT_FALSE(d.deadline_us().has_value());
}

// A sequence split across reads decodes as one key when its bytes follow
// each other quickly; an ESC left alone too long is the Escape key.
TEST(KeyDecoder, SplitReads) {
  struct SplitCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<KeyEvent> expected;
  };
  // Two different waits are tried here. Bytes right after an ESC must come soon: 40000 is in time
  // and gives Alt+A, 60000 is late and gives Escape and a plain letter. Once parameters have
  // begun, the wait is longer: a gap of 380000 still completes Ctrl+F10, but after 2000000 the
  // "[1" is dropped and the late "5~x" is typed as three characters. A started UTF-8 character is
  // kept even over five seconds.
  const std::vector<SplitCase> cases = {
      {"ESC | [A", {{0, "\x1b"}, {10000, "[A"}}, {X(72)}},
      {"ESC [ | 21;5 | ~", {{0, "\x1b["}, {20000, "21;5"}, {400000, "~"}}, {X(103)}},
      {"one byte a read", {{0, "\x1b"}, {1, "["}, {2, "1"}, {3, "5"}, {4, "~"}}, {X(63)}},
      {"UTF-8 split", {{0, "\xc3"}, {5000000, "\xa9"}}, {KS(130, 0)}},
      {"ESC then a late letter", {{0, "\x1b"}, {60000, "a"}}, {K(27), K('a')}},
      {"ESC then a late [A", {{0, "\x1b"}, {60000, "[A"}}, {K(27), K('['), K('A')}},
      {"ESC, then a letter in time: alt", {{0, "\x1b"}, {40000, "a"}}, {X(30)}},
      {"stale parameters dropped", {{0, "\x1b[1"}, {2000000, "5~x"}}, {K('5'), K('~'), K('x')}},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(decode(c.chunks)), describe(c.expected)) << c.name;
}

// The BIOS's scan codes of the US keys, as the window gives them too.
TEST(KeyDecoder, UsScanCodes) {
  // Pairs on the same key are in here on purpose: H and h, 1 and !, 0 and ) must share a scan code
  // and differ only in the character.
  const std::string typed = "HPhp1290!) ,/\r\t\x08";
  // Scan code in the high byte, character in the low one, in the order of the typed string: 0x2348
  // is scan code 0x23 and 0x48, the H.
  const std::vector<uint16_t> bios = {0x2348, 0x1950, 0x2368, 0x1970, 0x0231, 0x0332, 0x0A39, 0x0B30, 0x0221,
                                      0x0B29, 0x3920, 0x332C, 0x352F, 0x1C0D, 0x0F09, 0x0E08};
  KeyDecoder d;
  std::vector<KeyEvent> out;
  // No ESC is among these bytes, so each is settled at once and expire() is not needed.
  d.feed(typed, 0, out);
  // This has to stop the test, since the loop below indexes the events by the length of the
  // expected list and would read past the end of a shorter one.
  ASSERT_EQ(out.size(), bios.size());
  // Both bytes are widened to int before the shift, so the scan code is not lost, and << binds
  // tighter than |.
  for (size_t i = 0; i < bios.size(); ++i)
    EXPECT_EQ(out[i].key.scan << 8 | out[i].key.ch, bios[i]) << "key " << i << " of " << typed;
}

}  // namespace
