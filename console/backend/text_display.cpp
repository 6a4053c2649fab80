#include "console/backend/text_display.h"

#include "console/backend/text_terminal.h"
#include "platform/terminal/terminal_session.h"
#if SPORTS_HAVE_SDL
#include "console/backend/window_terminal.h"
#endif

using namespace platform;

namespace console {

std::unique_ptr<Terminal> borrow_text_display(TextMachine& machine) {
  if (TerminalSession* session = machine.display.terminal()) {
    auto terminal = std::make_unique<TextTerminal>(*session, &machine.display);
    // Back from Ctrl+Z: a tone that was sounding is cut where the program
    // stopped, not resumed.
    terminal->set_on_resume([&speaker = machine.speaker, &clock = machine.clock](int64_t stopped_us) {
      speaker.stop(clock.now_us() - stopped_us);
    });
    return terminal;
  }
#if SPORTS_HAVE_SDL
  if (PcWindow* window = machine.display.window()) return std::make_unique<WindowTerminal>(*window);
#endif
  return nullptr;
}

}  // namespace console
