// The real machine behind the console: the curses terminal or the text
// window, the system clock and the SDL2 speaker (silent where no sound
// device opens).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "console/text_console.h"

struct RealPlatform {
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Speaker> speaker;
};

// Where the console is shown. automatic: the terminal when the program was
// started in one, else a window on the desktop.
enum class DisplayChoice { automatic, window, terminal };

// Takes over the terminal (and installs the signal handlers that give it
// back on every way out) or opens the window. Throws std::runtime_error
// with a one-line reason when the chosen display cannot be had.
// A window is titled window_title.
RealPlatform open_real_platform(DisplayChoice choice = DisplayChoice::automatic,
                                const std::string& window_title = "Sports Disk");

// The start of a text program: reads its command line (--help, --version,
// --window or --terminal, and --scale, added to the program's own options), then
// opens the display. Returns the status to end with now: after --help or
// --version, a wrong command line (2), or a display that cannot be had (1,
// with the reason on standard error); nullopt with platform ready.
std::optional<int> start_text_program(cli::Program program, int argc, const char* const* argv,
                                      RealPlatform& platform);
