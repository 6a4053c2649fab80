// The launcher's screen in the terminal it was started from, for machines
// where no window can be opened (over SSH, without a desktop): the 320 x 200
// picture drawn by a terminal picture on the program's terminal session,
// keys turned into the PC's BIOS keys by the session's decoder.
#pragma once

#include <memory>
#include <string>

#include "launcher/display.h"

// The terminal display when standard input and output are a terminal that
// can be used; otherwise nullptr with the reason in why_not.
std::unique_ptr<Display> open_terminal_display(std::string& why_not);
