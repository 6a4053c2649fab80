// The memory layout of the CGA four-colour screen, which every picture of
// the launcher shares: 200 lines of 80 bytes in two banks (even lines from
// offset 0, odd lines from 0x2000), four pixels a byte, leftmost pixel in the
// top two bits. The one place that says where a line starts and how large a
// picture is.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cga_picture.h"
#include "platform/screen_size.h"

namespace launcher {

constexpr int kScreenWidthPixels = platform::kGraphicsPixelsWide;
constexpr int kScreenHeightLines = platform::kGraphicsPixelsHigh;
constexpr int kLineBytes = platform::kCgaLineBytes;
constexpr int kOddBankOffset = platform::kCgaOddBankOffset;

// The bytes a picture shows: 80 byte columns of 200 lines.
constexpr int kPictureBytes = kLineBytes * kScreenHeightLines;
// The screen memory: both banks, with the hidden bytes behind each.
using platform::kCgaMemoryBytes;
// A picture buffer: the screen memory's layout and 8 spare zero bytes.
constexpr int kPictureBufferBytes = kCgaMemoryBytes + 8;

// Offset of the first byte of line y.
constexpr int line_address(int y) { return platform::cga_line_address(y); }

// The same for all 200 lines, worked out by the compiler.
inline constexpr std::array<uint16_t, kScreenHeightLines> line_offset = [] {
  std::array<uint16_t, kScreenHeightLines> table{};
  for (int y = 0; y < kScreenHeightLines; ++y) table[y] = static_cast<uint16_t>(line_address(y));
  return table;
}();

// The picture codes run down the byte columns: stream position p is line
// p % 200 of byte column p / 200. Its offset in a picture buffer:
constexpr int stream_offset(int position) {
  return line_address(position % kScreenHeightLines) + position / kScreenHeightLines;
}

}  // namespace launcher
