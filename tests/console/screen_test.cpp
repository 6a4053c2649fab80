// The screen model: writing, wrapping, scrolling, control codes, colours and
// the arguments that end the program with "Illegal function call".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"

using namespace platform;
using namespace console;

namespace {

// Rows and columns count from 1, so home is (1, 1). The defaulted comparison lets one EXPECT_EQ
// check both parts of the cursor at once.
struct Pos {
  int row, col;
  bool operator==(const Pos&) const = default;
};

// googletest picks this up to print a Pos when a comparison fails. It has to sit in the same
// namespace as Pos to be found.
std::ostream& operator<<(std::ostream& os, const Pos& p) { return os << "(" << p.row << ", " << p.col << ")"; }

// Gives a copy taken at the time of the call, so each check has to call it again after the console
// has moved.
Pos cursor(const TextConsole& c) { return {c.screen().cursor_row, c.screen().cursor_col}; }

// Every row gets its own letter in column 1, so a scroll shows in the rows.
void letter_rows(TextConsole& c) {
  // Row 1 gets 'A' and row 25 gets 'Y'. One character in column 1 cannot reach the row's end, so
  // filling the rows causes no scroll. The cursor is left at (25, 2), which is why the callers
  // locate again before they act.
  for (int row = 1; row <= kScreenRows; ++row) {
    c.locate(row, 1);
    c.write_text(std::string(1, static_cast<char>('A' + row - 1)));
  }
}

TEST(Screen, StartsBlankInSevenOnZeroWithCursorHiddenAtHome) {
  TestConsole t;
  // A reference to the console's own model, not a snapshot, so later checks through such a
  // reference see later writes.
  const ScreenModel& s = t.console.screen();
  EXPECT_FALSE(s.cursor_visible);
  EXPECT_EQ(s.border, 0);
  EXPECT_EQ(cursor(t.console), (Pos{1, 1}));
  // Attribute 0x07 holds the background in the high digit (0) and the foreground in the low digit
  // (7).
  for (const Cell& cell : s.cells) EXPECT_EQ(cell, (Cell{' ', 0x07}));
}

struct FitCase {
  const char* name;
  Pos start;
  std::string text;
  Pos first;  // where the first character lands
  Pos end;    // the cursor afterwards
};

// Each case runs on a fresh console, so the blank screen around the text is the same for all of
// them.
class FitCheck : public testing::TestWithParam<FitCase> {};

// The whole string is measured against what is left of the row before the first character is
// written. Ten characters at column 75 would need column 84, so they start at (6, 1). At column 71
// they end exactly on column 80 and stay, and the cursor moves on to (6, 1).
TEST_P(FitCheck, StringThatDoesNotFitStartsOnTheNextRow) {
  const FitCase& c = GetParam();
  TestConsole t;
  t.console.locate(c.start.row, c.start.col);
  t.console.write_text(c.text);
  // The cell holds an unsigned code. Without the cast, a char above 127 could be negative and
  // compare unequal.
  EXPECT_EQ(t.console.screen().at(c.first.row, c.first.col).ch, static_cast<uint8_t>(c.text[0]));
  EXPECT_EQ(cursor(t.console), c.end);
}

// A string longer than a row can never fit, so from column 2 it starts on row 6, fills it and
// leaves 20 characters on row 7: cursor (7, 21). From column 1 it stays and wraps. In the last
// case the carriage return counts towards the length: three characters from column 79 would need
// column 81, so "ab" goes to row 6 and the return then ends that row.
INSTANTIATE_TEST_SUITE_P(
    Table, FitCheck,
    testing::Values(FitCase{"too_long_at_75", {5, 75}, "abcdefghij", {6, 1}, {6, 11}},
                    FitCase{"exact_fit_at_71", {5, 71}, "abcdefghij", {5, 71}, {6, 1}},
                    FitCase{"one_char_at_80", {5, 80}, "x", {5, 80}, {6, 1}},
                    FitCase{"long_from_column_1_wraps", {5, 1}, std::string(100, 'q'), {5, 1}, {6, 21}},
                    FitCase{"long_elsewhere_starts_fresh", {5, 2}, std::string(100, 'q'), {6, 1}, {7, 21}},
                    FitCase{"control_codes_count", {5, 79}, "ab\r", {6, 1}, {7, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A number is fitted as one unit of sign place, digits and trailing blank, here three cells. At
// column 77 it takes 77 to 79.
TEST(Screen, NumberFitsWithItsSignAndTrailingBlank) {
  TestConsole t;
  t.console.locate(3, 77);
  t.console.write_number(5);
  EXPECT_EQ(t.console.screen().row_text(3, 77, 80), " 5  ");
  EXPECT_EQ(cursor(t.console), (Pos{3, 80}));

  // Three cells from column 79 would need column 81, so the number moves to row 4 whole. The blank
  // for the sign moves with it and is not left behind on row 3.
  t.console.locate(3, 79);
  t.console.write_number(5);
  EXPECT_EQ(t.console.screen().row_text(4, 1, 3), " 5 ");
  EXPECT_EQ(t.console.screen().row_text(3, 79, 80), "  ");
  EXPECT_EQ(cursor(t.console), (Pos{4, 4}));
}

struct ScrollCase {
  const char* name;
  // The row the cursor is put on before act runs. An act that needs another column locates again
  // itself.
  int row;
  std::function<void(TextConsole&)> act;
};

class Scrolling : public testing::TestWithParam<ScrollCase> {};

// The colours change after the letters are written, so the attribute of the new row 24 can only
// come from the colours in force when the scroll happens.
TEST_P(Scrolling, RowsOneToTwentyFourMoveUpAndRowTwentyFiveStays) {
  TestConsole t;
  letter_rows(t.console);
  t.console.set_colours(14, 1);
  t.console.locate(GetParam().row, 1);
  GetParam().act(t.console);
  const ScreenModel& s = t.console.screen();
  // After one scroll, row n holds the letter of row n + 1: row 1 shows 'B' and row 23 shows 'X'. A
  // second scroll would show 'C' on row 1 and fail here.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(s.at(row, 1).ch, 'A' + row) << "row " << row;
  // 'Y' was written on row 25 and is outside the part that scrolls.
  EXPECT_EQ(s.at(25, 1).ch, 'Y');
  // The new row 24 is blank in the current colours.
  for (int col = 1; col <= kScreenCols; ++col) EXPECT_EQ(s.at(24, col), (Cell{' ', 0x1E})) << "column " << col;
  // The cursor ends on row 24 even when the line end came from row 25, so following text does not
  // land on the fixed bottom row.
  EXPECT_EQ(cursor(t.console), (Pos{24, 1}));
}

// All the ways to leave row 24 or 25 downwards: an explicit line end, codes 10 and 13, the
// cursor-right code at the last column, and a character written in column 80. Each must scroll
// exactly once.
INSTANTIATE_TEST_SUITE_P(
    Table, Scrolling,
    testing::Values(ScrollCase{"end_line_on_24", 24, [](TextConsole& c) { c.end_line(); }},
                    ScrollCase{"end_line_on_25", 25, [](TextConsole& c) { c.end_line(); }},
                    ScrollCase{"code_10_on_24", 24, [](TextConsole& c) { c.write_text("\n"); }},
                    ScrollCase{"code_13_on_25", 25, [](TextConsole& c) { c.write_text("\r"); }},
                    ScrollCase{"code_28_at_25_80", 25,
                               [](TextConsole& c) {
                                 // Code 28 moves one column right, so it leaves the row, and
                                 // scrolls, only when it starts from column 80.
                                 c.locate(25, 80);
                                 c.write_text("\x1c");
                               }},
                    ScrollCase{"column_80_on_24", 24,
                               [](TextConsole& c) {
                                 // The 'z' is written on row 24 first and then scrolls up to row
                                 // 23, which is why row 24 is expected blank right up to column
                                 // 80.
                                 c.locate(24, 80);
                                 c.write_text("z");
                               }},
                    ScrollCase{"column_80_on_25", 25,
                               [](TextConsole& c) {
                                 c.locate(25, 80);
                                 c.write_text("Z");
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// The character is stored before the wrap scrolls rows 1 to 24. Row 25 takes no part in that, so
// 'Z' neither moves up to row 24 nor is wiped.
TEST(Screen, WritingColumnEightyOnRowTwentyFiveKeepsTheCharacterThere) {
  TestConsole t;
  t.console.locate(25, 80);
  t.console.write_text("Z");
  EXPECT_EQ(t.console.screen().at(25, 80).ch, 'Z');
  EXPECT_EQ(t.console.screen().at(24, 80).ch, ' ');
}

// Row 24 is the last row that can be reached without a scroll: from row 23 the cursor just moves
// down, and 'A' is still on row 1.
TEST(Screen, LineEndAboveRowTwentyFourDoesNotScroll) {
  TestConsole t;
  letter_rows(t.console);
  t.console.locate(23, 5);
  t.console.end_line();
  EXPECT_EQ(cursor(t.console), (Pos{24, 1}));
  EXPECT_EQ(t.console.screen().at(1, 1).ch, 'A');
}

struct ControlCase {
  const char* name;
  Pos start;
  std::string text;
  Pos end;
  // For codes that only move the cursor this is 0, and the test then checks that the start cell
  // still has its dot.
  int blanks_written;  // cells from the start turned to blanks (code 9)
};

class ControlCodes : public testing::TestWithParam<ControlCase> {};

TEST_P(ControlCodes, MoveTheCursorAsThePcDid) {
  const ControlCase& c = GetParam();
  TestConsole t;
  // A screen full of dots shows which cells a code wrote.
  for (int row = 1; row <= 10; ++row) {
    t.console.locate(row, 1);
    // Eighty characters from column 1 are an exact fit, so each row fills without moving to the
    // next one first. After row 10 the cursor is on row 11, far from any scroll.
    t.console.write_text(std::string(80, '.'));
  }
  t.console.locate(c.start.row, c.start.col);
  t.console.write_text(c.text);
  EXPECT_EQ(cursor(t.console), c.end);
  for (int i = 0; i < c.blanks_written; ++i) {
    EXPECT_EQ(t.console.screen().at(c.start.row, c.start.col + i).ch, ' ') << "column " << c.start.col + i;
  }
  // The cell after the last blank must be untouched. A tab that runs to the row's end has no such
  // cell: from column 74, 74 + 7 is 81, past the last column.
  if (c.start.col + c.blanks_written <= kScreenCols) {
    EXPECT_EQ(t.console.screen().at(c.start.row, c.start.col + c.blanks_written).ch, '.');
  }
  // Code 7 is left out of this table, so a tone here would mean that a movement code had been
  // taken for the bell.
  EXPECT_TRUE(t.speaker.tones.empty());
}

// Tab stops lie eight columns apart: 1, 9, 17 and so on up to 73. From column 70 the tab blanks
// 70, 71 and 72 and stops at 73. From 74 the next stop would be 81, so it blanks 74 to 80 and
// wraps to the next row. On a stop already, as at column 9, it goes a full eight on.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlCodes,
    testing::Values(ControlCase{"tab_from_1", {3, 1}, "\t", {3, 9}, 8},
                    ControlCase{"tab_from_8", {3, 8}, "\t", {3, 9}, 1},
                    ControlCase{"tab_from_9", {3, 9}, "\t", {3, 17}, 8},
                    ControlCase{"tab_from_70", {3, 70}, "\t", {3, 73}, 3},
                    ControlCase{"tab_from_74_wraps", {3, 74}, "\t", {4, 1}, 7},
                    ControlCase{"tab_from_80", {3, 80}, "\t", {4, 1}, 1},
                    ControlCase{"lf", {3, 40}, "\n", {4, 1}, 0},
                    ControlCase{"cr", {3, 40}, "\r", {4, 1}, 0},
                    ControlCase{"right", {3, 40}, "\x1c", {3, 41}, 0},
                    ControlCase{"right_from_80", {3, 80}, "\x1c", {4, 1}, 0},
                    ControlCase{"left", {3, 40}, "\x1d", {3, 39}, 0},
                    ControlCase{"left_from_column_1", {7, 1}, "\x1d", {6, 80}, 0},
                    ControlCase{"left_at_home_does_nothing", {1, 1}, "\x1d", {1, 1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// After "AB" the cursor is at column 12. The first code 29 moves it to 11, the blank overwrites
// 'B' and moves it to 12, and the second code 29 brings it back to 11.
TEST(Screen, LeftBlankLeftErasesTheCharacterBeforeTheCursor) {
  TestConsole t;
  t.console.locate(4, 10);
  t.console.write_text("AB");
  t.console.write_text("\x1d \x1d");
  EXPECT_EQ(t.console.screen().row_text(4, 10, 11), "A ");
  EXPECT_EQ(cursor(t.console), (Pos{4, 11}));
}

// Foreground 2 on background 4 packs to 0x42. The cells of "hello", written in other colours, must
// take it too. ASSERT stops at the first wrong cell instead of reporting the whole screen.
TEST(Screen, FormFeedClearsInTheCurrentColours) {
  TestConsole t;
  t.console.write_text("hello");
  t.console.set_colours(2, 4);
  t.console.locate(9, 9);
  t.console.write_text("\x0c");
  EXPECT_EQ(cursor(t.console), (Pos{1, 1}));
  for (const Cell& cell : t.console.screen().cells) ASSERT_EQ(cell, (Cell{' ', 0x42}));
}

TEST(Screen, BellSoundsEightHundredHertzForFourTicksWithoutMoving) {
  TestConsole t;
  t.console.locate(2, 2);
  t.console.write_text("\a");
  EXPECT_EQ(cursor(t.console), (Pos{2, 2}));
  EXPECT_EQ(t.console.screen().at(2, 2).ch, ' ');
  ASSERT_EQ(t.speaker.tones.size(), 1u);
  EXPECT_EQ(t.speaker.tones[0].freq_hz, 800);
  // Four ticks are 128 thirty-seconds of 2048 timer counts each. Adding half the divisor rounds to
  // the nearest microsecond, and the LL keeps the product, about 2.6e11, from overflowing an int.
  EXPECT_EQ(t.speaker.tones[0].duration_us, (128LL * 2048 * 1000000 + kTimerHz / 2) / kTimerHz);
}

// Codes such as 8, 11 and 27, which many terminals act on, are stored here as characters. Each
// takes one cell, so ten codes leave the cursor at column 11.
TEST(Screen, OtherControlCodesAndHighCodesAreGlyphs) {
  TestConsole t;
  const std::string codes = {'\x02', '\x05', '\x18', '\x08', '\x0b', '\x1b', '\x7f', '\xb0', '\xdb', '\xff'};
  t.console.write_text(codes);
  EXPECT_EQ(t.console.screen().row_text(1, 1, static_cast<int>(codes.size())), codes);
  EXPECT_EQ(cursor(t.console), (Pos{1, static_cast<int>(codes.size()) + 1}));
}

struct TabCase {
  int from_col;
  int n;
  Pos end;
};

class TabTo : public testing::TestWithParam<TabCase> {};

// A column past 80 wraps round (90 becomes 10, 81 becomes 1, while 80 stays 80), and anything
// below 1 counts as 1. If the target lies left of the cursor, the cursor goes to it on the next
// row. If it is the cursor's own column, nothing is written.
TEST_P(TabTo, WritesBlanksUpToTheColumn) {
  const TabCase& c = GetParam();
  TestConsole t;
  t.console.locate(5, 1);
  t.console.write_text(std::string(80, '.'));  // row 5 full, cursor now (6, 1)
  t.console.locate(5, c.from_col);
  t.console.tab_to(c.n);
  EXPECT_EQ(cursor(t.console), c.end);
  if (c.end.row == 5) {
    for (int col = c.from_col; col < c.end.col; ++col) EXPECT_EQ(t.console.screen().at(5, col).ch, ' ');
    // The target column itself keeps its dot: the blanks stop one short of it.
    EXPECT_EQ(t.console.screen().at(5, c.end.col).ch, '.');
  } else {
    EXPECT_EQ(t.console.screen().at(5, c.from_col).ch, '.');  // no blanks on the old row
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TabTo,
                         testing::Values(TabCase{1, 10, {5, 10}}, TabCase{10, 10, {5, 10}},
                                         TabCase{20, 10, {6, 10}}, TabCase{3, 0, {6, 1}},
                                         TabCase{3, -5, {6, 1}}, TabCase{1, 81, {5, 1}},
                                         TabCase{2, 90, {5, 10}}, TabCase{1, 80, {5, 80}}),
                         [](const auto& info) {
                           // googletest allows no minus sign in a test name, so -5 is spelt out as
                           // "Minus5".
                           const int n = info.param.n;
                           return "From" + std::to_string(info.param.from_col) + "To" +
                                  (n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n));
                         });

// 80 leaves nothing after the modulo and writes no blanks, 85 writes 5, and a negative count
// writes none.
TEST(Screen, WriteSpacesCountsModuloEighty) {
  const std::vector<std::pair<int, int>> table = {{0, 0}, {-3, 0}, {5, 5}, {80, 0}, {85, 5}, {79, 79}};
  for (auto [n, blanks] : table) {
    TestConsole t;
    t.console.locate(2, 1);
    t.console.write_spaces(n);
    EXPECT_EQ(cursor(t.console), (Pos{2, 1 + blanks})) << "n = " << n;
  }
  // Blanks go one by one like any character: no fit check, and they wrap.
  TestConsole t;
  // Five blanks from column 78 fill 78 to 80, then columns 1 and 2 of row 3. A string of five
  // would have started on row 3 instead and ended at column 6.
  t.console.locate(2, 78);
  t.console.write_spaces(5);
  EXPECT_EQ(cursor(t.console), (Pos{3, 3}));
}

TEST(Screen, ColoursSetThePartsGivenAndKeepTheOthers) {
  TestConsole t;
  // A foreground of 16 or more is the colour minus 16 with blinking on: 17 gives colour 1 and sets
  // the top bit, 0x81.
  t.console.set_colours(17);  // blinking blue
  t.console.write_text("a");
  EXPECT_EQ(t.console.screen().at(1, 1).attr, 0x81);
  EXPECT_EQ(attr_foreground(0x81), 1);
  EXPECT_TRUE(attr_blink(0x81));

  // The background has three bits, so 9 loses its 8. The foreground is not given, so blue and its
  // blinking both stay: 0x80 + 0x10 + 0x01 is 0x91.
  t.console.set_colours({}, 9);  // background 9 shows as 1
  t.console.write_text("b");
  EXPECT_EQ(t.console.screen().at(1, 2).attr, 0x91);

  // Blinking belongs to the foreground value, so a plain 14 turns it off. The background 1 stays,
  // which gives 0x1E.
  t.console.set_colours(14, {}, 3);
  t.console.write_text("c");
  EXPECT_EQ(t.console.screen().at(1, 3).attr, 0x1E);
  EXPECT_EQ(t.console.screen().border, 3);
  // Cells already written keep their colours.
  EXPECT_EQ(t.console.screen().at(1, 1).attr, 0x81);

  // The highest values allowed: 31 is blinking 15 and background 15 shows as 7, which together set
  // all eight bits.
  t.console.set_colours(31, 15, 15);
  t.console.write_text("d");
  EXPECT_EQ(t.console.screen().at(1, 4).attr, 0xFF);
}

// The colours change while the key line is shown, so the blanked row must take those in force when
// it is hidden: 15 on 2, or 0x2F.
TEST(Screen, KeyLineHiddenBlanksRowTwentyFiveAndOnlyThenLimitsLocate) {
  TestConsole t;
  t.console.show_key_line(true);
  t.console.set_colours(15, 2);
  t.console.show_key_line(false);
  for (int col = 1; col <= kScreenCols; ++col) EXPECT_EQ(t.console.screen().at(25, col), (Cell{' ', 0x2F}));
  t.console.locate(25, 1);  // allowed again
  EXPECT_EQ(cursor(t.console), (Pos{25, 1}));
}

// Clearing covers row 25 as well, which a scroll leaves alone; the 'x' there proves it.
TEST(Screen, ClearScreenFillsAllRowsAndHomesTheCursor) {
  TestConsole t;
  t.console.locate(25, 5);
  t.console.write_text("x");
  t.console.set_colours(0, 7);
  t.console.clear_screen();
  EXPECT_EQ(cursor(t.console), (Pos{1, 1}));
  for (const Cell& cell : t.console.screen().cells) ASSERT_EQ(cell, (Cell{' ', 0x70}));
}

// A part left out keeps its present value, whether it is passed as {} or dropped from the end of
// the call.
TEST(Screen, LocateLeavesOutEitherPart) {
  TestConsole t;
  t.console.locate(10, 20);
  t.console.locate({}, 5);
  EXPECT_EQ(cursor(t.console), (Pos{10, 5}));
  t.console.locate(3);
  EXPECT_EQ(cursor(t.console), (Pos{3, 5}));
}

struct IllegalCase {
  const char* name;
  std::function<void(TextConsole&)> call;
  // The call as the message spells it. An argument left out before a given one stays as an empty
  // place, as in "set_colours(, 16)"; those left out at the end are not shown.
  std::string where;
};

class IllegalFunctionCall : public testing::TestWithParam<IllegalCase> {};

TEST_P(IllegalFunctionCall, EndsTheProgramWithTheMessageAfterALineEnd) {
  const IllegalCase& c = GetParam();
  TestConsole t;
  t.console.locate(5, 10);
  try {
    c.call(t.console);
    // FAIL returns from the test, so the screen check below is not reached when the call was
    // accepted.
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.message, "Illegal function call in " + c.where);
  }
  // The cursor was on row 5, so the line end puts the message at the start of row 6. The screen
  // shows just the 21 characters of the general text; the call itself is named in ProgramEnd
  // alone.
  EXPECT_EQ(t.console.screen().row_text(6, 1, 21), "Illegal function call");
}

// Most of the values lie just outside a limit: 32 and -1 for the foreground, 36 and 32768 for the
// frequency, 0 and 15 for the key traps. Row 25 is refused only while the key line is shown.
INSTANTIATE_TEST_SUITE_P(
    Table, IllegalFunctionCall,
    testing::Values(
        IllegalCase{"foreground_32", [](TextConsole& c) { c.set_colours(32); }, "set_colours(32)"},
        IllegalCase{"foreground_negative", [](TextConsole& c) { c.set_colours(-1); }, "set_colours(-1)"},
        IllegalCase{"background_16", [](TextConsole& c) { c.set_colours({}, 16); }, "set_colours(, 16)"},
        IllegalCase{"background_negative", [](TextConsole& c) { c.set_colours(1, -1); }, "set_colours(1, -1)"},
        IllegalCase{"border_16", [](TextConsole& c) { c.set_colours({}, {}, 16); }, "set_colours(, , 16)"},
        IllegalCase{"border_negative", [](TextConsole& c) { c.set_colours(7, 0, -2); }, "set_colours(7, 0, -2)"},
        IllegalCase{"row_26", [](TextConsole& c) { c.locate(26, 1); }, "locate(26, 1)"},
        IllegalCase{"row_0", [](TextConsole& c) { c.locate(0); }, "locate(0)"},
        IllegalCase{"row_25_with_key_line",
                    [](TextConsole& c) {
                      c.show_key_line(true);
                      // Puts the cursor back on row 5 whatever show_key_line did to it, since the
                      // test looks for the message on row 6.
                      c.locate(5, 10);
                      c.locate(25, 1);
                    },
                    "locate(25, 1)"},
        IllegalCase{"column_81", [](TextConsole& c) { c.locate({}, 81); }, "locate(, 81)"},
        IllegalCase{"column_0", [](TextConsole& c) { c.locate(1, 0); }, "locate(1, 0)"},
        IllegalCase{"frequency_36", [](TextConsole& c) { c.tone(36, 1); }, "tone(36, 1)"},
        IllegalCase{"frequency_32768", [](TextConsole& c) { c.tone(32768, 1); }, "tone(32768, 1)"},
        IllegalCase{"duration_65536", [](TextConsole& c) { c.tone(440, 65536); }, "tone(440, 65536)"},
        IllegalCase{"duration_negative", [](TextConsole& c) { c.tone(440, -0.5); }, "tone(440, -0.5)"},
        IllegalCase{"trap_0", [](TextConsole& c) { c.enable_key_trap(0, true); }, "enable_key_trap(0, on)"},
        IllegalCase{"trap_15", [](TextConsole& c) { c.set_key_trap(15, [] {}); }, "set_key_trap(15, handler)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the table above: each limit itself must be accepted. A refused call would
// throw ProgramEnd and fail the test. The duration limit is exclusive, so 65535.99 still passes.
TEST(Screen, LimitsThemselvesAreLegal) {
  TestConsole t;
  t.console.set_colours(31, 15, 15);
  t.console.set_colours(0, 0, 0);
  t.console.locate(25, 80);
  t.console.locate(1, 1);
  t.console.tone(37, 0);
  t.console.tone(32767, 0);
  t.console.tone(440, 65535.99);
  t.console.enable_key_trap(1, true);
  t.console.enable_key_trap(14, false);
  // The cursor was at (1, 1) for the tones and key traps, so an error message from them would
  // stand on row 2.
  EXPECT_EQ(t.console.screen().row_text(2, 1, 21), std::string(21, ' '));
}

}  // namespace

// What a screen reader is offered of the screen: its text, a line a row.
TEST(Screen, ReaderTextIsTheRowsCharactersWithoutFramesOrHiddenText) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> rows;  // row, raw code page 437 text from column 1
    uint8_t attr;
    std::string want;
  };
  // Row 1 is blank in the frames case, hence the leading line break. The three frame characters
  // become three blanks and, with the blank before "1-9", give four; the blocks at the end turn
  // into trailing blanks and are dropped. Attribute 0x11 is colour 1 on 1 and so hidden, while
  // 0x19 is colour 9 on 1 and differs by the bright bit.
  const std::vector<Case> cases = {
      {"a blank screen", {}, 0x07, ""},
      {"one row, its trailing blanks dropped", {{1, "Name? "}}, 0x07, "Name?"},
      {"blank rows between kept, those after dropped", {{1, "A"}, {3, "  B"}}, 0x07, "A\n\n  B"},
      {"frames and blocks read as blanks", {{2, "\xC9\xCD\xBB 1-9 For Irons \xB0\xDB"}}, 0x07, "\n    1-9 For Irons"},
      {"letters beyond ASCII in UTF-8", {{1, "caf\x82 \x9C"}}, 0x07, "caf\xC3\xA9 \xC2\xA3"},
      {"text in its background's colour hidden", {{1, "secret"}}, 0x11, ""},
      {"bright text on its dark background shown", {{1, "seen"}}, 0x19, "seen"},
  };
  for (const Case& c : cases) {
    // The model is filled directly, without a console, so the bytes reach the cells as they are
    // and no wrapping or control code comes into play.
    ScreenModel screen;
    for (Cell& cell : screen.cells) cell = Cell{' ', 0x07};
    for (const auto& [row, text] : c.rows)
      for (size_t i = 0; i < text.size(); ++i)
        screen.at(row, 1 + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), c.attr};
    EXPECT_EQ(screen.reader_text(), c.want) << c.what;
  }
}
