// The launcher's screen in the terminal it was started from, for machines
// where no window can be opened (over SSH, without a desktop): the 320 x 200
// picture drawn by a terminal picture on the program's terminal session,
// keys turned into the PC's BIOS keys by the session's decoder.
#pragma once

#include <memory>
#include <string>

#include "launcher/display.h"

namespace platform {
class TerminalSession;
}

namespace launcher {

// The launcher's display on a terminal session it borrows: the session goes
// on when the display goes.
std::unique_ptr<Display> borrow_terminal_display(platform::TerminalSession& session);

}  // namespace launcher
