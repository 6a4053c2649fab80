// A whole game of the computer coach against itself, on the rules alone,
// with no screen: for the balance measurements and the scenario tests.
#pragma once

#include <array>
#include <functional>

#include "football/rules.h"

namespace football {

using PlayWatcher = std::function<void(const GameState& before, const PlayResult& result, Defense defense)>;
// Who calls a team's plays: the computer coach when empty.
using PlayCaller = std::function<Play(const GameState& state, console::RandomSource& random)>;

// Plays from the state's phase to the end of the game; `watch` sees every
// play from scrimmage and every kick. The defenses are always the coach's.
void simulate_game(GameState& state, console::RandomSource& random, const PlayWatcher& watch = {},
                   const std::array<PlayCaller, 2>& callers = {});

// A caller of one play on every down, but for the kicks the coach would
// choose on fourth down (a punt, a field goal).
PlayCaller one_play_caller(Play play);

}  // namespace football
