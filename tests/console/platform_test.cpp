// The code page table and the test doubles the other tests stand on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "console/testing/test_platform.h"

using namespace platform;
using namespace console;

namespace {

TEST(Cp437, GlyphsTheProgramsUse) {
  // Codes below 32 are checked as pictures, not control characters: 13 is a note here, though a
  // typed '\r' also maps to 13.
  const std::vector<std::pair<int, char32_t>> table = {
      {0, U' '},      {1, U'☺'},      {2, U'☻'},      {5, U'♣'},      {7, U'•'},      {8, U'◘'},
      {10, U'◙'},     {13, U'♪'},     {24, U'↑'},     {27, U'←'},     {31, U'▼'},     {32, U' '},
      {65, U'A'},     {126, U'~'},    {127, U'⌂'},    {128, U'Ç'},    {130, U'é'},    {158, U'₧'},
      {171, U'½'},    {176, U'░'},    {177, U'▒'},    {178, U'▓'},    {179, U'│'},    {187, U'╗'},
      {188, U'╝'},    {191, U'┐'},    {192, U'└'},    {196, U'─'},    {200, U'╚'},    {201, U'╔'},
      {205, U'═'},    {217, U'┘'},    {218, U'┌'},    {219, U'█'},    {223, U'▀'},    {224, U'α'},
      {225, U'ß'},    {227, U'π'},    {230, U'µ'},    {236, U'∞'},    {241, U'±'},    {248, U'°'},
      {251, U'√'},    {253, U'²'},    {254, U'■'},    {255, U' '}};
  for (auto [code, glyph] : table) {
    EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(code)), glyph) << "code " << code;
  }
}

TEST(Cp437, EveryGlyphIsDistinctAndMapsBack) {
  std::set<char32_t> seen;
  // Code 0 is left out because it shows the same blank as 32, and a blank can map back to only one
  // code. The way back to 255 is tested with the typed characters.
  for (int code = 1; code <= 254; ++code) {
    const char32_t glyph = cp437_to_unicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
    EXPECT_EQ(unicode_to_cp437(glyph), std::optional<uint8_t>(static_cast<uint8_t>(code))) << "code " << code;
  }
}

TEST(Cp437, TypedCharacters) {
  EXPECT_EQ(unicode_to_cp437(U'a'), std::optional<uint8_t>('a'));
  EXPECT_EQ(unicode_to_cp437(U'\r'), std::optional<uint8_t>(13));
  EXPECT_EQ(unicode_to_cp437(U'é'), std::optional<uint8_t>(130));
  EXPECT_EQ(unicode_to_cp437(U'\u00A0'), std::optional<uint8_t>(255));
  // The table's glyph for 225 is the sharp s; a typed beta shares that code, so the way back
  // accepts more characters than the table holds.
  EXPECT_EQ(unicode_to_cp437(U'β'), std::optional<uint8_t>(225));
  // A character without a code gives no value, leaving the choice of a substitute to the caller.
  EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'中'), std::nullopt);
}

// Only well-formed characters decode: an overlong form, a surrogate, a code
// point beyond U+10FFFF, a cut-off or broken character give nothing, so a
// name, a terminal key and a desktop key read the same bytes the same way.
TEST(Utf8, DecodesOnlyWellFormedCharacters) {
  struct Case {
    const char* bytes;
    char32_t cp;
    // How many bytes the character takes; 0 together with cp 0 means nothing was decoded.
    size_t length;
  };
  // Limits are tested from both sides: ED 9F BF is U+D7FF and decodes, while ED A0 80 would be
  // U+D800, a surrogate. C1 81, E0 81 81 and F0 80 81 81 all spell 65 in too many bytes. A plain
  // "A" gives nothing too, so callers must handle single-byte characters themselves.
  const Case table[] = {
      {"A", 0, 0},                    {"\xC3\xA9", U'é', 2},          {"\xE2\x82\xAC", U'€', 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4}, {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4}, {"\xED\x9F\xBF", 0xD7FF, 3},
      {"\xC1\x81", 0, 0},             {"\xC0\x80", 0, 0},             {"\xE0\x81\x81", 0, 0},
      {"\xF0\x80\x81\x81", 0, 0},     {"\xED\xA0\x80", 0, 0},         {"\xF4\x90\x80\x80", 0, 0},
      {"\xE2\x82", 0, 0},             {"\xC3\x41", 0, 0},             {"\xA9", 0, 0},
      {"\xF5\x80\x80\x80", 0, 0},
  };
  auto hex = [](std::string_view bytes) {
    std::string out;
    // The cast keeps bytes from 0x80 up from printing as negative numbers where char is signed.
    for (char b : bytes) out += " " + std::to_string(static_cast<uint8_t>(b));
    return out;
  };
  for (const Case& c : table) {
    const Utf8Char got = utf8_decode(c.bytes, 0);
    EXPECT_EQ(got.cp, c.cp) << "bytes" << hex(c.bytes);
    EXPECT_EQ(got.length, c.length) << "bytes" << hex(c.bytes);
  }
  // Decoding starts at the given position, and a position at the end gives length 0.
  EXPECT_EQ(utf8_decode("x\xC3\xA9", 1).cp, U'é');
  EXPECT_EQ(utf8_decode("x", 1).length, 0u);
}

