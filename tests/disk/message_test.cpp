// The disk's own messages on its text screen, cell by cell: a message
// longer than a line goes on over the next rows, nothing of it cut, each
// line centred around the middle row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/test_platform.h"
#include "disk/message.h"

using namespace console;

namespace {

struct Placed {
  int row, col;
  std::string text;
};

struct MessageCase {
  const char* name;
  std::string text;
  std::vector<Placed> lines;
};

class MessageScreen : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageScreen, ShowsEveryWordOnTheRowsItNeeds) {
  const MessageCase& c = GetParam();
  TestConsole t;
  // Something on the screen before, to be cleared.
  t.console.locate(1, 1);
  t.console.write_text("old");
  disk::show_message(t.console, c.text);
  ScreenModel expected;
  for (Cell& cell : expected.cells) cell = Cell{' ', 0x07};
  for (const Placed& line : c.lines)
    for (size_t i = 0; i < line.text.size(); ++i)
      expected.at(line.row, line.col + static_cast<int>(i)).ch = static_cast<uint8_t>(line.text[i]);
  const ScreenModel& shown = t.console.screen();
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col)
      ASSERT_EQ(shown.at(row, col), expected.at(row, col))
          << "row " << row << ", column " << col << "\nrow shown: " << shown.row_text(row)
          << "\nexpected:  " << expected.row_text(row);
  EXPECT_FALSE(shown.cursor_visible);
}

const std::string kLongFolder = "/" + std::string(40, 'a') + "/" + std::string(50, 'b');

INSTANTIATE_TEST_SUITE_P(
    Disk, MessageScreen,
    testing::Values(
        MessageCase{"one_line", "Sound is now off for the games.", {{12, 25, "Sound is now off for the games."}}},
        // The Sound row's reason, with a usual home folder: it used to be cut
        // at column 79, so the reason was never seen.
        MessageCase{"the_reason_on_the_next_row",
                    "Sound is now on for the games (not remembered: cannot write "
                    "/home/player/.config/sports-disk/settings: Permission denied).",
                    {{12, 11, "Sound is now on for the games (not remembered: cannot write"},
                     {13, 10, "/home/player/.config/sports-disk/settings: Permission denied)."}}},
        // A word longer than a line is broken where the line ends.
        MessageCase{"a_path_longer_than_a_line",
                    "cannot write " + kLongFolder + "/settings: No space left on device",
                    {{11, 35, "cannot write"},
                     {12, 2, kLongFolder.substr(0, 78)},
                     {13, 17, kLongFolder.substr(78) + "/settings: No space left on device"}}},
        MessageCase{"a_full_line", std::string(78, 'x'), {{12, 2, std::string(78, 'x')}}},
        MessageCase{"a_full_line_then_a_word", std::string(78, 'x') + " and more",
                    {{12, 2, std::string(78, 'x')}, {13, 37, "and more"}}},
        MessageCase{"nothing", "", {}}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

}  // namespace
