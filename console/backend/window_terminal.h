// The console in a window of its own on the desktop: the PC's 80 x 25 text
// screen drawn with its font, colours, blink and cursor, the border colour
// around it, keys through the PC key table.
#pragma once

#include <memory>
#include <string>

#include "console/backend/text_picture.h"
#include "console/text_console.h"

class PcWindow;

class WindowTerminal : public Terminal {
 public:
  ~WindowTerminal() override;
  // nullptr with the reason in why_not when no window can be opened.
  static std::unique_ptr<WindowTerminal> open(std::string& why_not, const std::string& title = "Sports Disk");

  void show(const ScreenModel& screen) override;
  // Closing the window ends the program (ProgramEnd, status 0).
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override;
  void restore(bool keep_screen) override;

 private:
  explicit WindowTerminal(std::unique_ptr<PcWindow> window);
  void redraw(int64_t now_us);
  std::optional<TerminalEvent> take_event();

  std::unique_ptr<PcWindow> window_;
  ScreenModel model_;
  TextPicture picture_;
};
