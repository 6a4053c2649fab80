// The console on the host's window, the only display of a build without a
// terminal (the browser tab's).
#include "console/backend/text_display.h"

#include "console/backend/window_terminal.h"

using namespace platform;

namespace console {

std::unique_ptr<Terminal> borrow_text_display(TextMachine& machine) {
  if (PcWindow* window = machine.display.window()) return std::make_unique<WindowTerminal>(*window);
  return nullptr;
}

}  // namespace console
