// The viewer on the scripted terminal: what each screen holds, cell by cell,
// and how key presses move it along.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"
#include "instructions/pages.h"
#include "instructions/viewer.h"

using namespace platform;
using namespace console;
using namespace instructions;

namespace {

using instructions::InstructionPage;
using instructions::kPages;

constexpr uint8_t kTextAttr = 0x17;   // 7 on 1
constexpr uint8_t kYellowAttr = 0x1E; // 14 on 1
constexpr int64_t kSecondUs = 1000000;

struct Outcome {
  bool ended = false;  // false: still waiting when the script ran out
  int status = -1;
  // When still waiting: the console's screen and what the terminal showed,
  // taken before the end of the test closes the console.
  ScreenModel waiting;
  ScreenModel shown_waiting;
};

struct Viewer {
  TestConsole tc{BreakMode::end_program};
  Viewer() { tc.terminal.set_idle_limit_us(2 * kSecondUs); }

  Outcome run() {
    Outcome outcome;
    bool exhausted = false;
    outcome.status = run_console_program(tc.console, [&] {
      try {
        instructions::run_instructions(tc.console);
      } catch (const ScriptedTerminal::ScriptExhausted&) {
        exhausted = true;
        outcome.waiting = tc.console.screen();
        outcome.shown_waiting = tc.terminal.shown();
      }
    });
    outcome.ended = !exhausted;
    return outcome;
  }
  // n plain key presses, one second apart from at_us on.
  void press_keys(int n, int64_t at_us = kSecondUs) {
    for (int i = 0; i < n; ++i) tc.terminal.push_char(at_us + i * kSecondUs, 'x');
  }
};

void put(ScreenModel& s, int row, int col, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) s.at(row, col + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), attr};
}

ScreenModel blank_screen(uint8_t attr) {
  ScreenModel s;
  s.cells.fill(Cell{' ', attr});
  return s;
}

// The title screen from the disk's layout: light grey on blue throughout.
ScreenModel expected_title_screen() {
  ScreenModel s = blank_screen(kTextAttr);
  for (const auto& e : instructions::kTitleScreen) put(s, e.row, e.column, e.text, kTextAttr);
  return s;
}

// A page from the layout rules: the shade-block box, the header box rule,
// the header texts, the title on row 7, the body on rows 9 to 21, the prompt.
ScreenModel expected_page_screen(const InstructionPage& page) {
  ScreenModel s = blank_screen(kYellowAttr);
  for (int row = 1; row <= 22; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool edge = row == 1 || row == 22 || col == 1 || col == 80 || row == 6;
      s.at(row, col) = Cell{static_cast<uint8_t>(edge ? 176 : 255), kYellowAttr};
    }
  put(s, 3, 33, "Gridmash", kYellowAttr);
  put(s, 4, 33, instructions::kCopyrightLine, kTextAttr);
  put(s, 5, 29, "Game Instructions", kTextAttr);
  put(s, 24, 25, "Press any key to Continue.", kYellowAttr);
  put(s, 7, page.title_column, page.title, kYellowAttr);
  for (int k = 0; k < 13; ++k) put(s, 9 + k, page.lines[k].column, page.lines[k].text, kTextAttr);
  return s;
}

// The first few differing cells, so a failure shows where the screens part.
std::string differences(const ScreenModel& want, const ScreenModel& got) {
  std::ostringstream out;
  int shown = 0;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const Cell& w = want.at(row, col);
      const Cell& g = got.at(row, col);
      if (w == g) continue;
      if (shown++ < 8)
        out << "(" << row << "," << col << ") want " << int(w.ch) << "/" << std::hex << int(w.attr)
            << " got " << std::dec << int(g.ch) << "/" << std::hex << int(g.attr) << std::dec << "\n";
    }
  if (shown > 8) out << "... " << shown << " cells differ\n";
  return out.str();
}

bool cells_match(const ScreenModel& want, const ScreenModel& got, std::string* report) {
  *report = differences(want, got);
  return report->empty();
}

// Which page is up, judged by its title and first body line (pages 6 and 7,
// and 12 and 13, share titles); 0 for none.
int page_on_screen(const ScreenModel& s) {
  for (int p = 0; p < instructions::kPageCount; ++p) {
    const auto& page = kPages[p];
    const auto& first = page.lines[0];
    if (s.row_text(7, page.title_column, page.title_column + int(page.title.size()) - 1) == page.title &&
        s.row_text(9, first.column, first.column + int(first.text.size()) - 1) == first.text)
      return p + 1;
  }
  return 0;
}

TEST(Viewer, TitleScreenCellByCell) {
  Viewer v;
  const Outcome outcome = v.run();
  EXPECT_FALSE(outcome.ended) << "with no key the title screen waits";
  std::string report;
  EXPECT_TRUE(cells_match(expected_title_screen(), outcome.waiting, &report)) << report;
  EXPECT_EQ(outcome.waiting.border, 3);
  EXPECT_FALSE(outcome.waiting.cursor_visible);
  // The terminal was shown the title screen before the wait.
  EXPECT_TRUE(cells_match(expected_title_screen(), outcome.shown_waiting, &report)) << report;
}

class EveryPage : public ::testing::TestWithParam<int> {};

