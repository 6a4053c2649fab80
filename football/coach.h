// The computer coach: the play it calls on offense, the defense it calls
// against the other side, and its choice of kickoff, from the down, the
// distance, the field position, the score and the clock.
#pragma once

#include "football/rules.h"

namespace football {

// The play of the team with the ball. Never a field goal out of range.
Play choose_play(const GameState& state, console::RandomSource& random);
// The defense of the team without the ball.
Defense choose_defense(const GameState& state, console::RandomSource& random);
// True when the kicking team tries the on-side kick: behind late in the game.
bool choose_onside(const GameState& state);

}  // namespace football
