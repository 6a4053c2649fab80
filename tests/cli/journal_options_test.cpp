// The journal's options read the same way for every program: which lines
// are refused and why, and which arguments a journal keeps of the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/journal_options.h"

namespace {

// Checks how the journal's options work beside those of a program. golf_like() is such a program:
// with_journal_options adds the journal's to its own, among them the display's (--window,
// --terminal, --scale) and --port with an optional value. choose() takes a line through both
// stages, read_command_line and then read_journal_choice, while the later tests give raw arguments
// to kept_arguments and display_arguments, or a Parsed filled by hand to replay_line_error.
const cli::Program& golf_like() {
  static const cli::Program program = cli::with_journal_options(
      {"golf",
       "",
       "",
       {{"--data", "DIR", ""}, {"--window", "", ""}, {"--terminal", "", ""}, {"--scale", "MODE", ""}, {"--port", "[N]", ""}},
       0});
  return program;
}

struct Accepted {
  std::vector<std::string> args;
  std::string record, replay;
  // 1 when nothing is said of speed, with or without a replay, and 0 for --fast; a 0 given to
  // --replay-speed is refused, so it cannot be mistaken for --fast.
  double speed;
};

struct Refused {
  std::vector<std::string> args;
  std::string error;
};

// Gives nothing when either stage refuses the line, with the reason in error.
std::optional<cli::JournalChoice> choose(const std::vector<std::string>& args, std::string& error) {
  std::vector<const char*> argv{"golf"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  cli::Parsed parsed;
  std::string ignored;
  const auto status = cli::read_command_line(golf_like(), static_cast<int>(argv.size()), argv.data(), parsed,
                                             [](std::string_view) { return true; },
                                             [&](std::string_view text) { ignored += text; return true; });
  if (status) {
    // The words in front tell a line refused by the general reader from one refused for its
    // journal options. No expected error starts with them, so each line in `refused` has to pass
    // the first stage.
    error = "the line itself: " + ignored;
    return std::nullopt;
  }
  return cli::read_journal_choice(parsed, error);
}

TEST(JournalOptions, EachLineIsReadOrRefusedWithItsReason) {
  // The upper end of the speeds, 1000, is itself allowed, and what follows --replay is kept as
  // written, a link's "#replay=abc" as much as a file's name.
  const std::vector<Accepted> accepted = {
      {{}, "", "", 1},
      {{"--record", "round.journal"}, "round.journal", "", 1},
      {{"--record=r.j", "--data", "d"}, "r.j", "", 1},
      {{"--replay", "r.j"}, "", "r.j", 1},
      {{"--replay", "r.j", "--fast"}, "", "r.j", 0},
      {{"--replay", "r.j", "--replay-speed", "2.5"}, "", "r.j", 2.5},
      {{"--replay", "#replay=abc", "--replay-speed=1000"}, "", "#replay=abc", 1000},
  };
  for (const Accepted& line : accepted) {
    SCOPED_TRACE(testing::PrintToString(line.args));
    std::string error;
    const auto choice = choose(line.args, error);
    ASSERT_TRUE(choice) << error;
    EXPECT_EQ(choice->record, line.record);
    EXPECT_EQ(choice->replay, line.replay);
    EXPECT_EQ(choice->speed, line.speed);
    EXPECT_EQ(choice->replaying(), !line.replay.empty());
  }
  // An option given with an empty value is refused, unlike one left out. A speed must be a number
  // to its last character, which rules out "2x", and within the range, which rules out "nan" and
  // "1e9"; the message repeats the value as typed, so after an empty one it ends in a space.
  const std::vector<Refused> refused = {
      {{"--record", "a", "--replay", "b"}, "--record and --replay cannot both be given"},
      {{"--record="}, "--record needs a file's name"},
      {{"--replay="}, "--replay needs a journal's file or link"},
      {{"--fast"}, "--fast is for a replay (--replay FILE)"},
      {{"--record", "a", "--replay-speed", "2"}, "--replay-speed is for a replay (--replay FILE)"},
      {{"--replay", "b", "--fast", "--replay-speed", "2"}, "--fast and --replay-speed cannot both be given"},
      {{"--replay", "b", "--replay-speed", "0"}, "--replay-speed takes a number above 0 and up to 1000, not 0"},
      {{"--replay", "b", "--replay-speed", "-1"}, "--replay-speed takes a number above 0 and up to 1000, not -1"},
      {{"--replay", "b", "--replay-speed", "2x"}, "--replay-speed takes a number above 0 and up to 1000, not 2x"},
      {{"--replay", "b", "--replay-speed", "nan"}, "--replay-speed takes a number above 0 and up to 1000, not nan"},
      {{"--replay", "b", "--replay-speed", "1e9"}, "--replay-speed takes a number above 0 and up to 1000, not 1e9"},
      {{"--replay", "b", "--replay-speed="}, "--replay-speed takes a number above 0 and up to 1000, not "},
  };
  for (const Refused& line : refused) {
    SCOPED_TRACE(testing::PrintToString(line.args));
    std::string error;
    EXPECT_FALSE(choose(line.args, error));
    EXPECT_EQ(error, line.error);
  }
}

TEST(JournalOptions, AJournalKeepsTheRoundsArgumentsButNotTheDisplaysOrItsOwn) {
  struct Case {
    std::vector<const char*> argv;
    std::vector<std::string> kept, display;
  };
  // Neither list holds the program's name or the journal's own options with their values. In the
  // row with "--replay --fast", --fast is the file's name and goes with --replay, so the display's
  // list is empty. "--scale integer" moves as a pair, "--data=d d" stays one argument with its
  // space, and after "--" even --window is kept as a word.
  const std::vector<Case> cases = {
      {{"golf"}, {}, {}},
      {{"golf", "--record", "r.j", "--data", "d", "--window"}, {"--data", "d"}, {"--window"}},
      {{"golf", "--scale", "integer", "--data=d d", "--record=r.j", "--terminal"}, {"--data=d d"}, {"--scale", "integer", "--terminal"}},
      // A value that looks like an option is still the value.
      {{"golf", "--data", "--window", "--replay", "--fast"}, {"--data", "--window"}, {}},
      {{"golf", "--", "--window", "word"}, {"--", "--window", "word"}, {}},
      // An optional value is the next argument unless that is an option.
      {{"golf", "--port", "--window", "--port", "7"}, {"--port", "--port", "7"}, {"--window"}},
      // An unknown option is kept as it is, for its program to refuse.
      {{"golf", "--quick", "7"}, {"--quick", "7"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size());
    EXPECT_EQ(cli::kept_arguments(golf_like(), static_cast<int>(c.argv.size()), c.argv.data()), c.kept);
    EXPECT_EQ(cli::display_arguments(golf_like(), static_cast<int>(c.argv.size()), c.argv.data()), c.display);
  }
}

TEST(JournalOptions, AReplaysLineTakesOnlyTheDisplaysOptionsBesideItsOwn) {
  cli::Parsed parsed;
  // This line passes; each check below then adds one thing to it. --data is taken out again before
  // the word goes in, so the second message can come only from the word.
  parsed.values = {{"--replay", "r.j"}, {"--fast", ""}, {"--window", ""}, {"--scale", "fit"}};
  EXPECT_EQ(cli::replay_line_error(parsed), "");
  parsed.values["--data"] = "d";
  EXPECT_EQ(cli::replay_line_error(parsed), "--data cannot be given with --replay: the journal's own options are played");
  parsed.values.erase("--data");
  parsed.words = {"golf"};
  EXPECT_EQ(cli::replay_line_error(parsed), "\"golf\" cannot be given with --replay: the journal names its program");
}

TEST(JournalOptions, HelpListsThem) {
  const cli::Program program = cli::with_journal_options({"golf", "", "", {{"--data", "DIR", ""}}, 0});
  std::vector<std::string> names;
  for (const cli::Option& option : program.options) names.push_back(option.name);
  // The program's own options come first and the journal's four after them, in this order.
  EXPECT_EQ(names, (std::vector<std::string>{"--data", "--record", "--replay", "--replay-speed", "--fast"}));
}

}  // namespace