TEST(Utf8, NextGivesABrokenByteAsItself) {
  // An é, then a lead byte whose second byte is missing, then a z; the position goes 0, 2, 3, 4.
  const std::string text = "\xC3\xA9\xC3z";
  size_t i = 0;
  EXPECT_EQ(utf8_next(text, i), U'é');
  EXPECT_EQ(i, 2u);
  // The broken byte moves the position on by just one, so the z after it is not swallowed and a
  // reading loop cannot get stuck.
  EXPECT_EQ(utf8_next(text, i), char32_t{0xC3});
  EXPECT_EQ(utf8_next(text, i), U'z');
  EXPECT_EQ(i, text.size());
}

TEST(ScriptedTerminal, DeliversEachPressAtItsTime) {
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  terminal.push_char(1000, 'a');
  terminal.push_char(500, 'b');  // earlier than the one before: kept after it
  terminal.push_break(3000);
  EXPECT_EQ(terminal.pending(), 3u);
  EXPECT_EQ(terminal.next_event(0), std::nullopt);  // looking does not move time
  EXPECT_EQ(clock.now_us(), 0);
  EXPECT_EQ(terminal.next_event(400), std::nullopt);  // not yet reached
  EXPECT_EQ(clock.now_us(), 400);
  // Waits up to 5000 but stops the clock at the press, at 1000.
  auto a = terminal.next_event(5000);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->key.ch, 'a');
  EXPECT_EQ(clock.now_us(), 1000);
  // 'b' is stamped 500 but stands behind 'a', so it is already due and comes without moving time.
  auto b = terminal.next_event(0);  // due at the same time
  ASSERT_TRUE(b);
  EXPECT_EQ(b->key.ch, 'b');
  auto brk = terminal.next_event(10000);
  ASSERT_TRUE(brk);
  EXPECT_EQ(brk->kind, TerminalEvent::Kind::break_key);
  EXPECT_EQ(clock.now_us(), 3000);
  EXPECT_EQ(terminal.pending(), 0u);
}

TEST(ScriptedTerminal, RunOutScriptMovesTimeAndThrowsAfterTheIdleLimit) {
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  terminal.set_idle_limit_us(1000000);
  terminal.push_char(200000, 'a');
  ASSERT_TRUE(terminal.next_event(300000));
  // A wait that finds nothing uses its whole time: 200000 + 600000 = 800000.
  EXPECT_EQ(terminal.next_event(600000), std::nullopt);
  EXPECT_EQ(clock.now_us(), 800000);
  EXPECT_EQ(terminal.next_event(400000), std::nullopt);  // 1.0 s since the last press: not more
  // The clock stands at 1200000, exactly the limit past the press at 200000, so one microsecond
  // more throws.
  EXPECT_THROW(terminal.next_event(1), ScriptedTerminal::ScriptExhausted);
}

TEST(ScriptedTerminal, ShowAndRestoreAreRecorded) {
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  ScreenModel screen;
  screen.at(3, 4).ch = 'x';
  terminal.show(screen);
  EXPECT_EQ(terminal.show_count(), 1);
  EXPECT_EQ(terminal.shown().at(3, 4).ch, 'x');
  // The arguments are the row, then the first and last column, both included: three cells with the
  // x in the middle.
  EXPECT_EQ(terminal.shown().row_text(3, 3, 5), " x ");
  EXPECT_FALSE(terminal.restored());
  terminal.restore(true);
  EXPECT_TRUE(terminal.restored());
  // Gives back the flag passed to restore.
  EXPECT_TRUE(terminal.kept_screen());
}

TEST(VirtualClock, TimeOfDaySetNowRunsOnAndWrapsAtMidnight) {
  VirtualClock clock;
  // Moves the clock off zero first, so the time of day set next cannot be mistaken for time since
  // the start.
  clock.advance_us(5000000);
  clock.set_time_of_day(23, 59, 58, 25);
  TimeOfDay t = clock.time_of_day();
  EXPECT_EQ(t.hours, 23);
  EXPECT_EQ(t.seconds, 58);
  EXPECT_EQ(t.hundredths, 25);
  // 23:59:58.25 plus two seconds passes midnight and gives 0:00:00.25; the hundredths carry over.
  clock.advance_us(2000000);
  t = clock.time_of_day();
  EXPECT_EQ(t.hours, 0);
  EXPECT_EQ(t.minutes, 0);
  EXPECT_EQ(t.seconds, 0);
  EXPECT_EQ(t.hundredths, 25);
  clock.advance_to_us(0);  // never backwards
  // 5000000 + 2000000: setting the time of day did not move the running clock.
  EXPECT_EQ(clock.now_us(), 7000000);
}

}  // namespace
