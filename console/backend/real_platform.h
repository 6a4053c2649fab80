// The real machine behind the console: the curses terminal or the text
// window, the system clock and the SDL2 speaker (silent where no sound
// device opens).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "console/text_console.h"

struct RealPlatform {
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Speaker> speaker;
};

// Where the console is shown. automatic: the terminal when the program was
// started in one, else a window on the desktop.
enum class DisplayChoice { automatic, window, terminal };

// --window and --terminal, the options that choose the display; nullopt
// for any other argument.
std::optional<DisplayChoice> display_option(std::string_view arg);

// Takes over the terminal (and installs the signal handlers that give it
// back on every way out) or opens the window. Throws std::runtime_error
// with a one-line reason when the chosen display cannot be had.
RealPlatform open_real_platform(DisplayChoice choice = DisplayChoice::automatic);
