// The launcher's window: the CGA screen memory shown in the disk's window
// at the 4:3 aspect of a PC monitor, the keyboard turned into BIOS keys.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "launcher/display.h"
#include "platform/screen_size.h"

namespace platform {
class PcWindow;
}

namespace launcher {

constexpr int kCgaWidthPixels = platform::kGraphicsPixelsWide;
constexpr int kCgaHeightLines = platform::kGraphicsPixelsHigh;

// Mode 4's four colours (0xAARRGGBB) for palette 0 or 1, intensity on;
// colour 0 is the black background.
std::array<uint32_t, 4> cga_colours(int palette);

// Converts the 320 x 200 picture held in the CGA memory layout to pixels,
// `pitch_pixels` apart from line to line.
void cga_to_pixels(const CgaMemory& memory, const std::array<uint32_t, 4>& colours,
                   uint32_t* pixels, int pitch_pixels);

// The launcher's display on a window it borrows: the window stays when the
// display goes.
std::unique_ptr<Display> borrow_sdl_window(platform::PcWindow& window);

}  // namespace launcher
