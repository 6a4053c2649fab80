// The balance of the football game: many games of the computer coach
// against itself on the rules alone, and the odds of each play against each
// defense measured from midfield, and a caller of one play on every down
// against the coach's defense. Prints the figures bench/README.md keeps.
//   football_balance [GAMES]   (10000 when not given)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "football/rules.h"
#include "football/simulate.h"

using namespace console;
using namespace football;
using console::RandomSource;

namespace {

// Counts summed over the games of the first run, both teams together, so a figure per game divides
// by games and a figure per team by twice that.
struct Tally {
  long games = 0, points = 0, plays = 0, touchdowns = 0, field_goals = 0, safeties = 0, turnovers = 0, punts = 0,
       overtimes = 0, ties = 0, penalties = 0, onside = 0, onside_kept = 0;
  long blowouts = 0;  // games won by 30 points or more
  // How many final team scores fell on each value, two entries a game. The last slot holds 79 and
  // everything above it.
  std::array<long, 80> score_counts{};
  // Field goals tried and made by the kick's length: below 40, 40-49, 50-54, 55 and over.
  std::array<long, 4> kicks_tried{}, kicks_made{};
};

// Index into kicks_tried and kicks_made for a kick's length. Each upper limit belongs to the next
// band: 49 gives 1, 50 and 54 give 2, 55 gives 3.
size_t kick_band(int kick_distance) {
  if (kick_distance < 40) return 0;
  if (kick_distance < 50) return 1;
  return kick_distance < 55 ? 2 : 3;
}

// Draws of one play against one defense. The outcomes overlap: a fumble behind the line counts
// under both losses and fumbles.
struct PlayTally {
  long n = 0, yards = 0, losses = 0, fumbles = 0, interceptions = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 10000;
  const auto start = std::chrono::steady_clock::now();
  Tally t;
  RandomSource random;
  for (int g = 0; g < games; ++g) {
    // The seed depends on the game's number alone, so a run repeats exactly. It is kept to 16
    // bits; 7 is odd, so seeds start to repeat only after 65536 games.
    random.seed(static_cast<uint16_t>(g * 7 + 1));
    const std::array<Level, 4> levels = {Level::against_run, Level::against_pass, Level::special_teams, Level::average};
    // The first index turns every game and the second every four, so 16 games in a row meet all 16
    // pairs of levels. Game 6 gives special_teams to HOME and against_pass to VISITORS.
    GameState state = new_game({"HOME", "VISITORS"}, {levels[g % 4], levels[(g / 4) % 4]}, {true, true});
    simulate_game(state, random, [&t](const GameState& before, const PlayResult& r, Defense) {
      // The phase is the one before the play. Only scrimmage plays enter these four counts, so a
      // fumble in another phase adds nothing to turnovers; the kick counts below look at the
      // outcome alone.
      if (before.phase == Phase::scrimmage) {
        ++t.plays;
        if (r.outcome == Outcome::fumble || r.outcome == Outcome::interception) ++t.turnovers;
        if (r.outcome == Outcome::punt) ++t.punts;
        if (r.outcome == Outcome::penalty) ++t.penalties;
      }
      if (r.outcome == Outcome::field_goal_good || r.outcome == Outcome::field_goal_missed ||
          r.outcome == Outcome::field_goal_blocked) {
        ++t.kicks_tried[kick_band(r.kick_distance)];
        if (r.outcome == Outcome::field_goal_good) ++t.kicks_made[kick_band(r.kick_distance)];
      }
      if (r.outcome == Outcome::onside_recovered || r.outcome == Outcome::onside_lost) ++t.onside;
      if (r.outcome == Outcome::onside_recovered) ++t.onside_kept;
    });
    ++t.games;
    for (const Team& team : state.teams) {
      t.points += team.score;
      t.touchdowns += team.stats.touchdowns;
      t.field_goals += team.stats.field_goals;
      t.safeties += team.stats.safeties;
      // Capped so that a score of 80 or more stays inside the array.
      ++t.score_counts[static_cast<size_t>(std::min(team.score, 79))];
    }
    // Read from the finished state, so this counts games whose last quarter was overtime, whether
    // or not they were decided there.
    if (state.quarter == kOvertime) ++t.overtimes;
    if (leader(state) < 0) ++t.ties;
    if (std::abs(state.teams[0].score - state.teams[1].score) >= 30) ++t.blowouts;
  }
  // Taken before the two later tables run, so the printed time covers the first set of games only.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double n = static_cast<double>(t.games);
  std::printf("games                      %ld (%.2f s)\n", t.games, seconds);
  std::printf("points per team per game   %.1f\n", static_cast<double>(t.points) / (2 * n));
  std::printf("plays per game             %.1f\n", static_cast<double>(t.plays) / n);
  std::printf("touchdowns per game        %.2f\n", static_cast<double>(t.touchdowns) / n);
  std::printf("field goals per game       %.2f\n", static_cast<double>(t.field_goals) / n);
  std::printf("safeties per game          %.3f\n", static_cast<double>(t.safeties) / n);
  std::printf("turnovers per game         %.2f\n", static_cast<double>(t.turnovers) / n);
  std::printf("punts per game             %.2f\n", static_cast<double>(t.punts) / n);
  std::printf("penalties per game         %.2f\n", static_cast<double>(t.penalties) / n);
  // In the order of the indexes kick_band returns.
  const char* bands[] = {"under 40", "40-49", "50-54", "55+"};
  std::printf("field goals made / tried  ");
  // The percentage is the share made and the last number the tries per game. A band without a try
  // prints 0% instead of dividing by zero.
  for (size_t k = 0; k < 4; ++k)
    std::printf(" %s: %.0f%% of %.2f", bands[k],
                t.kicks_tried[k] ? 100.0 * static_cast<double>(t.kicks_made[k]) / static_cast<double>(t.kicks_tried[k]) : 0.0,
                static_cast<double>(t.kicks_tried[k]) / n);
  std::printf(" a game\n");
  std::printf("on-side kicks per game     %.2f (kept %.0f%%)\n", static_cast<double>(t.onside) / n,
              t.onside ? 100.0 * static_cast<double>(t.onside_kept) / static_cast<double>(t.onside) : 0.0);
  std::printf("games to overtime          %.1f%%\n", 100.0 * static_cast<double>(t.overtimes) / n);
  std::printf("games ending tied          %.2f%%\n", 100.0 * static_cast<double>(t.ties) / n);
  std::printf("games won by 30 or more    %.1f%%\n", 100.0 * static_cast<double>(t.blowouts) / n);
  long shutouts = t.score_counts[0];
  long over_40 = 0;
  // Starts at 41, so a score of exactly 40 is left out; the slot for 79 and above is included.
  for (size_t s = 41; s < t.score_counts.size(); ++s) over_40 += t.score_counts[s];
  std::printf("team scores of 0           %.1f%%\n", 100.0 * static_cast<double>(shutouts) / (2 * n));
  std::printf("team scores over 40        %.1f%%\n", 100.0 * static_cast<double>(over_40) / (2 * n));

