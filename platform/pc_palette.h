// The sixteen colours of the PC's colour display, as 0xRRGGBB: the CGA's
// RGBI with the brown that its monitor made of dark yellow.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr std::array<uint32_t, 16> kPcColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A PC colour as an opaque 0xAARRGGBB pixel.
constexpr uint32_t pc_pixel(int colour) { return 0xFF000000u | kPcColours[colour & 15]; }

}  // namespace platform
