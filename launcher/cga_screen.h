// The CGA screen as the launcher sees it: its 16 KB of memory (laid out as
// screen_layout.h says), the mode and palette calls, and the blit.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "launcher/display.h"
#include "launcher/screen_layout.h"
#include "platform/cga_picture.h"
#include "platform/pc_palette.h"

namespace launcher {

using PictureBuffer = std::vector<uint8_t>;  // kPictureBufferBytes, zero-filled

// 4: clear the screen memory to 0 and tell the display; 3: tell the display.
void set_video_mode(Display& display, CgaMemory& screen, int mode);
void select_palette(Display& display, int palette);

// The four colours of mode 4 as numbers of the PC's sixteen, and as
// 0xRRGGBB (platform/cga_picture.h).
using platform::palette_pc_colours;
using platform::picture_colours;

// Copies width_bytes x height from source to destination (pictures or the
// screen memory, all laid out alike), pixel-shifted for destination x not a multiple of 4. Refuses
// (copies nothing, returns false) a call that would read or write outside
// its two pictures.
bool blit(const uint8_t* source, uint8_t* destination, int sx, int sy, int dx, int dy,
          int width_bytes, int height);

}  // namespace launcher
