#include "platform/web/page.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

// clang-format off
EM_JS(void, page_program_ended, (int status), {
  if (Module.onExit) Module.onExit(status);
});
// clang-format on

void tell_page_program_ended(int status) {
  std::fflush(nullptr);
  // The canvas, the page's audio and their handlers are let go.
  SDL_Quit();
  page_program_ended(status);
}
