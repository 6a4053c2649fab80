/*
 * Plays a game out from whatever phase the state is in, letting the phase choose the next step
 * until it becomes game_over.
 */
#include "football/simulate.h"

#include "football/coach.h"

#include "console/poison.h"

using namespace console;

namespace football {

void simulate_game(GameState& state, RandomSource& random, const PlayWatcher& watch) {
  while (state.phase != Phase::game_over) {
    // The rules functions change state in place, so the watcher needs this copy to see the
    // situation the play started from.
    const GameState before = state;
    PlayResult result;
    Defense defense = Defense::all_round;
    switch (state.phase) {
      case Phase::coin_toss:
        coin_toss(state, random);
        // A toss or a change of quarter yields no PlayResult, so continue skips the watcher.
        continue;
      case Phase::kickoff:
        result = kick_off(state, choose_onside(state), random);
        break;
      case Phase::free_kick:
        result = free_kick(state, random);
        break;
      case Phase::scrimmage: {
        defense = choose_defense(state, random);
        const Play play = choose_play(state, random);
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
