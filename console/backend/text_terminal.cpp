#include "console/backend/text_terminal.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/host/host.h"
#include "platform/screen_size.h"
#include "platform/steady_clock.h"
#include "platform/terminal/colour_map.h"

using namespace platform;

namespace console {

TextTerminal::TextTerminal(TerminalSession& session, HostDisplay* host) : session_(session), host_(host) {
  // Deviation: A terminal one row short shows 24 of the 25 rows
  session_.set_needed_size(kScreenCols, kScreenRows, kFewestTerminalTextRows);
  session_.set_always_unicode(false);
  session_.set_painter([this] { paint_all(); });
  session_.repaint();
}

// The painter holds this object's address, so it must be taken out of the session, which lives on.
// If the program has already called restore(true), restore(false) does nothing here and the
// parting text stays.
TextTerminal::~TextTerminal() {
  restore(false);
  session_.set_painter(nullptr);
  session_.set_on_resume(nullptr);
}

void TextTerminal::set_on_resume(std::function<void(int64_t)> on_resume) {
  session_.set_on_resume(std::move(on_resume));
}

int TextTerminal::top() const {
  const int rows = session_.rows();
  return rows >= kScreenRows ? (rows - kScreenRows) / 2 : 1 - view_.first_row();
}

int TextTerminal::left() const { return (session_.cols() - kScreenCols) / 2; }

bool TextTerminal::follow_view() {
  // What was written since the last show: everything, for the first.
  const RowSpan written = have_shown_ ? rows_changed(last_shown_, model_) : RowSpan{1, kScreenRows};
  return view_.follow(model_.cursor_row, written, session_.rows());
}

void TextTerminal::draw_cell(int row, int col, const Cell& cell, bool blink_hidden) {
  const int colours = session_.colours();
  uint8_t attr = cell.attr;
  uint8_t ch = blink_hidden ? ' ' : cell.ch;
  for (const EdgeMark& mark : marks_) {
    if (mark.row != row || mark.col != col) continue;
    attr = mark.attr;
    ch = mark.glyph;
  }
  TerminalColour fg = map_pc_colour(attr_foreground(attr), colours, false);
  TerminalColour bg = map_pc_colour(attr_background(attr), colours, true);
  CellStyle style;
  style.fg = fg.index;
  style.bg = bg.index;
  style.bold = fg.bold;
  style.reverse = colours == 0 && attr_background(attr) != 0;
  style.blink = attr_blink(attr) && session_.can_blink();
  session_.put_cp437(top() + row - 1, left() + col - 1, ch, style);
}

void TextTerminal::paint_margin(int border) {
  const int colours = session_.colours();
  TerminalColour c = map_pc_colour(border, colours, true);
  CellStyle style;
  style.fg = style.bg = c.index;
  style.reverse = colours == 0 && border != 0;
  const int rows = session_.rows(), cols = session_.cols();
  const int top_row = top(), left_col = left();
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const bool inside = y >= top_row && y < top_row + kScreenRows && x >= left_col && x < left_col + kScreenCols;
      if (!inside) session_.put(y, x, U' ', style);
    }
  }
  border_painted_ = border;
}

void TextTerminal::draw_cells() {
  const std::vector<EdgeMark> before = std::move(marks_);
  marks_ = edge_marks(model_, view_);
  const auto draw = [this](int row, int col, const Cell& cell, bool hidden) { draw_cell(row, col, cell, hidden); };
  shown_.update(model_, draw);
  // A mark that moved: its old cell shows the model's again, its new one the mark.
  const auto redraw_unless_in = [&](const std::vector<EdgeMark>& marks, const std::vector<EdgeMark>& others) {
    for (const EdgeMark& mark : marks) {
      if (std::find(others.begin(), others.end(), mark) != others.end()) continue;
      const Cell& cell = model_.at(mark.row, mark.col);
      draw(mark.row, mark.col, cell, shown_.blink_hidden() && attr_blink(cell.attr));
    }
  };
  redraw_unless_in(before, marks_);
  redraw_unless_in(marks_, before);
}

