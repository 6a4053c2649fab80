// The console on the real terminal, through the program's terminal session:
// the 80 x 25 cells centred with the border colour around them, only what
// changed sent, the blink done here where the terminal cannot blink. A
// terminal one row short shows 24 of the rows, following the cursor, with a
// mark toward the one out of view (row_view.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "console/backend/row_view.h"
#include "console/backend/shown_screen.h"
#include "console/text_console.h"
#include "platform/terminal/terminal_session.h"

namespace platform {
class HostDisplay;
}

namespace console {

class TextTerminal : public Terminal {
 public:
  // Borrows the session for one program: the needed size, the glyphs and
  // the repaint are the console's while it lives; the session goes on when
  // it goes (its owner ends it). With a host, the last screen kept by
  // restore(true) is printed when the host gives the terminal back.
  explicit TextTerminal(platform::TerminalSession& session, platform::HostDisplay* host = nullptr);
  ~TextTerminal() override;
  TextTerminal(const TextTerminal&) = delete;
  TextTerminal& operator=(const TextTerminal&) = delete;

  void show(const ScreenModel& screen) override;
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override;
  void restore(bool keep_screen) override;

  // Called when the program goes on after Ctrl+Z and fg, with how long it
  // was stopped.
  void set_on_resume(std::function<void(int64_t stopped_us)> on_resume);

  // Half a period of our own blinking (where the terminal cannot blink):
  // the CGA's 16 frames on, 16 off at 60 Hz.
  static constexpr int64_t kBlinkHalfUs = 266667;

 private:
  void paint_all();
  void paint_margin(int border);
  void draw_cell(int row, int col, const Cell& cell, bool blink_hidden);
  void draw_cells();
  void place_cursor();
  void blink_if_due(int64_t now_us);
  // The terminal's row of the model's row 1 (negative where the rows above
  // the view are out of it) and column of its column 1.
  int top() const;
  int left() const;
  // Has the view follow what was written since the last show and the
  // model's cursor; true when it moved, and with it every row.
  bool follow_view();

  platform::TerminalSession& session_;
  platform::HostDisplay* host_;
  bool open_ = true;
  bool have_model_ = false;
  ScreenModel model_;
  ShownScreen shown_;
  int border_painted_ = -1;
  RowView view_;
  ScreenModel last_shown_;  // the model at the last show, for what was written since
  bool have_shown_ = false;
  std::vector<EdgeMark> marks_;  // as drawn
  int64_t next_blink_us_ = 0;
};

}  // namespace console
