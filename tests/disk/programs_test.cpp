// The disk's own table of programs: one menu, each program's row its own
// and none of the menu's own rows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "disk/programs.h"
#include "platform/host/open_host.h"

using namespace disk;

namespace {

TEST(DiskPrograms, OneMenuAndARowForEachProgram) {
  const DiskTable& table = disk_programs(nullptr);
  std::set<std::string_view> names;
  std::set<int> rows;
  int menus = 0;
  for (const DiskProgram& program : table) {
    SCOPED_TRACE(std::string(program.name));
    EXPECT_TRUE(names.insert(program.name).second) << "named twice";
    EXPECT_TRUE(program.main && program.run);
    ASSERT_NE(program.keys, nullptr);
    if (program.menu_row == DiskProgram::kMenu) {
      ++menus;
      EXPECT_EQ(program.first_screen, platform::FirstScreen::graphics);
      continue;
    }
    EXPECT_TRUE(rows.insert(program.menu_row).second) << "row twice";
    EXPECT_NE(program.menu_row, kSoundRow);
    EXPECT_NE(program.menu_row, kLeaveRow);
  }
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(program_names(table), "golf|instructions|football|launcher");
}

// A program started by its name taking the remembered scale is shown in a
// window: launcher_window_scale_remembered (tests/launcher/backend).

}  // namespace
