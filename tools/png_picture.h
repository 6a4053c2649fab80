// 320 x 200 PNGs in the four palette-1 colours, to and from picture buffers
// in the screen layout.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"

namespace tools {

// The RGB of colours 0-3 in palette 1: black, light cyan, light magenta, white.
inline constexpr std::array<uint32_t, 4> kPaletteRgb = launcher::picture_colours(1);

// Reads any PNG (palette, grey, RGB, with or without alpha, 1-16 bits) and
// maps each pixel's RGB to a colour. nullopt with error set when the file
// cannot be read, is not 320 x 200, holds a colour that is not one of the
// four (the first such pixel named), has pixels whose palette index has no
// colour (counted), or has a chunk too large for any picture (above 1 MB,
// refused before it is read).
std::optional<std::vector<uint8_t>> read_picture_png(const std::string& path, std::string& error);
// The same from bytes in memory.
std::optional<std::vector<uint8_t>> read_picture_png_bytes(const uint8_t* data, size_t size,
                                                           std::string& error);

// The picture as the bytes of a 2-bit palette PNG; nullopt with error set on failure.
std::optional<std::vector<uint8_t>> picture_png_bytes(const uint8_t* picture, std::string& error);

// Writes the picture as a 2-bit palette PNG; false with error set on failure.
bool write_picture_png(const std::string& path, const uint8_t* picture, std::string& error);

}  // namespace tools
