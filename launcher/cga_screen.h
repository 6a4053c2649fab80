// The CGA screen as the launcher sees it: 16 KB of memory in two banks
// (even lines from 0, odd lines from 0x2000, 80 bytes a line, four pixels a
// byte), the table of line starts, the mode and palette calls, and the blit.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "launcher/display.h"

constexpr int kPictureBufferBytes = 16392;  // 16384 + 8 spare zero bytes
using PictureBuffer = std::vector<uint8_t>;  // kPictureBufferBytes, zero-filled

constexpr int kScreenWidthPixels = 320;
constexpr int kScreenHeightLines = 200;
constexpr int kLineBytes = 80;
constexpr int kOddBankOffset = 0x2000;

// Start of each of the 200 lines in a picture or the screen memory.
extern std::array<uint16_t, 200> line_offset;
void build_screen_tables();

// The program's screen memory.
CgaMemory& screen_memory();

// 4: clear memory to 0 and tell the display; 3: tell the display.
void set_video_mode(Display& display, int mode);
void select_palette(Display& display, int palette);

// Copies width_bytes x height from source to destination (nullptr = screen
// memory), pixel-shifted for destination x not a multiple of 4. Refuses
// (copies nothing, returns false) a call that would read or write outside
// its two pictures.
bool blit(const uint8_t* source, uint8_t* destination, int sx, int sy, int dx, int dy,
          int width_bytes, int height);
