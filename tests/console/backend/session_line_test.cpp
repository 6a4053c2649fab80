// A session's line read with its journal, as every program reads it: what
// a journal keeps of the line, the program and arguments a replay runs
// with (the journal's, and the replay's own choice of display), and a
// journal that cannot be replayed refused with status 2.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/backend/session_line.h"
#include "tests/platform/testing/temp_folder.h"

using platform::journal::SessionJournal;
namespace fs = std::filesystem;

namespace {

// Points XDG_STATE_HOME into a temporary folder before each test, so the folder where journals are
// kept can be predicted and the user's own is left alone.
class SessionLine : public testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1); }
  // Writes a small but complete journal and returns its path. The arguments go in exactly as
  // given, so a caller escapes them itself: "from%20journal" here is read back as "from journal".
  // The stream is a temporary, closed at the end of its statement, so the text is on disk before
  // the path is used.
  std::string journal_of(const std::string& name, const std::string& program, const std::vector<std::string>& args) {
    std::string text = "sports-disk journal 1\nprogram " + program + "\n";
    for (const std::string& a : args) text += "arg " + a + "\n";
    text += "clock 10:00:48.00\nsettings sound=off%0A\nevents\n100 k 6e31\n";
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  platform_test::TempFolder folder_{"session-line"};
  // A reference into folder_, which must stay declared above it: members are initialised in the
  // order of their declaration.
  const fs::path& dir_ = folder_.dir();
};

const cli::Program& golf() {
  static const cli::Program program{
      "sports-disk golf", "", "", {{"--data", "DIR", ""}, {"--window", "", ""}, {"--terminal", "", ""}}, 0};
  return program;
}

