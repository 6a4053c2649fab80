// Whole games through the driver on the automatic player: every course from
// the profile to the summary, and a soak of random key presses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/golf/play/auto_player.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace golf_play {
namespace {

std::vector<float> course_pars(int course) {
  CourseReader reader;
  reader.reset();
  for (int i = 0; i < 7; ++i) reader.read_name();
  reader.skip_to_course(course);
  std::vector<float> pars;
  for (int hole = 0; hole < 18; ++hole) pars.push_back(reader.read_hole_record().par);
  return pars;
}

// The tally a hole's score belongs in (summary order), or -1 for none; and
// the first words of its message.
int tally_of(int strokes, int par) {
  int d = strokes - par;
  if (d > 2) return 0;
  if (d == 2) return 1;
  if (d == 1) return 2;
  if (d == 0) return 3;
  if (d == -1) return 4;
  if (d == -2) return par == 3 ? 7 : 5;
  if (d == -3) return 6;
  return -1;
}

const char* message_start(int tally) {
  static const char* starts[] = {"Maybe You Had Better", "A Double Bogey", "A Bogey", "A Par",
                                 "Alright ! A Birdie",   "An Eagle",       "YEE-HAA!!!", "A Hole In One"};
  return tally < 0 ? "" : starts[tally];
}

std::string trimmed(const std::string& s) {
  size_t from = s.find_first_not_of(' ');
  return from == std::string::npos ? "" : s.substr(from);
}

// Checks the hole reports and summaries of a finished game of `rounds`
// rounds against the course table. The reports are those read from the
// screen, or with random keys (which may skip past a report unread) those
// followed in the game's record.
void check_game(const AutoPlayer& p, int rounds, bool from_screen) {
  const std::vector<HoleReport>& reports = from_screen ? p.reports : p.holes_finished;
  ASSERT_EQ(p.summaries.size(), static_cast<size_t>(rounds));
  ASSERT_EQ(reports.size(), static_cast<size_t>(18 * rounds)) << "every hole started is finished";
  ASSERT_EQ(p.courses_played.size(), static_cast<size_t>(rounds));
  for (int round = 0; round < rounds; ++round) {
    int course = p.courses_played[round];
    std::vector<float> pars = course_pars(course);
    int total = 0, par_so_far = 0;
    int tally[8] = {};
    for (int hole = 0; hole < 18; ++hole) {
      const HoleReport& r = reports[round * 18 + hole];
      int par = static_cast<int>(pars[hole]);
      total += r.strokes;
      par_so_far += par;
      EXPECT_EQ(r.hole, hole + 1);
      EXPECT_GE(r.strokes, 1);
      if (from_screen) {
        EXPECT_EQ(r.total_par, par_so_far) << "round " << round << " hole " << hole + 1;
      }
      EXPECT_EQ(r.total_score, total) << "round " << round << " hole " << hole + 1;
      int t = tally_of(r.strokes, par);
      if (t >= 0) ++tally[t];
      if (from_screen) {
        EXPECT_EQ(trimmed(r.message).rfind(message_start(t), 0), 0u)
            << "hole " << hole + 1 << " par " << par << " in " << r.strokes << ": " << r.message;
      }
    }
    const RoundSummary& sum = p.summaries[round];
    EXPECT_EQ(sum.par, 72);
    EXPECT_EQ(sum.score, total);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sum.tally[i], tally[i]) << "round " << round << " tally " << i;
  }
}

struct RoundCase {
  uint32_t seed;
  int hours, minutes, seconds;
};

class WholeRounds : public ::testing::TestWithParam<RoundCase> {};

TEST_P(WholeRounds, EveryCourseFromTheProfileToTheSummary) {
  const RoundCase& c = GetParam();
  AutoGame game({.seed = c.seed, .rounds = 3}, c.hours, c.minutes, c.seconds);
  ProgramEnd end = game.run();
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.message, "");
  EXPECT_EQ(game.player.fallback_keys, 0) << "the player understood every screen";
  EXPECT_EQ(game.player.courses, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(game.player.courses_played, (std::vector<int>{1, 2, 3}));
  check_game(game.player, 3, true);
  check_game(game.player, 3, false);
  EXPECT_EQ(game.console.screen().row_text(12, 27, 47), "Thank You For Playing");
}

INSTANTIATE_TEST_SUITE_P(Players, WholeRounds,
                         ::testing::Values(RoundCase{7, 9, 30, 0}, RoundCase{11, 23, 59, 58},
                                           RoundCase{2024, 0, 0, 1}),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

// A player pressing random keys among the right ones: over 200 rounds on the
// three courses the game never stops with an error and every hole ends.
TEST(Soak, RandomKeysNeverBreakTheGame) {
  constexpr int kRounds = 210;
  constexpr int kRoundsPerGame = 3;
  int64_t keys = 0, most_in_a_hole = 0, dialogs = 0;
  for (uint32_t seed = 1; seed <= kRounds / kRoundsPerGame; ++seed) {
    AutoGame game({.seed = seed, .rounds = kRoundsPerGame, .noise = 0.25, .stray_noise = 0.002},
                  static_cast<int>(seed % 24), static_cast<int>(seed * 7 % 60), static_cast<int>(seed * 13 % 60));
    ProgramEnd end;
    try {
      end = game.run();
    } catch (const AutoPlayer::Stuck& stuck) {
      FAIL() << "seed " << seed << ": " << stuck.what();
    }
    ASSERT_EQ(end.message.find("Illegal function call"), std::string::npos) << "seed " << seed << ": " << end.message;
    ASSERT_EQ(end.status, 0) << "seed " << seed;
    ASSERT_EQ(end.message, "") << "seed " << seed;
    SCOPED_TRACE("seed " + std::to_string(seed));
    check_game(game.player, kRoundsPerGame, false);
    if (HasFatalFailure()) return;
    keys += game.player.keys_pressed;
    dialogs += game.player.answered[static_cast<int>(Prompt::leave_dialog)];
    most_in_a_hole = std::max(most_in_a_hole, game.player.max_keys_in_a_hole);
  }
  // The random presses did reach the leave-game dialog along the way.
  EXPECT_GT(dialogs, 0);
  RecordProperty("keys_pressed", std::to_string(keys));
  RecordProperty("most_keys_in_a_hole", std::to_string(most_in_a_hole));
}

}  // namespace
}  // namespace golf_play
