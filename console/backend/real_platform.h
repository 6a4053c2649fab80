// The real machine behind the console: the curses terminal, the system clock
// and the SDL2 speaker (silent where no sound device opens).
#pragma once

#include <memory>

#include "console/text_console.h"

struct RealPlatform {
  std::unique_ptr<Terminal> terminal;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Speaker> speaker;
};

// Takes over the terminal (and installs the signal handlers that give it back
// on every way out). Throws std::runtime_error when standard input/output is
// not a terminal.
RealPlatform open_real_platform();
