// The PC's keyboard as the BIOS reports it: a key press on the US layout
// becomes a (scan code, character code) pair, as interrupt 16h function 00h
// hands it to a program.
#pragma once

#include <SDL.h>

#include <optional>

#include "launcher/display.h"

// The BIOS key for a press of the physical key `scancode` whose layout
// symbol is `keycode`, with the modifiers `mod` (SDL_Keymod bits) held.
// nullopt for keys the PC's BIOS passes no code for (modifiers alone,
// F11/F12, combinations it drops).
std::optional<BiosKey> pc_key_for(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod);
