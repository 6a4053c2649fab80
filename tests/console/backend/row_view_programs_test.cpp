// Golf, football and the instructions on the virtual clock, every screen
// they show put through the view of a terminal one row short as the
// terminal does it: each question and prompt is in view when it is shown,
// the cursor's row always, and the view moves only to take in a row just
// written or the cursor's; football and the pages never use row 25, so
// their view never moves.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/row_view.h"
#include "football/football.h"
#include "instructions/viewer.h"
#include "tests/golf/golf_test_support.h"

using namespace console;
using namespace platform;

namespace {

constexpr int kShort = kScreenRows - 1;
constexpr int64_t kSecondUs = 1'000'000;

struct Viewed {
  std::vector<ScreenModel> screens;
  std::vector<int> first_rows;  // the view's first row at each
  std::vector<RowSpan> written;
};

// The screens through the view, as the terminal takes them one show after another.
Viewed view_of(const std::vector<ScreenModel>& screens) {
  Viewed v;
  v.screens = screens;
  RowView view;
  for (size_t i = 0; i < screens.size(); ++i) {
    const RowSpan written = i == 0 ? RowSpan{1, kScreenRows} : rows_changed(screens[i - 1], screens[i]);
    view.follow(screens[i].cursor_row, written, kShort);
    v.first_rows.push_back(view.first_row());
    v.written.push_back(written);
  }
  return v;
}

int row_holding(const ScreenModel& screen, std::string_view text) {
  for (int row = 1; row <= kScreenRows; ++row)
    if (screen.row_text(row).find(text) != std::string::npos) return row;
  return 0;
}

bool in_view(const Viewed& v, size_t i, int row) { return row >= v.first_rows[i] && row < v.first_rows[i] + kShort; }

// The checks every program's shows pass: the prompts in view where they first
// show, the cursor's row at every show, and no move but toward a row just
// written or the cursor's.
void expect_followed(const Viewed& v, const std::vector<std::string_view>& prompts, const char* program) {
  ASSERT_FALSE(v.screens.empty()) << program;
  for (std::string_view prompt : prompts) {
    bool seen = false;
    for (size_t i = 0; i < v.screens.size() && !seen; ++i) {
      const int row = row_holding(v.screens[i], prompt);
      if (row == 0) continue;
      seen = true;
      EXPECT_TRUE(in_view(v, i, row)) << program << ": '" << prompt << "' on row " << row << ", out of the view from row "
                                      << v.first_rows[i];
    }
    EXPECT_TRUE(seen) << program << ": '" << prompt << "' never shown";
  }
  for (size_t i = 0; i < v.screens.size(); ++i) {
    EXPECT_TRUE(in_view(v, i, v.screens[i].cursor_row)) << program << ", show " << i;
    if (i == 0 || v.first_rows[i] == v.first_rows[i - 1]) continue;
    // The row the move brought in was written at this show, or holds the cursor.
    const int brought_in = v.first_rows[i] < v.first_rows[i - 1] ? v.first_rows[i] : v.first_rows[i] + kShort - 1;
    const RowSpan w = v.written[i];
    const bool written = !w.empty() && brought_in >= w.first && brought_in <= w.last;
    EXPECT_TRUE(written || brought_in == v.screens[i].cursor_row) << program << ", show " << i << ": moved to row " << brought_in;
  }
}

TEST(RowViewOfThePrograms, GolfToTheFirstShotAndTheLeaveDialog) {
  golf_test::GolfRig rig;
  rig.key('y');  // the instructions, whose key prompt is on row 25
  rig.key(' ');
  rig.keys("ann");
  rig.key('\r');
  rig.keys("10");
  rig.key('\r');
  rig.key('3');
  rig.key('1');
  rig.key('5', 2 * kSecondUs);  // a 5 iron at 75 %
  rig.key('I');
  rig.keys("75");
  rig.extended(golf_test::kScanF10, 60 * kSecondUs);  // once the ball has landed
  rig.key('n');
  EXPECT_EQ(rig.run_game(), golf_test::Ending::script_exhausted);
  const Viewed v = view_of(rig.tc.terminal.screens);
  expect_followed(v,
                  {"Strike Any Key To Continue", "What Is Your Name?", "What Is Your Handicap", "Pick One:",
                   "Please Pick A Course To Play", "Or PW For Pitching Wedge.", "Choose `I' For Iron Or `W' For Wood",
                   "Select % Of Swing", "Shot Went", "Do You Wish To Leave This Game?"},
                  "golf");
  // The instructions' prompt moved the view down a row, and nothing since
  // has needed row 1 more than row 25.
  EXPECT_EQ(v.first_rows.front(), 1);
  EXPECT_EQ(v.first_rows.back(), 2);
}

// After the instructions' prompt on row 25 the view stands a row down; a
// hook is then written on row 1, above it, while the next club is asked on
// row 16: the view goes back up to take it in.
TEST(RowViewOfThePrograms, GolfsHookOnRow1IsBroughtIntoView) {
  // Handicap 30 with the hook for a weakness: at some time of day the first
  // drive is hooked off the fairway.
  for (int second = 0; second < 60; ++second) {
    golf_test::GolfRig rig(10, 0, second);
    rig.key('y');
    rig.key(' ');
    rig.keys("ann");
    rig.key('\r');
    rig.keys("30");
    rig.key('\r');
    rig.key('0');
    rig.key('1');
    rig.key('1', 2 * kSecondUs);  // the driver, a full swing
    rig.key('W');
    rig.extended(golf_test::kScanF10, 60 * kSecondUs);
    EXPECT_EQ(rig.run_game(), golf_test::Ending::script_exhausted);
    const Viewed v = view_of(rig.tc.terminal.screens);
    bool hooked = false;
    for (const ScreenModel& screen : v.screens) hooked = hooked || row_holding(screen, "You Hooked") == 1;
    if (!hooked) continue;
    expect_followed(v, {"Strike Any Key To Continue", "Or PW For Pitching Wedge.", "You Hooked", "Shot Went",
                        "Do You Wish To Leave This Game?"},
                    "golf, hooked");
    return;
  }
  ADD_FAILURE() << "no time of day in the minute gives a hooked first drive";
}

// Entries a few seconds apart: the game drops keys typed while it is busy.
struct Entries {
  console::ScriptedTerminal& terminal;
  int64_t at_us = 0;
  void type(std::string_view text) {
    at_us += 3 * kSecondUs;
    for (char c : text) {
      terminal.push_char(at_us, c);
      at_us += 50'000;
    }
  }
};

TEST(RowViewOfThePrograms, FootballToTheSecondQuarterNeverMoves) {
  golf_test::HarnessConsole tc;
  tc.terminal.set_idle_limit_us(10 * kSecondUs);
  Entries keys{tc.terminal};
  for (std::string_view entry : {"x", "3\r", "HOME\r", "VISITORS\r", "1\r", "4\r", "x", "x"}) keys.type(entry);
  try {
    football::run_football(tc.console, football::FootballOptions{true});
  } catch (const ScriptedTerminal::ScriptExhausted&) {
  }
  const Viewed v = view_of(tc.terminal.screens);
  expect_followed(v,
                  {"Press any key to Continue.", "KIND OF GAME?", "NAME OF THE FIRST TEAM?", "NAME OF THE SECOND TEAM?",
                   "DEFENSE OF HOME?", "DEFENSE OF VISITORS?", "PRESS ANY KEY TO START THE GAME", "END OF QUARTER 1",
                   "PRESS ANY KEY TO CONTINUE", "END OF THE FIRST HALF"},
                  "football");
  for (size_t i = 0; i < v.first_rows.size(); ++i) ASSERT_EQ(v.first_rows[i], 1) << "football, show " << i;
}

TEST(RowViewOfThePrograms, TheThirteenPagesNeverMove) {
  golf_test::HarnessConsole tc;
  tc.terminal.set_idle_limit_us(10 * kSecondUs);
  Entries keys{tc.terminal};
  for (int k = 0; k < 14; ++k) keys.type("x");
  try {
    instructions::run_instructions(tc.console);
  } catch (const ScriptedTerminal::ScriptExhausted&) {
  }
  const Viewed v = view_of(tc.terminal.screens);
  expect_followed(v,
                  {"Press any key to Continue.", "Welcome to Gridmash!", "Basics of Gridmash (Continued)",
                   "How to Start the Game (Continued)", "The Playing Field", "Play Selections (Continued)",
                   "When you play against the computer, you first pick one of five defenses"},
                  "instructions");
  for (size_t i = 0; i < v.first_rows.size(); ++i) ASSERT_EQ(v.first_rows[i], 1) << "instructions, show " << i;
}

}  // namespace
