#include "launcher/backend/open_display.h"

#include <cstdio>

#if SPORTS_HAVE_SDL
#include "launcher/backend/sdl_display.h"
#include "platform/window/window.h"
#endif
#include "launcher/terminal/terminal_display.h"

std::unique_ptr<Display> open_display(std::string& why_not, std::string& shown_in) {
#if SPORTS_HAVE_SDL
  shown_in = "window";
  if (auto window = open_sdl_window(why_not)) return window;
  // A desktop was named but could not be reached: say so before the
  // terminal takes over, or the player never learns why there is no window.
  if (desktop_address_set()) std::fprintf(stderr, "launcher: %s; drawing in the terminal\n", why_not.c_str());
#else
  why_not = "this build has no window (SDL2 was left out)";
#endif
  // No desktop (over SSH, a console): the terminal we were started from.
  std::string terminal_why_not;
  shown_in = "terminal";
  if (auto terminal = open_terminal_display(terminal_why_not)) return terminal;
  why_not += ", and " + terminal_why_not;
  return nullptr;
}

bool choose_window_scale(const std::string& name) {
#if SPORTS_HAVE_SDL
  const auto mode = parse_scale_mode(name);
  if (!mode) return false;
  set_window_scale(*mode);
  return true;
#else
  return name == "fit" || name == "integer";
#endif
}
