// The block picture's status line at every width the blocks are drawn in,
// for every row of the menu: it fills the row exactly, the row's name stays
// whole as long as it fits at all, and the advice is shortened or dropped
// whole, never cut.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "launcher/menu_rows.h"
#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_picture.h"

using namespace launcher;
using namespace platform;

namespace {

constexpr std::string_view kLongAdvice = "Enlarge to 160 x 100 or use a terminal with graphics.";
constexpr std::string_view kShortAdvice = "Enlarge to 160 x 100.";

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

TEST(StatusLine, TheNameStaysWholeAndTheAdviceGoesFirst) {
  for (int width : {160, 100, 80, 70, 62, 61, 60, 44, 40, 30, 26, 22, 20, 12, kSmallestBlockColumns}) {
    for (int row = 1; row <= static_cast<int>(kMenuRowNames.size()); ++row) {
      const std::string name = std::string(kMenuRowNames[static_cast<size_t>(row - 1)]) + ".";
      const std::string line = menu_status_line(row, width);
      const std::string text = trimmed(line);
      SCOPED_TRACE("row " + std::to_string(row) + " at " + std::to_string(width) + ": '" + line + "'");
      EXPECT_EQ(line.size(), static_cast<size_t>(width));
      if (static_cast<int>(name.size()) > width) {
        // Nothing else fits: as much of the name as there is room for.
        EXPECT_EQ(line, name.substr(0, static_cast<size_t>(width)));
        continue;
      }
      const size_t at = text.find(name);
      ASSERT_NE(at, std::string::npos) << "the name is not whole";
      const std::string before = text.substr(0, at), after = text.substr(at + name.size());
      // Around the name: the pointer's words, and the advice whole or none.
      const std::string pointer = "Pointer on row " + std::to_string(row) + ": ";
      EXPECT_TRUE(before.empty() || before == pointer || before == "Row " + std::to_string(row) + ": ") << before;
      EXPECT_TRUE(after.empty() || after == " " + std::string(kLongAdvice) || after == " " + std::string(kShortAdvice))
          << after;
      // Each part is given up only when the longer line would not fit.
      const std::string full = pointer + name + " " + std::string(kLongAdvice);
      const std::string shorter = pointer + name + " " + std::string(kShortAdvice);
      if (static_cast<int>(full.size()) <= width) EXPECT_EQ(text, full);
      else if (static_cast<int>(shorter.size()) <= width) EXPECT_EQ(text, shorter);
      else if (static_cast<int>((pointer + name).size()) <= width) EXPECT_EQ(text, pointer + name);
      else EXPECT_FALSE(ends_with(text, "graphics.") || ends_with(text, "100."));
    }
  }
}

// The lines a player reads at the usual sizes, word for word.
TEST(StatusLine, AtTheUsualWidths) {
  struct Case {
    int row, width;
    std::string_view want;
  };
  for (const Case& c : {
           Case{2, 80, "Pointer on row 2: Gridmash Instructions. Enlarge to 160 x 100."},
           Case{1, 80, "Pointer on row 1: Golf. Enlarge to 160 x 100 or use a terminal with graphics."},
           Case{3, 60, "Pointer on row 3: Gridmash Football. Enlarge to 160 x 100."},
           Case{2, 40, "Pointer on row 2: Gridmash Instructions."},
           Case{2, 30, "Row 2: Gridmash Instructions."},
           Case{2, 22, "Gridmash Instructions."},
           Case{4, 22, "Row 4: Sound On / Off."},
           Case{4, 20, "Sound On / Off."},
           Case{5, 8, "Leave."},
           Case{0, 80, "Enlarge to 160 x 100 or use a terminal with graphics."},
           Case{0, 40, "Enlarge to 160 x 100."},
       }) {
    EXPECT_EQ(trimmed(menu_status_line(c.row, c.width)), c.want) << c.row << " at " << c.width;
  }
}

}  // namespace
