// The launcher's display on the display a host lends it.
#pragma once

#include <memory>

#include "launcher/display.h"

namespace platform {
class HostDisplay;
}

namespace launcher {

// The window's or the terminal's display for the launcher, borrowing what
// the host holds.
std::unique_ptr<Display> borrow_display(platform::HostDisplay& host);

}  // namespace launcher
