// The launcher's screen in the terminal it was started from, for machines
// where no window can be opened (over SSH, without a desktop): the 320 x 200
// picture drawn with quadrant blocks through ncursesw, keys read raw from
// the terminal and turned into the PC's BIOS keys.
#pragma once

#include <memory>
#include <string>

#include "launcher/display.h"

// The terminal display when standard output is a terminal ncurses knows;
// otherwise nullptr with the reason in why_not ("standard output is not a
// terminal").
std::unique_ptr<Display> open_terminal_display(std::string& why_not);
