// The console in a window of its own on the desktop: the PC's 80 x 25 text
// screen drawn with its font, colours, blink and cursor, the border colour
// around it, keys through the PC key table.
#pragma once

#include <memory>
#include <string>

#include "console/backend/text_picture.h"
#include "console/text_console.h"

namespace platform {
class PcWindow;
}

namespace console {

class WindowTerminal : public Terminal {
 public:
  // Borrows the window for one program: its picture becomes the text
  // screen, SIGINT its break key; the window stays when the console goes.
  explicit WindowTerminal(platform::PcWindow& window);
  ~WindowTerminal() override;

  void show(const ScreenModel& screen) override;
  // Closing the window ends the program (ProgramEnd, status 0).
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override;
  void restore(bool keep_screen) override;
  // Tells the window, which tells a page on a touch device.
  void entry_wanted(Entry kind) override;

 private:
  void redraw(int64_t now_us);
  std::optional<TerminalEvent> take_event();

  platform::PcWindow* window_;  // nullptr once restored
  ScreenModel model_;
  TextPicture picture_;
  std::string offered_text_;  // what the window last offered screen readers
};

}  // namespace console
