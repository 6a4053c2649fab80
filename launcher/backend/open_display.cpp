/*
 * Chooses the launcher's display at run time: the host's window if there is one, else its
 * terminal.
 */
#include "launcher/backend/open_display.h"

#include "launcher/terminal/terminal_display.h"
#include "platform/host/host.h"
#if SPORTS_HAVE_SDL
#include "launcher/backend/sdl_display.h"
#include "platform/window/window.h"
#endif

using namespace platform;

namespace launcher {

std::unique_ptr<Display> borrow_display(HostDisplay& host) {
#if SPORTS_HAVE_SDL
  if (PcWindow* window = host.window()) {
    window->set_program_keys(host.program_keys());
    return borrow_sdl_window(*window);
  }
#endif
  // Without a window the host must hold a terminal, since this pointer is dereferenced.
  return borrow_terminal_display(*host.terminal());
}

}  // namespace launcher
