// The 24 rows a terminal one row short shows of the 25, and the mark toward
// the one out of view: the view's moves as a table of shows, the mark's
// place as a table of rows; then golf, football and the instructions on the
// virtual clock, every screen they show put through the view as the
// terminal does, to see that what the player is asked and answers is in it.
#include "platform/terminal/row_view.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/testing/test_platform.h"

using namespace console;
using namespace platform;

namespace {

constexpr int kShort = kScreenRows - 1;

struct Step {
  int cursor;
  RowSpan written;
  int rows;
  int want_first;  // the view's first row after the show
};
struct Walk {
  const char* what;
  std::vector<Step> steps;
};

TEST(RowView, FollowsTheRowsWrittenAndTheCursor) {
  const RowSpan none{}, all{1, kScreenRows};
  const std::vector<Walk> walks = {
      {"25 rows or more show them all", {{25, {25, 25}, 25, 1}, {25, {25, 25}, 40, 1}}},
      {"a first screen starts at the top", {{10, all, kShort, 1}}},
      {"a prompt on row 25 brings it in, one row down",
       {{16, all, kShort, 1}, {25, {25, 25}, kShort, 2}}},
      {"the cursor going about inside the view moves nothing",
       {{25, {25, 25}, kShort, 2}, {16, {25, 25}, kShort, 2}, {2, {2, 2}, kShort, 2}, {24, none, kShort, 2}}},
      {"a row written above comes in where it fits with the cursor",
       {{25, {25, 25}, kShort, 2}, {16, {1, 16}, kShort, 1}}},
      {"a written row that does not fit with the cursor stays out",
       {{25, {25, 25}, kShort, 2}, {25, {1, 25}, kShort, 2}, {25, {1, 9}, kShort, 2}}},
      {"a whole new screen leaves the view where it stands",
       {{25, {25, 25}, kShort, 2}, {16, all, kShort, 2}, {1, {1, 1}, kShort, 1}, {16, all, kShort, 1}}},
      {"the cursor on row 1 brings it back", {{25, {25, 25}, kShort, 2}, {1, none, kShort, 1}}},
      {"grown to 25 rows and back", {{25, {25, 25}, kShort, 2}, {25, none, 25, 1}, {16, none, kShort, 1}}},
      {"a cursor off the screen counts as its edge", {{0, none, kShort, 1}, {30, none, kShort, 2}}},
  };
  for (const Walk& walk : walks) {
    RowView view;
    int n = 0;
    for (const Step& step : walk.steps) {
      const int before = view.first_row();
      const bool moved = view.follow(step.cursor, step.written, step.rows);
      EXPECT_EQ(view.first_row(), step.want_first) << walk.what << ", show " << n;
      EXPECT_EQ(moved, view.first_row() != before) << walk.what << ", show " << n;
      EXPECT_EQ(view.last_row(), std::min(step.rows, kScreenRows) + view.first_row() - 1) << walk.what;
      ++n;
    }
  }
}

TEST(RowView, RowsChangedSpanTheFirstAndLastThatDiffer) {
  ScreenModel a, b = a;
  EXPECT_TRUE(rows_changed(a, b).empty());
  b.cursor_row = 20;  // the cursor alone writes nothing
  b.border = 3;
  EXPECT_TRUE(rows_changed(a, b).empty());
  b.at(7, 80).attr = 0x1F;
  EXPECT_EQ(rows_changed(a, b), (RowSpan{7, 7}));
  b.at(25, 1).ch = 'x';
  b.at(3, 5).ch = 'y';
  EXPECT_EQ(rows_changed(a, b), (RowSpan{3, 25}));
}

TEST(EdgeMark, TakesTheLastBlankOfTheRowNextToTheHiddenOne) {
  struct Case {
    const char* what;
    int first_row;                    // the view: 1 (row 25 hidden), 2 (row 1 hidden) or all
    std::vector<int> filled_columns;  // of the edge row, with a glyph
    uint8_t background;
    int want_col;  // 0: no mark
    uint8_t want_glyph, want_attr;
  };
  const std::vector<Case> cases = {
      {"row 25 hidden: row 24, column 80, pointing down", 1, {}, 0, 80, kMarkBelow, 0x0F},
      {"row 1 hidden: row 2, column 80, pointing up", 2, {}, 0, 80, kMarkAbove, 0x0F},
      {"a glyph in column 80: the blank before it", 1, {80}, 0, 79, kMarkBelow, 0x0F},
      {"a frame at both ends", 2, {1, 79, 80}, 0, 78, kMarkAbove, 0x0F},
      {"on a blue background, white on blue", 1, {}, 1, 80, kMarkBelow, 0x1F},
      {"on light grey, black on grey", 1, {}, 7, 80, kMarkBelow, 0x70},
      {"a row with no blank: no mark", 1, {-1}, 0, 0, 0, 0},
      {"nothing hidden: no mark", 0, {}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    const int edge = c.first_row == 2 ? 2 : 24;
    for (int col = 1; col <= kScreenCols; ++col) screen.at(edge, col).attr = static_cast<uint8_t>(c.background << 4 | 3);
    for (int col : c.filled_columns) {
      if (col < 0) {
        for (int all = 1; all <= kScreenCols; ++all) screen.at(edge, all).ch = 177;
      } else {
        screen.at(edge, col).ch = 186;
      }
    }
    RowView view;
    if (c.first_row == 2) view.follow(25, {25, 25}, kShort);
    else if (c.first_row == 1) view.follow(1, {}, kShort);
    else view.follow(1, {}, kScreenRows);
    const std::vector<EdgeMark> marks = edge_marks(screen, view);
    if (c.want_col == 0) {
      EXPECT_TRUE(marks.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(marks.size(), 1u) << c.what;
    EXPECT_EQ(marks[0], (EdgeMark{edge, c.want_col, c.want_glyph, c.want_attr})) << c.what;
  }
}

}  // namespace
