// The launcher on the host it is lent (platform/host.h): the screen memory
// shown as the host's picture, the host's clock, and the host's one stream
// of events as the BIOS keyboard buffer and the menu's clicks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "launcher/display.h"
#include "platform/cga_picture.h"
#include "platform/host.h"
#include "platform/screen_size.h"

namespace launcher {

constexpr int kCgaWidthPixels = platform::kGraphicsPixelsWide;
constexpr int kCgaHeightLines = platform::kGraphicsPixelsHigh;

using platform::cga_colours;
using platform::cga_to_pixels;

// The launcher's display on the host: the host stays when the display goes.
std::unique_ptr<Display> borrow_host_display(platform::Host& host);

}  // namespace launcher
