// A program added to the disk through its table alone: a stand-in fourth
// program is started by its name, listed by --help and the manual page,
// named in the usage line, and started by the menu's round from its row.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "disk/keys.h"
#include "disk/runner.h"

using namespace disk;

namespace {

const cli::KeySection kScratchKeys{"Scratch",
                                   {{"Q", "throws the scratch ball"}, {"Shift+F7", "asks for a scratch rematch"}},
                                   "The scratch note closes the section."};

// The menu, one program on row 1 and the scratch program on row 6, every
// run written to the log.
struct ScratchDisk {
  std::vector<int> rows;  // what the menu answers, in turn (then Leave)
  std::vector<std::string> log;

  DiskProgram program(const char* name, int row, const cli::KeySection* keys, int status) {
    DiskProgram p;
    p.name = name;
    p.menu_row = row;
    p.keys = keys;
    p.main = [this, name, status](int argc, const char* const* argv, const DiskSettings& settings) {
      std::string line = std::string(name) + " alone:";
      for (int i = 0; i < argc; ++i) line += std::string(" ") + argv[i];
      log.push_back(line + (settings.sound_on ? " (sound on)" : " (sound off)"));
      return status;
    };
    p.run = [this, name](DiskMachine&, const RoundStep& step) {
      log.push_back(std::string(name) + (step.sound_on ? " on" : " off"));
      return ProgramOutcome{};
    };
    return p;
  }

  DiskTable table() {
    DiskProgram menu = program("launcher", DiskProgram::kMenu, nullptr, 0);
    menu.run = [this](DiskMachine&, const RoundStep&) {
      log.push_back("menu");
      int row = kLeaveRow;
      if (!rows.empty()) {
        row = rows.front();
        rows.erase(rows.begin());
      }
      return ProgramOutcome{row, "", false, false};
    };
    return {menu, program("golf", 1, nullptr, 0), program("scratch", 6, &kScratchKeys, 7)};
  }
};

TEST(ProgramTable, AScratchProgramIsStartedByItsName) {
  ScratchDisk disk;
  const DiskTable table = disk.table();
  DiskSettings settings;
  settings.sound_on = false;
  struct Case {
    std::vector<const char*> argv;
    std::optional<int> status;
    std::vector<std::string> log;
  } cases[] = {
      {{"sports-disk", "scratch", "--fast", "x"}, 7, {"scratch alone: scratch --fast x (sound off)"}},
      {{"sports-disk", "golf"}, 0, {"golf alone: golf (sound off)"}},
      {{"sports-disk", "scratchy"}, std::nullopt, {}},
      {{"sports-disk", "--help"}, std::nullopt, {}},
      {{"sports-disk"}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "(none)");
    disk.log.clear();
    EXPECT_EQ(run_program_by_name(table, static_cast<int>(c.argv.size()), c.argv.data(), settings), c.status);
    EXPECT_EQ(disk.log, c.log);
  }
}

TEST(ProgramTable, AScratchProgramsKeysAreInTheHelpAndTheManualPage) {
  ScratchDisk disk;
  const DiskTable table = disk.table();
  const std::string text = keys_as_text(table), roff = keys_as_roff(table);
  const size_t section = text.find("\nScratch\n");
  ASSERT_NE(section, std::string::npos) << text;
  for (const char* line : {"  Q ", "throws the scratch ball", "  Shift+F7 ", "asks for a scratch rematch",
                           "  The scratch note closes the section."})
    EXPECT_NE(text.find(line, section), std::string::npos) << line;
  EXPECT_NE(text.find("\nIn a window\n", section), std::string::npos);
  EXPECT_NE(roff.find(".SS Scratch\n.TP\n.B Q\nthrows the scratch ball\n.TP\n.B Shift+F7\n"), std::string::npos)
      << roff;
  // The usage line names it, after the other program's row, the menu last.
  EXPECT_EQ(program_names(table), "golf|scratch|launcher");
}

TEST(ProgramTable, TheMenuStartsAScratchProgramFromItsRow) {
  ScratchDisk disk;
  const DiskTable table = disk.table();
  disk.rows = {6, 1, 6, kLeaveRow};
  DiskRound round;
  round.settings.sound_on = false;
  DiskMachine machine;
  DiskSay say = [&disk](DiskMachine&, const std::string& text) {
    disk.log.push_back("say " + text);
    return ProgramOutcome{};
  };
  EXPECT_EQ(run_disk_round(table, machine, say, round), 0);
  EXPECT_EQ(disk.log, (std::vector<std::string>{"menu", "scratch off", "menu", "golf off", "menu", "scratch off",
                                                "menu"}));
  // Without its row, row 6 is a row of no program, and ends the disk.
  DiskTable without = table;
  without.pop_back();
  disk.log.clear();
  disk.rows = {6, 1};
  EXPECT_EQ(run_disk_round(without, machine, say, round), 0);
  EXPECT_EQ(disk.log, (std::vector<std::string>{"menu"}));
}

}  // namespace
