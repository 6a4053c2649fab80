// The console's screen on the display a host lends: the terminal session's
// or the window's. Each build links the one that fits the displays it has
// (text_display.cpp: both; text_display_window.cpp: the window alone).
#pragma once

#include <memory>

#include "console/backend/text_program.h"

namespace console {

// nullptr when the host has no display a console can be shown on.
std::unique_ptr<Terminal> borrow_text_display(TextMachine& machine);

}  // namespace console
