// The real machine behind the console: the curses terminal or the text
// window, the system clock and the SDL2 speaker (silent where no sound
// device opens).
#pragma once

#include <memory>
#include <optional>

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
RealPlatform open_real_platform(DisplayChoice choice = DisplayChoice::automatic);

// The start of a text program: reads its command line (--help, --version,
// and --window or --terminal, added to the program's own options), then
// opens the display. Returns the status to end with now: after --help or
// --version, a wrong command line (2), or a display that cannot be had (1,
// with the reason on standard error); nullopt with platform ready, and the
// program's own options in *parsed when asked for.
std::optional<int> start_text_program(cli::Program program, int argc, const char* const* argv,
                                      RealPlatform& platform, cli::Parsed* parsed = nullptr);
