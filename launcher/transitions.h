// The dissolve (cells of the picture copied to the screen in a stored
// order) and the wipe (lines copied from the bottom up).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "launcher/display.h"

namespace launcher {

using DissolveOrder = std::array<uint16_t, 8000>;

// The 4.77 MHz machine took about this long per cell of the dissolve; the
// dissolve is paced to it so it is seen as a dissolve on any machine.
constexpr int64_t kDissolveCellUs = 40;
// Cells copied between two waits of the dissolve.
constexpr int kDissolveBatchCells = 40;

// False: not opened (or not a plain file), table unchanged.
bool load_dissolve_order(const std::string& path, DissolveOrder& table);
// Copies the cells of table[first..last] from picture to the screen memory,
// paced; false when the display closed.
bool dissolve(Display& display, CgaMemory& screen, const uint8_t* picture, const DissolveOrder& table,
              int first, int last);
// The picture's lines copied to the screen memory from the bottom up,
// paced. False: display closed.
bool wipe_up(Display& display, CgaMemory& screen, const uint8_t* picture, int wait_ms);

}  // namespace launcher
