// The launcher on the host's window, the only display of a build without a
// terminal (the browser tab's).
#include "launcher/backend/open_display.h"

#include "launcher/backend/sdl_display.h"
#include "platform/host/host.h"
#include "platform/window/window.h"

using namespace platform;

namespace launcher {

std::unique_ptr<Display> borrow_display(HostDisplay& host) {
  host.window()->set_program_keys(host.program_keys());
  return borrow_sdl_window(*host.window());
}

}  // namespace launcher
