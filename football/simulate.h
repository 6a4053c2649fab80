// A whole game of the computer coach against itself, on the rules alone,
// with no screen: for the balance measurements and the scenario tests.
#pragma once

#include <functional>

#include "football/rules.h"

namespace football {

using PlayWatcher = std::function<void(const GameState& before, const PlayResult& result, Defense defense)>;

// Plays from the state's phase to the end of the game; `watch` sees every
// play from scrimmage and every kick.
void simulate_game(GameState& state, console::RandomSource& random, const PlayWatcher& watch = {});

}  // namespace football
