/*
 * Keeps a copy of the last screen model and sends the session only what differs from it. show()
 * and the session's painter both end in draw_cell(), which turns one PC attribute into a terminal
 * style. next_event() waits on the session, wakes in between for the software blink, and turns
 * what arrives into console events or a ProgramEnd. After restore(), show() and next_event()
 * return at once, while the session itself stays with its owner.
 */
#include "console/backend/text_terminal.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/host/host.h"
#include "platform/steady_clock.h"
#include "platform/terminal/colour_map.h"

using namespace platform;

namespace console {

// The painter may be set before any screen exists: paint_all() returns early until the first
// show() has stored a model.
TextTerminal::TextTerminal(TerminalSession& session, HostDisplay* host) : session_(session), host_(host) {
  session_.set_needed_size(kScreenCols, kScreenRows);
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

void TextTerminal::draw_cell(int row, int col, const Cell& cell, bool blink_hidden) {
  const int colours = session_.colours();
  const uint8_t attr = cell.attr;
  TerminalColour fg = map_pc_colour(attr_foreground(attr), colours, false);
  TerminalColour bg = map_pc_colour(attr_background(attr), colours, true);
  CellStyle style;
  style.fg = fg.index;
  style.bg = bg.index;
  style.bold = fg.bold;
  // Without colours a background other than black can only be told apart by reversing the cell.
  style.reverse = colours == 0 && attr_background(attr) != 0;
  style.blink = attr_blink(attr) && session_.can_blink();
  // Model cells count from 1 and session cells from 0. On a session of 100 x 30, top is 2 and left
  // is 10, so the cell at row 1, column 1 goes to row 2, column 10.
  const int top = (session_.rows() - kScreenRows) / 2, left = (session_.cols() - kScreenCols) / 2;
  session_.put_cp437(top + row - 1, left + col - 1, blink_hidden ? ' ' : cell.ch, style);
}

void TextTerminal::paint_margin(int border) {
  const int colours = session_.colours();
  TerminalColour c = map_pc_colour(border, colours, true);
  CellStyle style;
  style.fg = style.bg = c.index;
  style.reverse = colours == 0 && border != 0;
  const int rows = session_.rows(), cols = session_.cols();
  const int top = (rows - kScreenRows) / 2, left = (cols - kScreenCols) / 2;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const bool inside = y >= top && y < top + kScreenRows && x >= left && x < left + kScreenCols;
      if (!inside) session_.put(y, x, U' ', style);
    }
  }
  border_painted_ = border;
}

void TextTerminal::place_cursor() {
  if (model_.cursor_visible) {
    const int top = (session_.rows() - kScreenRows) / 2, left = (session_.cols() - kScreenCols) / 2;
    session_.show_cursor(top + model_.cursor_row - 1, left + model_.cursor_col - 1);
  } else {
    session_.hide_cursor();
  }
}

// Everything again, on a terminal the session has just cleared.
void TextTerminal::paint_all() {
  // The remembered cells no longer match the cleared terminal, so they are dropped and the update
  // below draws them all. The border value -1 matches no colour, so if there is no model yet, the
  // first show() still paints the margin.
  shown_.invalidate();
  border_painted_ = -1;
  if (!have_model_) return;
  paint_margin(model_.border);
  shown_.update(model_, [this](int row, int col, const Cell& cell, bool hidden) { draw_cell(row, col, cell, hidden); });
  place_cursor();
}

void TextTerminal::show(const ScreenModel& screen) {
  if (!open_) return;
  // Stored before the size check, so that a screen shown while the terminal is too small is there
  // for a later repaint.
  model_ = screen;
  have_model_ = true;
  session_.sync();
  if (session_.too_small()) return;
  if (border_painted_ != model_.border) paint_margin(model_.border);
  shown_.update(model_, [this](int row, int col, const Cell& cell, bool hidden) { draw_cell(row, col, cell, hidden); });
  place_cursor();
  session_.flush();
}

void TextTerminal::blink_if_due(int64_t now) {
  const bool blinking = !session_.can_blink() && !session_.too_small() && shown_.has_blinking();
  if (!blinking) {
    next_blink_us_ = 0;
    return;
  }
  // Zero means that no flip is planned. The first call that finds blinking cells only sets the
  // time, and the first flip comes half a period later.
  if (next_blink_us_ == 0) next_blink_us_ = now + kBlinkHalf_us;
  if (now < next_blink_us_) return;
  shown_.toggle_blink([this](int row, int col, const Cell& cell, bool hidden) { draw_cell(row, col, cell, hidden); });
  place_cursor();
  session_.flush();
  // Counted from now and not from the missed time, so a late call causes one flip instead of a
  // burst of them.
  next_blink_us_ = now + kBlinkHalf_us;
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
