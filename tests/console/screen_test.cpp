// The screen model: writing, wrapping, scrolling, control codes, colours.
#include <gtest/gtest.h>

#include "console/testing/test_platform.h"

namespace {

struct Pos {
  int row, col;
};

Pos cursor(const TextConsole& c) { return {c.screen().cursor_row, c.screen().cursor_col}; }

TEST(Screen, StartsBlankInSevenOnZeroWithCursorHidden) {
  TestConsole t;
  const ScreenModel& s = t.console.screen();
  EXPECT_FALSE(s.cursor_visible);
  EXPECT_EQ(s.border, 0);
  for (const Cell& cell : s.cells) EXPECT_EQ(cell, (Cell{' ', 0x07}));
}

}  // namespace
