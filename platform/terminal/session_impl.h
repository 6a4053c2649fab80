// The inside of the terminal session, shared by its parts: start-up
// (terminal_start.cpp), drawing (terminal_draw.cpp), the size and the
// too-small notice (terminal_size.cpp), the input loop (terminal_input.cpp)
// and the terminal query (terminal_query.cpp). The only header with curses
// in it; included by those files alone.
#pragma once

#include <curses.h>

#include <atomic>
#include <clocale>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/session_guard.h"
#include "platform/terminal/session_input.h"
#include "platform/terminal/terminal_session.h"

namespace platform {

// After a resume, how long and how often the terminal's modes are checked.
inline constexpr int64_t kWatchModesUs = 3'000'000;
inline constexpr int64_t kModesLookUs = 50'000;

// Under the too-small notice, the way out.
inline constexpr std::string_view kNoticeLeaveText = "Press Q or Escape to leave.";

// The process's locale when a session begins, put back when the session
// ends, however it ends (a start that fails too): a window that takes over
// afterwards names itself in it.
class KeptLocale {
 public:
  KeptLocale() {
    if (const char* before = std::setlocale(LC_ALL, nullptr)) before_ = before;
  }
  ~KeptLocale() {
    if (!before_.empty()) std::setlocale(LC_ALL, before_.c_str());
  }
  KeptLocale(const KeptLocale&) = delete;
  KeptLocale& operator=(const KeptLocale&) = delete;

 private:
  std::string before_;
};

struct TerminalSession::Impl {
  explicit Impl(const SessionSettings& s) : settings(s), input(s.input_fd, s.clock) {}

  KeptLocale locale;  // the player's while the session lasts
  SessionSettings settings;
  SessionInput input;
  SCREEN* screen = nullptr;
  bool unicode = true;
  bool locale_unicode = true;  // what the player's locale draws by itself
  int colours = 0;
  bool can_blink = false;
  bool alternate_screen = false;
  int rows = 0, cols = 0;
  bool repaint_due = true;
  bool ended = false;
  bool hung_up = false;
  bool cursor_wanted = false;
  int cursor_row = 0, cursor_col = 0;
  int cursor_shown = -1;  // what the terminal shows: 0 hidden, 1 shown, -1 not known
  // Until then (after a resume) the terminal's modes are looked at on every
  // wake: the shell that continued us may still set its own after ours.
  int64_t watch_modes_until_us = 0;
  bool modes_taken_back = false;  // and the screen is to be painted again
  std::function<void()> painter;
  std::function<void(int64_t)> on_resume;
  std::atomic<bool> woken{false};  // wake() was called: the wait returns

  int64_t now() const { return input.now(); }
  bool small() const { return input.small(); }
  // Smaller than this the notice stands in for the owner's screen.
  bool below_least() const {
    return rows < (settings.least_rows > 0 ? settings.least_rows : settings.need_rows) || cols < settings.need_cols;
  }

  // Drawing (terminal_draw.cpp).
  int pair_for(const CellStyle& style);
  attr_t attrs_for(const CellStyle& style) const;
  bool drawable(int row, int col) const { return !ended && !small() && row >= 0 && row < rows && col >= 0 && col < cols; }
  void put_wide(int row, int col, wchar_t ch, attr_t attrs, int pair);
  void put_narrow(int row, int col, uint8_t code, const CellStyle& style);
  void apply_cursor();
  void blank_all();

  // The size and the notice (terminal_size.cpp).
  void draw_notice();
  // Reads the terminal's size; true when it changed.
  bool check_size();
  void take_flags();
  void sync();

  // The input loop (terminal_input.cpp).
  void hang_up();
  void keep_modes();
  // Waits for a byte or a signal until wake_us (nullopt: no limit), and
  // decodes what came.
  void wait_and_read(std::optional<int64_t> wake_us);
};

}  // namespace platform
