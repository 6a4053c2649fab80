// The PC's keyboard as the BIOS reports it: a key press becomes a (scan
// code, character code) pair, as interrupt 16h function 00h hands it to a
// program. One table for every window of the disk.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/pc_key.h"
#include "platform/pc_keyboard.h"

namespace platform {

// The BIOS key for a press of the physical key `scancode` whose layout
// symbol is `keycode`, with the modifiers `mod` (SDL_Keymod bits) held.
// nullopt for keys the PC's BIOS passes no code for (modifiers alone,
// combinations it drops). The function and cursor keys follow the one PC
// keyboard of platform/pc_keyboard.h, as the terminal's keys do.
std::optional<PcKey> pc_key_for(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod);

// The scan code of the physical key among the keys that type characters
// (0 for any other key).
uint8_t scan_code_of_place(SDL_Scancode scancode);

// True when the key types a character of the player's layout (the window
// then takes the character from the text the desktop delivers with it).
bool types_character(const PcKey& key, Uint16 mod);

}  // namespace platform