void TextTerminal::place_cursor() {
  if (model_.cursor_visible) {
    session_.show_cursor(top() + model_.cursor_row - 1, left() + model_.cursor_col - 1);
  } else {
    session_.hide_cursor();
  }
}

// Everything again, on a terminal the session has just cleared.
void TextTerminal::paint_all() {
  shown_.invalidate();
  border_painted_ = -1;
  marks_.clear();
  if (!have_model_) return;
  follow_view();
  paint_margin(model_.border);
  draw_cells();
  place_cursor();
}

void TextTerminal::show(const ScreenModel& screen) {
  if (!open_) return;
  model_ = screen;
  have_model_ = true;
  session_.sync();
  if (session_.too_small()) return;
  // The view moved: every row is somewhere else now.
  if (follow_view()) shown_.invalidate();
  last_shown_ = model_;
  have_shown_ = true;
  if (border_painted_ != model_.border) paint_margin(model_.border);
  draw_cells();
  place_cursor();
  session_.flush();
}

void TextTerminal::blink_if_due(int64_t now) {
  const bool blinking = !session_.can_blink() && !session_.too_small() && shown_.has_blinking();
  if (!blinking) {
    next_blink_us_ = 0;
    return;
  }
  if (next_blink_us_ == 0) next_blink_us_ = now + kBlinkHalfUs;
  if (now < next_blink_us_) return;
  shown_.toggle_blink([this](int row, int col, const Cell& cell, bool hidden) { draw_cell(row, col, cell, hidden); });
  place_cursor();
  session_.flush();
  next_blink_us_ = now + kBlinkHalfUs;
}

std::optional<TerminalEvent> TextTerminal::next_event(int64_t timeout_us) {
  if (!open_) return std::nullopt;
  int64_t now = steady_now_us();
  const int64_t deadline = now + std::max<int64_t>(timeout_us, 0);
  // The deadline is not tested on the first pass, so a timeout of 0 still asks the session once
  // for input that is ready.
  for (bool first = true;; first = false) {
    blink_if_due(now);
    if (!first && now >= deadline) return std::nullopt;
    int64_t wake = deadline;
    // A wait is cut at each flip. With 600000 us to wait and blinking just begun, the session
    // waits about 266667 us twice and then the remaining 66666 us.
    if (next_blink_us_ != 0) wake = std::min(wake, next_blink_us_);
    std::optional<SessionEvent> e = session_.next_event(std::max<int64_t>(0, wake - now));
    if (!e) {
      now = steady_now_us();
      continue;
    }
    switch (e->kind) {
      case SessionEvent::Kind::break_key:
        return TerminalEvent{TerminalEvent::Kind::break_key, {}};
      case SessionEvent::Kind::hang_up:
        if (host_ != nullptr) host_->set_gone();
        throw ProgramEnd{0, ""};  // the terminal has gone and SIGHUP is ignored: end quietly
      case SessionEvent::Kind::leave:
        throw ProgramEnd{0, ""};  // the too-small notice's key: the player leaves
      case SessionEvent::Kind::click:
        break;  // the text programs take no mouse (none is asked for)
      case SessionEvent::Kind::key:
        // The console tells a one-character key by its code alone.
        return TerminalEvent{TerminalEvent::Kind::key,
                             KeyPress{e->key.ch, e->key.ch != 0 ? uint8_t{0} : e->key.scan}};
    }
  }
}

void TextTerminal::restore(bool keep_screen) {
  if (!open_) return;
  // Cleared first, so a second call, such as the destructor's, changes nothing.
  open_ = false;
  if (!keep_screen && !session_.has_alternate_screen()) {
    // No separate screen to leave: clear ours so the terminal is left clean.
    session_.clear(CellStyle{});
    session_.flush();
  }
  // Deviation: The viewer's last page is printed again
  // Once the normal screen is back, the last screen is drawn again there,
  // and stays with the cursor below it.
  if (host_ != nullptr)
    host_->set_parting_text(keep_screen && have_model_
                                ? screen_as_sgr(model_, session_.colours(), session_.unicode())
                                : std::string());
}

}  // namespace console
