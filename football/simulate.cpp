/*
 * Plays a game phase by phase: on each turn of the loop the rules change the state in place, with
 * the coach or a given caller choosing the play, and the watcher then gets the situation before a
 * play or kick together with its result.
 */
#include "football/simulate.h"

#include "football/coach.h"

#include "console/poison.h"

using namespace console;

namespace football {

PlayCaller one_play_caller(Play play) {
  return [play](const GameState& state, RandomSource& random) {
    const Play coach = choose_play(state, random);
    return coach == Play::punt || coach == Play::field_goal ? coach : play;
  };
}

void simulate_game(GameState& state, RandomSource& random, const PlayWatcher& watch,
                   const std::array<PlayCaller, 2>& callers) {
  while (state.phase != Phase::game_over) {
    // Copied first, because the rules calls below overwrite state.
    const GameState before = state;
    PlayResult result;
    // Kicks choose no defense, so the watcher gets this value with them.
    Defense defense = Defense::all_round;
    switch (state.phase) {
      case Phase::coin_toss:
        coin_toss(state, random);
        continue;
      case Phase::kickoff:
        result = kick_off(state, choose_onside(state), random);
        break;
      case Phase::free_kick:
        result = free_kick(state, random);
        break;
      case Phase::scrimmage: {
        defense = choose_defense(state, random);
        const PlayCaller& caller = callers[static_cast<size_t>(state.offense)];
        // An empty std::function throws when called, hence the test.
        const Play play = caller ? caller(state, random) : choose_play(state, random);
        result = run_play(state, play, defense, random);
        break;
      }
      case Phase::quarter_over:
        start_next_quarter(state);
        continue;
      case Phase::game_over:
        return;
    }
    if (watch) watch(before, result, defense);
  }
}

}  // namespace football
