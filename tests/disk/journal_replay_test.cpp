// Whole rounds of the real programs recorded through the recording host and
// replayed through the replay host: golf's 18 holes by the automatic player
// (with keys at odd moments: during tunes, rolls and pauses), and football
// games of two players, each screen the program showed, every tone and the
// way it ended the same in the replay, at once and at the recorded speed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "football/football.h"
#include "platform/journal/journal_hosts.h"
#include "platform/plain_file.h"
#include "tests/football/football_typist.h"
#include "tests/golf/play/auto_player.h"
#include "tests/disk/console_on_host.h"
#include "tests/platform/journal/fake_host.h"
#include "tests/platform/testing/temp_folder.h"

using namespace platform;
using namespace platform::journal;
using journal_test::ConsoleOnHost;
using journal_test::FakeHost;
using journal_test::PlayerHost;

namespace {

struct Run {
  std::vector<console::ScreenModel> shown;
  std::vector<int64_t> shown_at_us;
  std::vector<console::Tone> tones;
  std::string ending;
};

void expect_same(const Run& replay, const Run& round, const std::string& what) {
  EXPECT_EQ(replay.ending, round.ending) << what;
  ASSERT_EQ(replay.shown.size(), round.shown.size()) << what;
  for (size_t k = 0; k < round.shown.size(); ++k) {
    ASSERT_TRUE(replay.shown[k] == round.shown[k]) << what << ": screen " << k << " of " << round.shown.size();
    ASSERT_EQ(replay.shown_at_us[k], round.shown_at_us[k]) << what << ": screen " << k;
  }
  ASSERT_EQ(replay.tones.size(), round.tones.size()) << what;
  for (size_t k = 0; k < round.tones.size(); ++k) {
    EXPECT_EQ(replay.tones[k].divisor, round.tones[k].divisor) << what << ": tone " << k;
    EXPECT_EQ(replay.tones[k].start_us, round.tones[k].start_us) << what << ": tone " << k;
    EXPECT_EQ(replay.tones[k].duration_us, round.tones[k].duration_us) << what << ": tone " << k;
  }
}

// One program's run on a host: the program given its console, and attach
// told it (for a player that reads the screen).
using Program = std::function<std::string(console::TextConsole&)>;

Run play_on(Host& host, const Program& program, console::BreakMode mode,
            const std::function<void(const console::TextConsole&)>& attach = {}) {
  ConsoleOnHost screen(host);
  console::RecordingSpeaker speaker;
  console::TextConsole console(screen, screen, speaker, mode);
  if (attach) attach(console);
  Run run;
  try {
    run.ending = program(console);
  } catch (const ConsoleOnHost::Ended&) {
    run.ending = "the journal's end";
  }
  run.shown = screen.shown;
  run.shown_at_us = screen.shown_at_us;
  run.tones = speaker.tones;
  return run;
}

class TempFile {
 public:
  std::string path() const { return folder_.path("round.journal"); }

 private:
  platform_test::TempFolder folder_{"replay"};
};

// Records the round on the player's host, then replays the journal at once
// and at the recorded speed on a viewer's host, and compares.
void record_and_replay(const std::string& name, PlayerHost& played, const Program& program, console::BreakMode mode,
                       const std::function<void(const console::TextConsole&)>& attach) {
  TempFile file;
  std::string error;
  auto recorder = JournalRecorder::open(file.path(), OwnOpen::create_new, error);
  ASSERT_TRUE(recorder) << error;
  Header header;
  header.program = name;
  Run round;
  {
    RecordingHost recording(played, *recorder, header);
    round = play_on(recording, program, mode, attach);
  }
  const auto text = read_small_file(file.path(), kLongestJournal, error);
  ASSERT_TRUE(text) << error;
  const ReadOutcome outcome = read_journal(*text, name);
  ASSERT_TRUE(outcome.journal) << outcome.error;
  ASSERT_GT(outcome.journal->entries.size(), 100u) << "a whole round";
  for (double speed : {0.0, 1.0}) {
    FakeHost viewer;
    viewer.clock_us = 42'000'000;
    ReplayHost replay(viewer, *outcome.journal, ReplayPace{speed});
    expect_same(play_on(replay, program, mode), round, name + (speed == 0 ? " at once" : " at speed 1"));
  }
}

TEST(ProgramReplay, AGolfRoundReplaysScreenForScreen) {
  for (uint32_t seed : {3u, 11u}) {
    console::VirtualClock clock;
    clock.set_time_of_day(9, 30, static_cast<int>(seed));
    golf_play::AutoPlayer player(clock, {.seed = seed, .rounds = 1, .noise = 0.05, .stray_noise = 0.01});
    PlayerHost played(player, clock);
    golf::GolfGame* game = nullptr;
    const Program golf_program = [&game](console::TextConsole& console) {
      golf::GolfGame g(console);
      game = &g;
      try {
        golf::run_golf(g);
      } catch (const console::ProgramEnd& end) {
        game = nullptr;
        return "status " + std::to_string(end.status);
      }
      game = nullptr;
      return std::string("returned");
    };
    // The player reads the console's screen; golf's record is not followed.
    record_and_replay("golf", played, golf_program, console::BreakMode::code_3,
                      [&player](const console::TextConsole& console) { player.attach(console); });
  }
}

TEST(ProgramReplay, AFootballGameOfTwoPlayersReplaysScreenForScreen) {
  for (uint32_t seed : {5u, 8u}) {
    console::VirtualClock clock;
    clock.set_time_of_day(20, 15, static_cast<int>(seed));
    football_play::FootballTypist typist(clock, seed);
    PlayerHost played(typist, clock);
    const Program football_program = [](console::TextConsole& console) {
      try {
        return "status " + std::to_string(football::run_football(console, football::FootballOptions{false}));
      } catch (const console::ProgramEnd& end) {
        return "status " + std::to_string(end.status);
      }
    };
    record_and_replay("football", played, football_program, console::BreakMode::end_program,
                      [&typist](const console::TextConsole& console) { typist.attach(console); });
  }
}

}  // namespace
