/*
 * Picks the computer's calls from the game state, kicks mostly by fixed rules and the other calls
 * by weighted chance. choose_play tests its cases in turn and the first that fits decides, so
 * their order matters. On fourth down it asks fourth_down, and goes on to the ordinary lists only
 * when that sets go_for_it. The state is only read here; the caller runs the play.
 */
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

// When go_for_it comes back true, the play returned is only a filler: choose_play drops it and
// draws from its own lists.
Play fourth_down(const GameState& state, RandomSource& random, bool& go_for_it) {
  go_for_it = false;
  const int to_goal = 100 - state.ball_on;
  const int lead = margin(state);
  const bool in_range = field_goal_in_range(state);
  if (state.sudden_death && in_range && to_goal <= 40) return Play::field_goal;
  if (late(state, 300) && lead < 0) {
    // Behind late: a field goal only when it ties or wins, otherwise go for it.
    if (in_range && lead >= -3 && to_goal <= 40) return Play::field_goal;
    // With more than 120 seconds left, a long fourth down near its own goal is still punted; after
    // that the team goes for it from anywhere.
    if (!late(state, 120) && state.ball_on < 30 && state.to_go > 5) return Play::punt;
    go_for_it = true;
    return Play::short_dive;
  }
  if (in_range && to_goal <= 37) {
    // The draw stands last, so a random number is used up only when the distances allow the
    // gamble.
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
  // Here to_go is above 3 and the ball at midfield or beyond: a goal in range is still tried from
  // 38 to 45 yards, and from 46 to 50 the team punts.
  return in_range && to_goal <= 45 ? Play::field_goal : Play::punt;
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

Defense choose_defense(const GameState& state, RandomSource& random) {
  // Matches fourth_down: a side behind in the last 300 seconds often goes for it, so its fourth
  // down is met like any other.
  const bool kicking_likely = state.down == 4 && state.to_go > 3 && !(late(state, 300) && margin(state) < 0);
  if (kicking_likely) {
    return pick_weighted<Defense>(random, {{Defense::special_teams, 70}, {Defense::all_round, 30}});
  }
  if (state.to_go <= 2) {
    return pick_weighted<Defense>(random, {{Defense::run, 60}, {Defense::all_round, 25}, {Defense::blitz, 15}});
  }
  // The test on down keeps a first and 10 out of this list, while a second and 10 gets it.
  if (state.to_go >= 8 && state.down > 1) {
    return pick_weighted<Defense>(random, {{Defense::pass, 45}, {Defense::blitz, 25}, {Defense::all_round, 30}});
  }
  return pick_weighted<Defense>(random, {{Defense::all_round, 40}, {Defense::run, 20}, {Defense::pass, 25},
                               {Defense::blitz, 15}});
}

bool choose_onside(const GameState& state) {
  // Counted from state.kicker, where margin would count from state.offense.
  const int kicker_lead = state.teams[state.kicker].score - state.teams[1 - state.kicker].score;
  return state.quarter >= 4 && !state.sudden_death && state.clock_s <= 300 && kicker_lead < 0;
}

}  // namespace football
