// The terminal's size, the too-small notice that stands in for the screen
// while the terminal is smaller than the owner needs, and the repaint that
// follows a size change, a resume or the notice's end.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/terminal/session_impl.h"

namespace platform {

using session::g;

void TerminalSession::Impl::draw_notice() {
  blank_all();
  const std::string text = "Please enlarge the terminal to " + std::to_string(settings.need_cols) + " x " +
                           std::to_string(settings.need_rows) + " (now " + std::to_string(cols) + " x " +
                           std::to_string(rows) + ")";
  const int width = std::max(cols, 1);
  int y = 0;
  for (size_t at = 0; y < rows && at < text.size(); ++y, at += static_cast<size_t>(width))
    mvaddnstr(y, 0, text.c_str() + at, width);
  // Deviation: The too-small notice can be left
  // A terminal that cannot grow must not hold the player: a key leaves.
  for (size_t at = 0; y < rows && at < kNoticeLeaveText.size(); ++y, at += static_cast<size_t>(width))
    mvaddnstr(y, 0, kNoticeLeaveText.data() + at, width);
  cursor_wanted = false;
  apply_cursor();
  clearok(curscr, TRUE);
  refresh();
}

// Reads the terminal's size; true when it changed.
bool TerminalSession::Impl::check_size() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  if (ws.ws_row == rows && ws.ws_col == cols) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  resize_term(rows, cols);
  return true;
}

void TerminalSession::Impl::take_flags() {
  if (g.resized) {
    g.resized = 0;
    if (check_size()) repaint_due = true;
  }
  if (modes_taken_back) {
    modes_taken_back = false;
    repaint_due = true;
  }
  if (g.resumed) {
    g.resumed = 0;
    const int64_t stopped_us = g.suspended_us;
    g.suspended_us = 0;
    // Keys typed while the terminal was being taken back (right after fg,
    // still in the shell's modes) are kept.
    input.resumed(stopped_us);
    watch_modes_until_us = now() + kWatchModesUs;
    if (on_resume) on_resume(stopped_us);
    repaint_due = true;
    cursor_shown = -1;
  }
}

void TerminalSession::Impl::sync() {
  if (ended) return;
  take_flags();
  if (below_least()) {
    if (input.set_small(true)) repaint_due = true;
    if (repaint_due) {
      repaint_due = false;
      draw_notice();
    }
    return;
  }
  if (input.set_small(false)) repaint_due = true;
  if (!repaint_due) return;
  repaint_due = false;
  // Nothing of what the terminal showed is trusted: it is cleared and
  // everything is sent again.
  blank_all();
  clearok(curscr, TRUE);
  if (painter) painter();
  apply_cursor();
  refresh();
}


void TerminalSession::set_needed_size(int cols, int rows, int least_rows) {
  impl_->settings.need_cols = cols;
  impl_->settings.need_rows = rows;
  impl_->settings.least_rows = least_rows;
  impl_->repaint_due = true;
}

void TerminalSession::sync() { impl_->sync(); }

void TerminalSession::repaint() { impl_->repaint_due = true; }

int TerminalSession::rows() const { return impl_->rows; }
int TerminalSession::cols() const { return impl_->cols; }
bool TerminalSession::too_small() const { return impl_->small(); }

int64_t TerminalSession::paused_us() const { return impl_->input.paused_us() + g.suspended_us; }

}  // namespace platform
