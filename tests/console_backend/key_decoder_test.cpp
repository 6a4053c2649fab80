// The terminal's key bytes as the PC's key codes.
#include "console/backend/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Feeds terminal byte strings to a KeyDecoder at chosen times and compares the events with the
// PC's key codes. No real clock is involved: feed and expire are told the time, and both append to
// the caller's list. An event is a character with scan code 0, an extended key with character 0,
// or the break key. Most cases arrive as a single read in one large table; the later tests split
// the bytes over time to check how long an unfinished sequence is held.
TerminalEvent K(int ch) { return TerminalEvent{TerminalEvent::Kind::key, KeyPress{static_cast<uint8_t>(ch), 0}}; }
TerminalEvent X(int scan) { return TerminalEvent{TerminalEvent::Kind::key, KeyPress{0, static_cast<uint8_t>(scan)}}; }
const TerminalEvent BRK{TerminalEvent::Kind::break_key, {}};

// Both sides are compared as text, so a failure shows lists such as [0/72][27/0]. For the break
// key only the kind counts and its key codes are left out.
std::string describe(const std::vector<TerminalEvent>& events) {
  std::string s;
  for (const auto& e : events) {
    if (e.kind == TerminalEvent::Kind::break_key)
      s += "[break]";
    else
      s += "[" + std::to_string(e.key.ch) + "/" + std::to_string(e.key.scan) + "]";
  }
  return s.empty() ? "(none)" : s;
}

struct Chunk {
  // The time handed to feed. The chunks are listed in rising order, and the last one sets the time
  // of the final expire.
  int64_t at_us;
  std::string bytes;
};

// Feeds the chunks at their times, then lets time run out well past every wait.
std::vector<TerminalEvent> decode(const std::vector<Chunk>& chunks) {
  KeyDecoder decoder;
  std::vector<TerminalEvent> out;
  int64_t last = 0;
  for (const auto& c : chunks) {
    // No expire is called between chunks, so feed itself must settle an overdue sequence before it
    // reads the new bytes.
    decoder.feed(c.bytes, c.at_us, out);
    last = c.at_us;
  }
  decoder.expire(last + 10 * KeyDecoder::kStaleSequence_us, out);
  // Once time has run out nothing may be left waiting, whatever the bytes were; a deadline still
  // set would mean a sequence that never ends.
  EXPECT_FALSE(decoder.deadline_us().has_value());
  return out;
}

struct Case {
  const char* name;
  // Holds raw bytes and may contain a zero byte, which is why the ctrl+space case gives its
  // length.
  std::string bytes;  // all arriving at once
  std::vector<TerminalEvent> expected;
};

class OneRead : public ::testing::TestWithParam<Case> {};

TEST_P(OneRead, DecodesToPcCodes) {
  const Case& c = GetParam();
  EXPECT_EQ(describe(decode({{0, c.bytes}})), describe(c.expected)) << c.name;
}

// A std::string, so that + joins it to the literals. Keeping it apart also ends the hex escape:
// written in one literal, an 'a' after \x1b would be read as another hex digit.
const std::string E = "\x1b";

