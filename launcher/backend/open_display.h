// The launcher's display on the display a host lends it.
#pragma once

#include <memory>

#include "launcher/display.h"

class HostDisplay;

// The window's or the terminal's display for the launcher, borrowing what
// the host holds.
std::unique_ptr<Display> borrow_display(HostDisplay& host);
