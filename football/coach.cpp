#include "football/coach.h"

#include <initializer_list>
#include <utility>

#include "console/poison.h"

using namespace console;

namespace football {
namespace {

// One of the choices (plays or defenses), each with its weight out of the sum.
template <typename Choice>
Choice pick_weighted(RandomSource& random, std::initializer_list<std::pair<Choice, int>> weights) {
  int total = 0;
  for (const auto& w : weights) total += w.second;
  // With weights 50, 30 and 20 a draw of 0.75 gives n = 75; that is not below 50, so 25 is left,
  // which is below 30, and the second choice is taken.
  int n = static_cast<int>(random.next() * static_cast<float>(total));
  for (const auto& w : weights) {
    if (n < w.second) return w.first;
    n -= w.second;
  }
  // Reached only if n is not below the total; the first choice then stands in.
  return weights.begin()->first;
}

// Seen from the team with the ball: negative when it is behind.
int margin(const GameState& state) {
  return state.teams[state.offense].score - state.teams[1 - state.offense].score;
}

bool late(const GameState& state, int seconds) { return state.quarter >= 4 && state.clock_s <= seconds; }

// The last seconds of a half: a field goal now or never.
bool kick_before_the_gun(const GameState& state) {
  if (!field_goal_in_range(state) || 100 - state.ball_on > 40 || state.clock_s > 30) return false;
  if (state.quarter == 2) return true;
  // Three points must tie or win, so the lead has to be from -3 to 0.
  if (state.quarter == 4) return margin(state) >= -3 && margin(state) <= 0;
  return false;
}

Play fourth_down(const GameState& state, RandomSource& random, bool& go_for_it) {
  go_for_it = false;
  const int to_goal = 100 - state.ball_on;
  const int lead = margin(state);
  const bool in_range = field_goal_in_range(state);
  // The kicks it tries: a 52-yard kick at most (about 6 in 10), more only
  // when the game is about to be lost anyway.
  if (state.sudden_death && in_range && to_goal <= 35) return Play::field_goal;
  if (late(state, 300) && lead < 0) {
    // Behind late: a field goal only when it ties or wins, otherwise go for it.
    if (in_range && lead >= -3 && to_goal <= 38) return Play::field_goal;
    if (!late(state, 120) && state.ball_on < 30 && state.to_go > 5) return Play::punt;
    go_for_it = true;
    return Play::short_dive;
  }
  if (in_range && to_goal <= 33) {
    if (state.to_go <= 1 && to_goal <= 5 && random.next() < 0.5f) {
      go_for_it = true;
      return Play::short_dive;
    }
    return Play::field_goal;
  }
  if (state.to_go <= 1 && state.ball_on >= 40 && random.next() < 0.5f) {
    go_for_it = true;
    return Play::short_dive;
  }
  if (state.ball_on < 50) return Play::punt;
  if (state.to_go <= 3) {
    go_for_it = true;
    return Play::short_dive;
  }
  return in_range && to_goal <= 35 ? Play::field_goal : Play::punt;
}

}  // namespace

Play choose_play(const GameState& state, RandomSource& random) {
  if (kick_before_the_gun(state)) return Play::field_goal;
  if (state.down == 4) {
    bool go_for_it = false;
    const Play kick = fourth_down(state, random, go_for_it);
    if (!go_for_it) return kick;
  }
  const int lead = margin(state);
  const int to_go = state.to_go;
  // Any deficit counts in the last 60 seconds, but from 150 only one above 8 points: with 100
  // seconds left, 9 behind enters here and 7 behind does not.
  if ((late(state, 60) && lead < 0) || (late(state, 150) && lead < -8)) {
    if (to_go <= 3) return pick_weighted<Play>(random, {{Play::short_pass, 50}, {Play::off_tackle, 30}, {Play::long_pass, 20}});
    return pick_weighted<Play>(random, {{Play::long_pass, 55}, {Play::short_pass, 33}, {Play::razzle_dazzle, 12}});
  }
  if (late(state, 300) && lead > 0) {
    return pick_weighted<Play>(random, {{Play::short_dive, 40}, {Play::off_tackle, 40}, {Play::power_sweep, 20}});
  }
  if (to_go <= 2) {
    return pick_weighted<Play>(random, {{Play::short_dive, 40}, {Play::off_tackle, 35}, {Play::power_sweep, 10},
                         {Play::short_pass, 15}});
  }
  if (state.down == 1) {
    return pick_weighted<Play>(random, {{Play::short_dive, 15}, {Play::power_sweep, 20}, {Play::off_tackle, 20},
                         {Play::flair_pass, 15}, {Play::short_pass, 20}, {Play::long_pass, 10}});
  }
  if (to_go <= 6) {
    return pick_weighted<Play>(random, {{Play::short_dive, 10}, {Play::power_sweep, 20}, {Play::off_tackle, 20},
                         {Play::flair_pass, 20}, {Play::short_pass, 25}, {Play::long_pass, 5}});
  }
  return pick_weighted<Play>(random, {{Play::power_sweep, 15}, {Play::off_tackle, 10}, {Play::flair_pass, 20},
                       {Play::short_pass, 35}, {Play::long_pass, 20}});
}

namespace {

// What the offense has been calling: the last calls weighed by how recent
// they are, the newest most.
struct Tendency {
  int runs = 0, passes = 0, long_passes = 0;
};

Tendency read_tendency(const CallMemory& calls) {
  Tendency t;
  for (int k = 0; k < kRememberedCalls; ++k) {
    const int call = calls[static_cast<size_t>(k)];
    if (call == 0) continue;
    const int weight = kRememberedCalls - k;
    const Play play = static_cast<Play>(call);
    if (is_run(play)) t.runs += weight;
    if (is_pass(play)) t.passes += weight;
    if (play == Play::long_pass) t.long_passes += weight;
  }
  return t;
}

// How much each weighed call of a leaning the offense shows moves the
// defense toward the one that stops it. An offense that mixes its calls
// shows no leaning and meets the situational defense alone.
constexpr int kLeaningPull = 8;

}  // namespace

Defense choose_defense(const GameState& state, RandomSource& random) {
  const bool kicking_likely = state.down == 4 && state.to_go > 3 && !(late(state, 300) && margin(state) < 0);
  if (kicking_likely) {
    return pick_weighted<Defense>(random, {{Defense::special_teams, 70}, {Defense::all_round, 30}});
  }
  // The defense the down and distance call for, out of 100.
  int run = 20, pass = 25, blitz = 15, all_round = 40;
  if (state.to_go <= 2) {
    run = 60, pass = 0, blitz = 15, all_round = 25;
  } else if (state.to_go >= 8 && state.down > 1) {
    run = 0, pass = 45, blitz = 25, all_round = 30;
  }
  // Then what the offense keeps calling: a run-heavy offense meets the run
  // defense, a pass-heavy one the pass defense, and a team that throws deep
  // over and over the blitz as well.
  const Tendency t = read_tendency(state.teams[static_cast<size_t>(state.offense)].last_calls);
  const int leaning = t.runs - t.passes;
  if (leaning > 0) run += kLeaningPull * leaning;
  if (leaning < 0) pass += kLeaningPull * -leaning;
  const int deep = t.long_passes - (t.passes - t.long_passes) - t.runs;
  if (deep > 0) blitz += kLeaningPull * deep / 2;
  return pick_weighted<Defense>(random, {{Defense::run, run}, {Defense::pass, pass}, {Defense::blitz, blitz},
                                         {Defense::all_round, all_round}});
}

bool choose_onside(const GameState& state) {
  // Counted from state.kicker, where margin would count from state.offense.
  const int kicker_lead = state.teams[state.kicker].score - state.teams[1 - state.kicker].score;
  return state.quarter >= 4 && !state.sudden_death && state.clock_s <= 300 && kicker_lead < 0;
}

}  // namespace football