// F1 to F10 are scans 59 to 68 plain, 84 to 93 with shift, 94 to 103 with ctrl and 104 to 113 with
// alt. The modifier parameter is 1 plus shift 1, alt 2, ctrl 4 and meta 8. So [21;6~ is F10 with
// ctrl and shift; ctrl wins over shift and gives 103. In [21;8~ alt is held as well, wins over
// both and gives 113. Sequences that mean no key must vanish whole, so letters placed around them
// show that none of their bytes leak out as typing.
INSTANTIATE_TEST_SUITE_P(
    Keys, OneRead,
    ::testing::Values(
        // Ordinary keys and control bytes.
        Case{"letters digits punctuation", "aZ09 ~!", {K('a'), K('Z'), K('0'), K('9'), K(' '), K('~'), K('!')}},
        Case{"enter as CR and as LF", "\r\n", {K(13), K(13)}},
        Case{"backspace as DEL and BS", "\x7f\x08", {K(8), K(8)}},
        Case{"tab", "\t", {K(9)}},
        Case{"ctrl letters", "\x01\x1a\x0b", {K(1), K(26), K(11)}},
        Case{"ctrl+c is the break key", "a\x03" "b", {K('a'), BRK, K('b')}},
        Case{"ctrl+space gives nothing", std::string("\0x", 2), {K('x')}},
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
        Case{"arrows with modifiers stay arrows", E + "[1;5A" + E + "[1;2D" + E + "[1;3C" + E + "Ob" + E + "[d",
             {X(72), X(75), X(77), X(80), X(75)}},
        Case{"home end (CSI H F, SS3 H F)", E + "[H" + E + "[F" + E + "OH" + E + "OF", {X(71), X(79), X(71), X(79)}},
        Case{"home end (vt220 and rxvt)", E + "[1~" + E + "[4~" + E + "[7~" + E + "[8~", {X(71), X(79), X(71), X(79)}},
        Case{"ins del pgup pgdn", E + "[2~" + E + "[3~" + E + "[5~" + E + "[6~", {X(82), X(83), X(73), X(81)}},
        Case{"ctrl+delete is delete", E + "[3;5~", {X(83)}},
        Case{"shift tab", E + "[Z", {X(15)}},
        Case{"keypad in application mode", E + "Op" + E + "Oy" + E + "OM" + E + "Ok", {K('0'), K('9'), K(13), K('+')}},
        // Alt with a character key: the character.
        Case{"alt letter gives the letter", E + "x" + E + "Q", {K('x'), K('Q')}},
        Case{"alt ctrl+c is still break", E + "\x03", {BRK}},
        Case{"alt backspace", E + "\x7f", {K(8)}},
        // Other encodings of character keys.
        Case{"CSI u forms", E + "[97u" + E + "[97;5u" + E + "[233u", {K('a'), K(1), K(130)}},
        Case{"modifyOtherKeys", E + "[27;5;100~" + E + "[27;2;65~", {K(4), K('A')}},
        Case{"ctrl+c, enter and backspace in those forms", E + "[99;5u" + E + "[27;5;99~" + E + "[3u" + E + "[13u" + E + "[127u",
             {BRK, BRK, BRK, K(13), K(8)}},
        // UTF-8 typing.
        Case{"e acute is 130", "\xc3\xa9", {K(130)}},
        Case{"pound sign and box drawing", "\xc2\xa3\xe2\x95\x90", {K(156), K(205)}},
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
        Case{"ESC ESC then a letter", E + E + "a", {K(27), K('a')}},
        Case{"ESC [ alone is alt+[", E + "[", {K('[')}},
        Case{"ESC O alone is alt+O", E + "O", {K('O')}},
        Case{"unfinished sequence dropped", E + "[1;5", {}}),
    [](const auto& info) {
      std::string name = info.param.name;
      // gtest allows only letters, digits and underscores in names, so the rest become
      // underscores, and two names must still differ after that. The cast is needed because
      // isalnum is undefined for a negative char.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(KeyDecoder, LoneEscapeWaitsForItsTime) {
  KeyDecoder d;
  std::vector<TerminalEvent> out;
  d.feed("\x1b", 1000, out);
  ASSERT_TRUE(d.deadline_us().has_value());
  EXPECT_EQ(*d.deadline_us(), 1000 + KeyDecoder::kEscapeWait_us);
  // One microsecond early the ESC must still be held, since the rest of a sequence could follow;
  // at the deadline itself it becomes the Escape key.
  d.expire(1000 + KeyDecoder::kEscapeWait_us - 1, out);
  EXPECT_TRUE(out.empty());
  d.expire(1000 + KeyDecoder::kEscapeWait_us, out);
  EXPECT_EQ(describe(out), describe({K(27)}));
  EXPECT_FALSE(d.deadline_us().has_value());
}

// A sequence split across reads decodes as one key when its bytes follow
// each other quickly; an ESC left alone too long is the Escape key.
TEST(KeyDecoder, SplitReads) {
  struct SplitCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<TerminalEvent> expected;
  };
  // How long bytes are held depends on what has arrived. An ESC alone is joined by bytes 10 ms
  // later but not 60 ms later, when [A becomes two typed characters. Once parameters have begun, a
  // gap of 380 ms is accepted, but after 2 seconds the start is dropped and the rest counts as
  // typing. Half a UTF-8 character still waits after 5 seconds.
  const std::vector<SplitCase> cases = {
      {"ESC | [A", {{0, "\x1b"}, {10000, "[A"}}, {X(72)}},
      {"ESC [ | 21;5 | ~", {{0, "\x1b["}, {20000, "21;5"}, {400000, "~"}}, {X(103)}},
      {"one byte a read", {{0, "\x1b"}, {1, "["}, {2, "1"}, {3, "5"}, {4, "~"}}, {X(63)}},
      {"UTF-8 split", {{0, "\xc3"}, {5000000, "\xa9"}}, {K(130)}},
      {"ESC then a late letter", {{0, "\x1b"}, {60000, "a"}}, {K(27), K('a')}},
      {"ESC then a late [A", {{0, "\x1b"}, {60000, "[A"}}, {K(27), K('['), K('A')}},
      {"stale parameters dropped", {{0, "\x1b[1"}, {2000000, "5~x"}}, {K('5'), K('~'), K('x')}},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(decode(c.chunks)), describe(c.expected)) << c.name;
}

// Every extended code the decoder can give is one the PC keyboard has.
TEST(KeyDecoder, ScanSetIsThePcs) {
  // Holds the first and last codes of the function key groups, 59 to 68 and 84 to 113, and of F11
  // and F12, 133 to 140, besides shift tab and the cursor and editing keys.
  for (int s : {15, 59, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 84, 93, 94, 103, 104, 113, 133, 140})
    EXPECT_TRUE(is_decoded_scan(static_cast<uint8_t>(s))) << s;
  // Mostly the direct neighbours of those groups, such as 58, 69, 114, 132 and 141, and the gaps
  // 74, 76 and 78 among the cursor keys.
  for (int s : {0, 1, 14, 58, 69, 70, 74, 76, 78, 114, 132, 141, 255})
    EXPECT_FALSE(is_decoded_scan(static_cast<uint8_t>(s))) << s;
}

}  // namespace
