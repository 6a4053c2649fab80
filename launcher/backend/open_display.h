// The display this machine can show the launcher on.
#pragma once

#include <memory>
#include <string>

#include "launcher/display.h"

// The window when SDL has a real video driver (x11 or wayland); otherwise
// nullptr and why_not set to a one-line reason for the player.
std::unique_ptr<Display> open_display(std::string& why_not);
