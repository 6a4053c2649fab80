#include "launcher/backend/open_display.h"

#if SPORTS_HAVE_SDL
#include "launcher/backend/sdl_display.h"
#endif
#include "launcher/terminal/terminal_display.h"

std::unique_ptr<Display> open_display(std::string& why_not) {
#if SPORTS_HAVE_SDL
  if (auto window = open_sdl_window(why_not)) return window;
#else
  why_not = "this build has no window (SDL2 was left out)";
#endif
  // No desktop (over SSH, a console): the terminal we were started from.
  std::string terminal_why_not;
  if (auto terminal = open_terminal_display(terminal_why_not)) return terminal;
  why_not += ", and " + terminal_why_not;
  return nullptr;
}