// Runs the real reader on a made-up command line. No value back means the program may go on; a
// value is the status to exit with. The pointers in argv point into args, which lives until the
// call returns. An empty replay_of accepts a journal of any program, otherwise the journal must
// name that one.
std::optional<int> read(const cli::Program& program, const std::string& replay_of, std::vector<std::string> args,
                        cli::Parsed& options, SessionJournal& journal) {
  std::vector<const char*> argv{"golf"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return console::read_session_line(program, replay_of, static_cast<int>(argv.size()), argv.data(), options, journal);
}

TEST_F(SessionLine, ARoundKeepsItsOwnArgumentsUnderTheProgramsOwnName) {
  cli::Parsed options;
  SessionJournal journal;
  EXPECT_EQ(read(golf(), "golf", {"--data", "d", "--window", "--record", "r.j"}, options, journal), std::nullopt);
  EXPECT_EQ(journal.program, "golf");
  // The display and the recording's path belong to this run alone, so neither is kept for a
  // replay, though options still shows --window to the program.
  EXPECT_EQ(journal.arguments, (std::vector<std::string>{"--data", "d"}));
  EXPECT_EQ(journal.record_path, "r.j");
  EXPECT_FALSE(journal.replay);
  EXPECT_EQ(journal.store_folder, (dir_ / "state" / "sports-disk" / "journals").string());
  EXPECT_TRUE(options.has("--window"));
}

TEST_F(SessionLine, AReplayRunsWithTheJournalsArgumentsAndItsOwnDisplay) {
  const std::string file = journal_of("golf.journal", "golf", {"--data", "from%20journal"});
  cli::Parsed options;
  SessionJournal journal;
  EXPECT_EQ(read(golf(), "golf", {"--replay", file, "--fast", "--terminal"}, options, journal), std::nullopt);
  ASSERT_TRUE(journal.replay);
  // The %0A in the journal's settings line comes back as a newline.
  EXPECT_EQ(journal.replay->header.settings, "sound=off\n");
  // Speed 0 is what --fast gives; typed as --replay-speed 0 it is refused, as the last test shows.
  EXPECT_EQ(journal.pace.speed, 0);
  EXPECT_EQ(journal.program, "golf");
  // The options the program runs with: the journal's, and --terminal.
  EXPECT_EQ(options.values, (std::map<std::string, std::string>{{"--data", "from journal"}, {"--terminal", ""}}));
}

// The disk's own options have no --quick, yet the journal is accepted: its arguments are handed on
// in journal.arguments for the caller to act on.
TEST_F(SessionLine, TheDiskReplaysAJournalOfAnyProgramAndLeavesTheChoiceToItsCaller) {
  const std::string file = journal_of("football.journal", "football", {"--quick"});
  const cli::Program disk{"sports-disk", "", "", {{"--window", "", ""}}, 1};
  cli::Parsed options;
  SessionJournal journal;
  EXPECT_EQ(read(disk, "", {"--replay", file}, options, journal), std::nullopt);
  ASSERT_TRUE(journal.replay);
  EXPECT_EQ(journal.program, "football");
  EXPECT_EQ(journal.arguments, (std::vector<std::string>{"--quick"}));
}

TEST_F(SessionLine, AGameOverALinkIsRecordedAndKeptWithItsSide) {
  const cli::Program football{
      "sports-disk football", "", "", {{"--host", "[PORT]", ""}, {"--join", "HOST", ""}}, 0};
  struct Case {
    std::vector<std::string> line;
    std::string side, record;
    std::vector<std::string> kept;
  };
  // A bare --host is kept without an empty port after it, while --join keeps its value. Naming a
  // file with --record does not empty store_folder.
  for (const Case& c : {Case{{"--host"}, "host", "", {"--host"}},
                        Case{{"--join", "h:47811", "--record", "r.j"}, "join", "r.j", {"--join", "h:47811"}}}) {
    cli::Parsed options;
    SessionJournal journal;
    EXPECT_EQ(read(football, "football", c.line, options, journal), std::nullopt) << c.side;
    EXPECT_EQ(journal.link, c.side);
    EXPECT_EQ(journal.record_path, c.record);
    EXPECT_NE(journal.store_folder, "") << c.side;
    EXPECT_EQ(journal.arguments, c.kept);
  }
  // The journal gives the side to a replay; the line gives nothing beside it.
  cli::Parsed refused_options;
  SessionJournal refused;
  testing::internal::CaptureStderr();
  EXPECT_EQ(read(football, "football", {"--host", "--replay", journal_of("f.journal", "football", {})},
                 refused_options, refused),
            2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("--host"), std::string::npos);
}

TEST_F(SessionLine, AJournalThatCannotBeReplayedEndsWithStatusTwo) {
  // Stops after the program line, with no clock, settings or events.
  std::ofstream(dir_ / "cut.journal") << "sports-disk journal 1\nprogram golf\n";
  std::ofstream(dir_ / "later.journal") << "sports-disk journal 3\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // All the journals are written while this list is built, so each needs a file name of its own.
  const std::vector<Case> cases = {
      {"truncated", {"--replay", (dir_ / "cut.journal").string()}},
      {"a later version", {"--replay", (dir_ / "later.journal").string()}},
      {"another program's", {"--replay", journal_of("f.journal", "football", {})}},
      {"missing", {"--replay", (dir_ / "none.journal").string()}},
      {"arguments not the program's", {"--replay", journal_of("odd.journal", "golf", {"--holes", "9"})}},
      {"a program's option beside it", {"--replay", journal_of("g.journal", "golf", {}), "--data", "d"}},
      {"a journal's option wrong", {"--replay", journal_of("h.journal", "golf", {}), "--replay-speed", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cli::Parsed options;
    SessionJournal journal;
    testing::internal::CaptureStderr();
    // The capture must end before the next case begins one. The message opens with the program's
    // full name from its table, not with argv[0], which is just "golf".
    const std::optional<int> status = read(golf(), "golf", c.args, options, journal);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(said.starts_with("sports-disk golf: ")) << said;
  }
}

}  // namespace
