// The disk in the terminal it was started from: the terminal session, and
// on it the text screen (the 80 x 25 cells centred with the border colour
// around them, only what changed sent, the blink done here where the
// terminal cannot blink; a terminal one row short shows 24 of the rows,
// following the cursor, with a mark toward the one out of view) and the
// session's keys, break key and end as the one stream of events.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cga_picture.h"
#include "platform/frame_pacer.h"
#include "platform/host.h"
#include "platform/settings_file.h"
#include "platform/terminal/row_view.h"
#include "platform/terminal/shown_screen.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/terminal_session.h"
#include "platform/text_screen.h"

namespace platform {

class TerminalHost : public Host {
 public:
  // Takes the session and the speaker for the whole run; the parting text
  // is printed once the session is ended, as the host goes.
  TerminalHost(std::unique_ptr<TerminalSession> session, std::unique_ptr<Speaker> speaker,
               std::string settings_path, HostScale scale);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void show_text(const TextScreen& screen) override;
  void show_picture(const CgaPicture& picture) override;
  std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) override;
  void drop_events() override;
  void wake() override;
  // The host's clock stands still while the terminal is too small or the
  // program is suspended, so that what was timed goes on where it was.
  int64_t now_us() override;
  TimeOfDay time_of_day() override;
  Speaker& speaker() override { return *speaker_; }
  SettingsStore& settings() override { return settings_; }
  HostScale scale() const override { return scale_; }
  void set_program(const std::string& name, const KeySection& keys) override;
  void set_input_wanted(InputWanted) override {}
  void set_pointer_wanted(bool wanted) override;
  void set_parting_text(std::string text) override { parting_text_ = std::move(text); }
  void end_text(bool keep_screen) override;
  void end_picture() override;
  bool gone() const override { return gone_; }

  // The session, for the checks that look at it.
  TerminalSession& session() { return *session_; }

  // Half a period of our own blinking (where the terminal cannot blink):
  // the CGA's 16 frames on, 16 off at 60 Hz.
  static constexpr int64_t kBlinkHalfUs = 266667;

 private:
  enum class Shown { nothing, text, picture };

  // Two presses on the same row within this time are a double click.
  static constexpr int64_t kDoubleClickUs = 500'000;

  void enter_text();
  void enter_picture();
  bool frame_wanted() const { return shown_kind_ == Shown::picture && memory_changed_; }
  void draw_frame();
  void paint_all();
  void paint_margin(int border);
  void draw_cell(int row, int col, const TextCell& cell, bool blink_hidden);
  void draw_cells();
  void place_cursor();
  void blink_if_due(int64_t now_us);
  // The terminal's row of the screen's row 1 (negative where the rows
  // above the view are out of it) and column of its column 1.
  int top() const;
  int left() const;
  // Has the view follow what was written since the last show and the
  // screen's cursor; true when it moved, and with it every row.
  bool follow_view();
  // The session's next event as the host's, waiting until wake_us on the
  // steady clock (nullopt: no limit); nullopt when none came.
  std::optional<InputEvent> take_session_event(std::optional<int64_t> wait_us);

  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<Speaker> speaker_;
  SettingsFile settings_;
  HostScale scale_;
  std::string parting_text_;
  bool gone_ = false;   // hung up
  bool ended_ = false;  // an end was delivered to the program now lent the host
  bool pointer_wanted_ = false;
  std::atomic<bool> woken_{false};

  Shown shown_kind_ = Shown::nothing;
  bool have_model_ = false;
  TextScreen model_;
  ShownScreen shown_;
  int border_painted_ = -1;
  RowView view_;
  TextScreen last_shown_;  // the screen at the last show, for what was written since
  bool have_shown_ = false;
  std::vector<EdgeMark> marks_;  // as drawn
  int64_t next_blink_us_ = 0;

  std::unique_ptr<TerminalPicture> picture_;  // chosen when the first picture is shown
  CgaMemory picture_shown_{};
  int palette_ = 1;
  bool memory_changed_ = true;
  bool everything_ = true;
  FramePacer pacer_;
  int64_t last_click_us_ = 0;
  int last_click_row_ = -1;
};

}  // namespace platform