  // Each play against each defense, 1st and 10 from midfield, average level.
  constexpr int kDraws = 20000;
  std::printf("\nplay from midfield, %d draws each: mean gain / loss %% / fumble %% / interception %%\n", kDraws);
  std::printf("%-14s", "");
  for (int d = 1; d <= kDefenseCount; ++d) std::printf(" %-24s", std::string(defense_name(static_cast<Defense>(d))).c_str());
  std::printf("\n");
  // A fixed seed makes this table independent of the number of games asked for. One sequence runs
  // through all the cells, so changing the draws of one cell changes those after it.
  random.seed(4242);
  for (int p = 1; p <= 7; ++p) {
    const Play play = static_cast<Play>(p);
    std::printf("%-14s", std::string(play_name(play)).c_str());
    for (int d = 1; d <= kDefenseCount; ++d) {
      PlayTally pt;
      for (int i = 0; i < kDraws; ++i) {
        const PlayDraw draw = draw_play(play, static_cast<Defense>(d), Level::average, random);
        ++pt.n;
        // An interception counts as no gain and, below, as no loss, yet stays among the draws the
        // mean divides by. Draws of 6, -2 and an interception give a mean of 4/3 and one loss.
        pt.yards += draw.outcome == Outcome::interception ? 0 : draw.yards;
        if (draw.outcome != Outcome::interception && draw.yards < 0) ++pt.losses;
        if (draw.outcome == Outcome::fumble) ++pt.fumbles;
        if (draw.outcome == Outcome::interception) ++pt.interceptions;
      }
      const double m = static_cast<double>(pt.n);
      std::printf(" %5.1f %4.1f %4.1f %4.1f      ", static_cast<double>(pt.yards) / m,
                  100.0 * static_cast<double>(pt.losses) / m, 100.0 * static_cast<double>(pt.fumbles) / m,
                  100.0 * static_cast<double>(pt.interceptions) / m);
    }
    std::printf("\n");
  }

  // One play called on every down (the coach's kicks on fourth down) against
  // the coach, which reads the caller's tendencies; the coach calling its own
  // mix for comparison. The caller takes each side in turn.
  const int caller_games = std::max(1, games / 5);
  std::printf("\none play on every down against the coach, %d games each: points for / against, total yards, won %%\n",
              caller_games);
  // Row 0 installs no caller and is the coach's own mix; rows 1 to 7 are the plays of that value.
  for (int p = 0; p <= 7; ++p) {
    long points_for = 0, points_against = 0, yards = 0, won = 0;
    for (int g = 0; g < caller_games; ++g) {
      // Each row starts its games from the same seeds and levels, so rows differ by the play
      // called and not by a different set of games.
      random.seed(static_cast<uint16_t>(g * 11 + 3));
      const std::array<Level, 4> levels = {Level::against_run, Level::against_pass, Level::special_teams,
                                           Level::average};
      GameState state = new_game({"HOME", "VISITORS"}, {levels[g % 4], levels[(g / 4) % 4]}, {true, true});
      const size_t caller = static_cast<size_t>(g % 2);
      // An empty entry leaves that side to the coach, so at most one side is replaced.
      std::array<PlayCaller, 2> callers{};
      if (p > 0) callers[caller] = one_play_caller(static_cast<Play>(p));
      simulate_game(state, random, {}, callers);
      const Team& us = state.teams[caller];
      const Team& them = state.teams[1 - caller];
      points_for += us.score;
      points_against += them.score;
      yards += us.stats.rushing_yards + us.stats.passing_yards;
      // A tie is not a win but stays in the divisor, so even equal sides can show less than 50%.
      if (us.score > them.score) ++won;
    }
    const double m = static_cast<double>(caller_games);
    // The temporary string lives until printf returns, so its characters are still valid when they
    // are printed.
    std::printf("%-14s %5.1f %5.1f %6.1f %5.1f\n", p == 0 ? "(the coach)" : std::string(play_name(static_cast<Play>(p))).c_str(),
                static_cast<double>(points_for) / m, static_cast<double>(points_against) / m,
                static_cast<double>(yards) / m, 100.0 * static_cast<double>(won) / m);
  }
  return 0;
}