TEST_P(EveryPage, DrawnToTheLayoutRules) {
  const int number = GetParam();
  Viewer v;
  v.press_keys(number);  // the title screen's key, then one per page before it
  const Outcome outcome = v.run();
  ASSERT_FALSE(outcome.ended);
  const ScreenModel& s = outcome.waiting;
  std::string report;
  EXPECT_TRUE(cells_match(expected_page_screen(kPages[number - 1]), s, &report)) << report;
  EXPECT_EQ(s.border, 3);
  EXPECT_FALSE(s.cursor_visible);
  EXPECT_EQ(page_on_screen(s), number);
  // The frame's right edge survives every line of the page.
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(s.at(row, 80), (Cell{176, kYellowAttr})) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(Pages1To13, EveryPage, ::testing::Range(1, 14),
                         [](const auto& info) { return "Page" + std::to_string(info.param); });

TEST(Viewer, FourteenKeysEndWithStatus0AndLeavePage13Up) {
  Viewer v;
  v.press_keys(14);
  v.tc.terminal.push_char(60 * kSecondUs, 'z');  // never read: the program is over
  const Outcome outcome = v.run();
  ASSERT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(v.tc.terminal.pending(), 1u);
  std::string report;
  // The end neither clears nor recolours: page 13 stays, and the terminal
  // keeps it, with the cursor shown again.
  EXPECT_TRUE(cells_match(expected_page_screen(kPages[12]), v.tc.terminal.shown(), &report)) << report;
  EXPECT_TRUE(v.tc.terminal.restored());
  EXPECT_TRUE(v.tc.terminal.kept_screen());
  EXPECT_TRUE(v.tc.terminal.shown().cursor_visible);
}

TEST(Viewer, TypeAheadIsUsedOnePressPerScreen) {
  // Three presses at once on the title screen: pages 1 and 2 are passed at
  // once and page 3 waits.
  Viewer v;
  v.tc.terminal.push_text(kSecondUs, "abc");
  const Outcome outcome = v.run();
  ASSERT_FALSE(outcome.ended);
  EXPECT_EQ(v.tc.terminal.pending(), 0u);
  EXPECT_EQ(page_on_screen(outcome.waiting), 3);
  EXPECT_EQ(page_on_screen(outcome.shown_waiting), 3);
}

TEST(Viewer, PressesTypedAheadCarryOverAcrossPages) {
  // Ten presses at once and one more much later reach page 11: none of them
  // is lost or counted twice.
  Viewer v;
  v.tc.terminal.push_text(kSecondUs, "0123456789");
  v.tc.terminal.push_char(30 * kSecondUs, 'n');
  const Outcome outcome = v.run();
  ASSERT_FALSE(outcome.ended);
  EXPECT_EQ(page_on_screen(outcome.waiting), 11);
}

struct KeyCase {
  const char* name;
  KeyPress key;
};

class AnyKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AnyKey, OnePressMovesOneScreen) {
  // Extended keys come as two characters and still count as one press.
  Viewer v;
  v.tc.terminal.push_key(kSecondUs, GetParam().key);
  const Outcome outcome = v.run();
  ASSERT_FALSE(outcome.ended);
  EXPECT_EQ(page_on_screen(outcome.waiting), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, AnyKey,
                         ::testing::Values(KeyCase{"Letter", {'a', 0}}, KeyCase{"Space", {' ', 0}},
                                           KeyCase{"Enter", {13, 0}}, KeyCase{"Escape", {27, 0}},
                                           KeyCase{"Up", {0, 72}}, KeyCase{"Down", {0, 80}},
                                           KeyCase{"Left", {0, 75}}, KeyCase{"F1", {0, 59}},
                                           KeyCase{"F10", {0, 68}}, KeyCase{"ShiftF10", {0, 93}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Viewer, ExtendedKeysOnEveryScreenFinishTheRun) {
  Viewer v;
  for (int i = 0; i < 14; ++i) v.tc.terminal.push_extended((i + 1) * kSecondUs, i % 2 ? 80 : 68);
  const Outcome outcome = v.run();
  ASSERT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(page_on_screen(v.tc.terminal.shown()), 13);
}

// Drawing takes no virtual time, and the console takes terminal events in
// only when the program polls or waits, so a break pressed while a page is
// being drawn is seen by the first poll after it. The cases put the break on
// each screen and check that it ends the program there, with status 0, the
// screen as it was and no later key used.
class BreakKey : public ::testing::TestWithParam<int> {};

TEST_P(BreakKey, EndsAtOnceWithStatus0LeavingTheScreen) {
  const int screen = GetParam();  // 0: the title screen, else the page number
  Viewer v;
  v.press_keys(screen);
  v.tc.terminal.push_break((screen + 1) * kSecondUs);
  v.press_keys(3, (screen + 2) * kSecondUs);
  const Outcome outcome = v.run();
  ASSERT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(v.tc.terminal.pending(), 3u);
  const ScreenModel want = screen == 0 ? expected_title_screen() : expected_page_screen(kPages[screen - 1]);
  std::string report;
  EXPECT_TRUE(cells_match(want, v.tc.terminal.shown(), &report)) << report;
  EXPECT_TRUE(v.tc.terminal.kept_screen());
}

INSTANTIATE_TEST_SUITE_P(OnScreens, BreakKey, ::testing::Values(0, 1, 7, 13),
                         [](const auto& info) { return "Screen" + std::to_string(info.param); });

}  // namespace
