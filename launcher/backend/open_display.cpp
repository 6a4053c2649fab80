#include "launcher/backend/open_display.h"

#include "launcher/backend/sdl_display.h"

std::unique_ptr<Display> open_display(std::string& why_not) {
  if (auto window = open_sdl_window(why_not)) return window;
  return nullptr;
}
