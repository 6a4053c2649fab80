// The disk's own messages on the PC's text screen (what the Sound row
// says): wrapped onto as many rows as they need, centred.
#pragma once

#include <string>
#include <vector>

#include "console/text_console.h"

namespace disk {

// The text in lines of at most `width` characters, broken at spaces; a
// word longer than a line (a long path) is broken where the line ends.
std::vector<std::string> wrap_message(const std::string& text, int width);

// Clears the screen and shows the text, each line centred, the lines
// around the middle row.
void show_message(console::TextConsole& console, const std::string& text);

}  // namespace disk
