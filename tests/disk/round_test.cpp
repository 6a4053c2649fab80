// The disk's round with stand-in programs: which program each row starts,
// with the sound on or off, when the whole show plays, what rows 3 and 4
// say, how a closed display and a crash end the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disk/runner.h"

using namespace disk;

namespace {

namespace fs = std::filesystem;

// Scripted programs for one round. The functions made by row(), table() and say() all hold this
// object's address, so it must outlive the table and stay where it is while a round runs.
struct StandIns {
  std::vector<int> rows;            // what the menu answers, in turn (then 5)
  std::vector<std::string> log;     // what ran: "menu show", "golf off", "say ..."
  ProgramOutcome golf_outcome{};

  // A row of the table whose run logs its name and the sound, with the outcome.
  DiskProgram row(const char* name, int menu_row, const ProgramOutcome* outcome = nullptr) {
    // The outcome is kept as a pointer and read when the program runs, so golf_outcome may be set
    // until then; with none given, the default outcome is returned.
    DiskProgram p;
    p.name = name;
    p.menu_row = menu_row;
    p.run = [this, name, outcome](DiskMachine&, const RoundStep& step) {
      log.push_back(std::string(name) + (step.sound_on ? " on" : " off"));
      return outcome != nullptr ? *outcome : ProgramOutcome{};
    };
    return p;
  }

  DiskTable table() {
    DiskProgram menu;
    menu.name = "launcher";
    menu.menu_row = DiskProgram::kMenu;
    menu.run = [this](DiskMachine&, const RoundStep& step) {
      log.push_back(step.whole_show ? "menu show" : "menu");
      // Once the scripted rows are used up the menu answers 5, which ends the round, so a short
      // list can't keep it going forever.
      int row = 5;
      if (!rows.empty()) {
        row = rows.front();
        rows.erase(rows.begin());
      }
      // For the menu the first field carries the chosen row, where a program's carries its status;
      // row 0 stands for a closed display and sets the last field.
      return ProgramOutcome{row, "", false, row == 0};
    };
    return {menu, row("golf", 1, &golf_outcome), row("instructions", 2), row("football", 3)};
  }

  DiskSay say() {
    return [this](DiskMachine&, const std::string& text) {
      log.push_back("say " + text);
      return ProgramOutcome{};
    };
  }
};

class RoundTest : public ::testing::Test {
 protected:
  // The test's name keeps the folders of different tests apart, and removing the folder first
  // clears what an earlier run with the same seed left. It is not made here: saving the settings
  // has to make it.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("disk-round-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    round.settings_file = (dir / "sports-disk" / "settings").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Each call starts a new round on a new machine, but the settings in round and the log carry
  // over from the call before.
  int play(std::vector<int> rows) { return play(stand_ins.table(), std::move(rows)); }
  int play(const DiskTable& table, std::vector<int> rows) {
    stand_ins.rows = std::move(rows);
    DiskMachine machine;
    return run_disk_round(table, machine, stand_ins.say(), round);
  }
  // A file that can't be opened reads as empty text.
  std::string file() {
    std::ifstream in(round.settings_file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
  DiskRound round;
  StandIns stand_ins;
};

using Log = std::vector<std::string>;

TEST_F(RoundTest, TheShowFirstThenTheMenuAtOnceAfterEachProgram) {
  EXPECT_EQ(play({1, 2, 3, 5}), 0);
  EXPECT_EQ(stand_ins.log, (Log{"menu show", "golf on", "menu", "instructions on", "menu",
                                "football on", "menu"}));
}

TEST_F(RoundTest, ShowAlwaysPlaysTheWholeShowEveryTime) {
  round.settings.show = ShowWhen::always;
  EXPECT_EQ(play({1, 5}), 0);
  EXPECT_EQ(stand_ins.log, (Log{"menu show", "golf on", "menu show"}));
}

TEST_F(RoundTest, RowFourTurnsTheSoundOffForTheGamesAndKeepsIt) {
  // The first 4 turns the sound off for golf and instructions, the second turns it on again for
  // the last golf; then the rows run out and the menu leaves.
  EXPECT_EQ(play({4, 1, 2, 4, 1}), 0);
  EXPECT_EQ(stand_ins.log,
            (Log{"menu show", "say Sound is now off for the games.", "menu", "golf off", "menu", "instructions off",
                 "menu", "say Sound is now on for the games.", "menu", "golf on", "menu"}));
  // Two saves were made, and only the last choice is in the file.
  EXPECT_EQ(file(), "sound=on\n");
  EXPECT_TRUE(round.settings.sound_on);
}

TEST_F(RoundTest, ASoundNotRememberedIsSaidAndHoldsForTheRound) {
  fs::create_directories(round.settings_file);  // a folder in the file's place
  EXPECT_EQ(play({4, 1}), 0);
  ASSERT_EQ(stand_ins.log.size(), 5u);
  // Only the start is compared, as the system's own reason follows the path.
  EXPECT_EQ(stand_ins.log[1].rfind("say Sound is now off for the games (not remembered: cannot write " +
                                       round.settings_file, 0),
            0u)
      << stand_ins.log[1];
  EXPECT_EQ(stand_ins.log[3], "golf off");
  EXPECT_TRUE(fs::is_directory(round.settings_file));

  // The sound is still off from the round above, so this time row 4 turns it on.
  round.settings_file.clear();  // no home at all
  stand_ins.log.clear();
  EXPECT_EQ(play({4}), 0);
  EXPECT_EQ(stand_ins.log[1], "say Sound is now on for the games (not remembered: no home folder to keep it in).");
}

TEST_F(RoundTest, HowTheRoundEnds) {
  struct Case {
    const char* what;
    std::vector<int> rows;
    ProgramOutcome golf;
    int status;
    // The menu's own runs count too: an error golf reports itself gives menu, golf, menu, so 3,
    // while a closed window or a crash stops at 2 with the second 1 never taken.
    size_t programs_run;  // entries in the log
    std::string last_words;
  } cases[] = {
      {"Leave", {5}, {}, 0, 1, ""},
      {"a row out of range", {7}, {}, 0, 1, ""},
      {"the menu's display closed", {0}, {}, 0, 1, ""},
      {"golf's window closed", {1, 1}, {0, "", false, true}, 0, 2, ""},
      {"golf's own error goes on", {1}, {1, "Illegal function call", false, false}, 0, 3,
       "Illegal function call\n"},
      {"golf crashed", {1, 1}, {1, "sports-disk: golf failed: boom", true, false}, 1, 2,
       "sports-disk: golf failed: boom\n"},
  };
  for (const Case& c : cases) {
    // Assigned in place before golf's outcome is set, as this empties the log and the outcome of
    // the case before.
    stand_ins = StandIns{};
    stand_ins.golf_outcome = c.golf;
    round.last_words.clear();
    EXPECT_EQ(play(c.rows), c.status) << c.what;
    EXPECT_EQ(stand_ins.log.size(), c.programs_run) << c.what;
    EXPECT_EQ(round.last_words, c.last_words) << c.what;
  }
}

}  // namespace
