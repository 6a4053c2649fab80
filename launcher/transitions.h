// The dissolve (cells of the picture copied to the screen in a stored
// order) and the wipe (lines copied from the bottom up).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "launcher/display.h"

using DissolveOrder = std::array<uint16_t, 8000>;

// False: not opened, table unchanged.
bool load_dissolve_order(const std::string& path, DissolveOrder& table);
// Copies the cells of table[first..last] from picture to the screen memory,
// paced; false when the display closed.
bool dissolve(Display& display, const uint8_t* picture, const DissolveOrder& table, int first,
              int last);
// False: display closed.
bool wipe_up(Display& display, const uint8_t* picture, int wait_ms);
