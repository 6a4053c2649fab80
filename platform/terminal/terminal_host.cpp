/*
 * Runs a text screen or a picture on one terminal session and turns the session's events into the
 * host's. Text is drawn as soon as it is shown, while a picture is just recorded and drawn later
 * from next_event, when the frame pacer says a frame is due. Entering either kind installs a
 * painter, through which the session has everything drawn again on a cleared terminal. Deadlines
 * and event times are on a clock that leaves out pauses, so they must not be mixed with the steady
 * clock.
 */
#include "platform/terminal/terminal_host.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/screen_size.h"
#include "platform/steady_clock.h"
#include "platform/terminal/colour_map.h"
#include "platform/wall_clock.h"

namespace platform {

// A null speaker is replaced by a silent one, so speaker_ can be used without a check. The resume
// callback holds this, which is why the destructor takes it away again.
TerminalHost::TerminalHost(std::unique_ptr<TerminalSession> session, std::unique_ptr<Speaker> speaker,
                           std::string settings_path, HostScale scale)
    : session_(std::move(session)),
      speaker_(speaker ? std::move(speaker) : std::make_unique<SilentSpeaker>()),
      settings_(std::move(settings_path)),
      scale_(scale) {
  // Back from Ctrl+Z: a tone that was sounding is cut where the program
  // stopped, not resumed.
  session_->set_on_resume([this](int64_t) { speaker_->stop(); });
}

// The callbacks point into this object, so they go before the session is ended. The text is
// written after the session is destroyed, as text written earlier would go to the screen the
// session still holds.
TerminalHost::~TerminalHost() {
  session_->set_painter(nullptr);
  session_->set_on_resume(nullptr);
  session_->end();
  session_.reset();
  if (!parting_text_.empty()) {
    std::fwrite(parting_text_.data(), 1, parting_text_.size(), stdout);
    std::fflush(stdout);
  }
}

int64_t TerminalHost::now_us() { return steady_now_us() - session_->paused_us(); }

TimeOfDay TerminalHost::time_of_day() { return wall_time_of_day(); }

void TerminalHost::set_program(const std::string&, const KeySection&) {}

void TerminalHost::set_pointer_wanted(bool wanted) {
  pointer_wanted_ = wanted;
  session_->set_mouse_reporting(wanted);
}

void TerminalHost::wake() {
  woken_ = true;
  session_->wake();
}

void TerminalHost::drop_events() {
  session_->drop_keys();
  // gone_ stays as it is: after a hang-up each later next_event still reports the end, while an
  // end from the notice's key is forgotten here.
  ended_ = false;
}

// ---------------------------------------------------------------- the text screen

void TerminalHost::enter_text() {
  if (shown_kind_ == Shown::text) return;
  end_picture();
  shown_kind_ = Shown::text;
  have_model_ = false;
  have_shown_ = false;
  view_ = RowView{};
  next_blink_us_ = 0;
  // Deviation: A terminal one row short shows 24 of the 25 rows
  session_->set_needed_size(kTextCols, kTextRows, kFewestTerminalTextRows);
  session_->set_always_unicode(false);
  session_->set_painter([this] { paint_all(); });
  // have_model_ is false here, so the painter just forgets what was drawn and leaves the cells to
  // the show that follows.
  session_->repaint();
}

int TerminalHost::top() const {
  const int rows = session_->rows();
  // With 30 rows the screen starts at terminal row (30 - 25) / 2 = 2. With 24 rows and a view
  // starting at screen row 2 this gives -1, which puts row 2 at -1 + 2 - 1 = 0.
  return rows >= kTextRows ? (rows - kTextRows) / 2 : 1 - view_.first_row();
}

int TerminalHost::left() const { return (session_->cols() - kTextCols) / 2; }

bool TerminalHost::follow_view() {
  // What was written since the last show: everything, for the first.
  const RowSpan written = have_shown_ ? rows_changed(last_shown_, model_) : RowSpan{1, kTextRows};
  return view_.follow(model_.cursor_row, written, session_->rows());
}

void TerminalHost::draw_cell(int row, int col, const TextCell& cell, bool blink_hidden) {
  const int colours = session_->colours();
  uint8_t attr = cell.attr;
  uint8_t ch = blink_hidden ? ' ' : cell.ch;
  // Marks are applied after the blink test, so a mark shows even while the cell under it is in its
  // hidden half.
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
  style.blink = attr_blink(attr) && session_->can_blink();
  session_->put_cp437(top() + row - 1, left() + col - 1, ch, style);
}

void TerminalHost::paint_margin(int border) {
  const int colours = session_->colours();
  TerminalColour c = map_pc_colour(border, colours, true);
  CellStyle style;
  style.fg = style.bg = c.index;
  style.reverse = colours == 0 && border != 0;
  const int rows = session_->rows(), cols = session_->cols();
  const int top_row = top(), left_col = left();
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const bool inside = y >= top_row && y < top_row + kTextRows && x >= left_col && x < left_col + kTextCols;
      if (!inside) session_->put(y, x, U' ', style);
    }
  }
  border_painted_ = border;
}

void TerminalHost::draw_cells() {
  // marks_ must hold the new marks before the update, because draw_cell reads them for each cell
  // it draws.
  const std::vector<EdgeMark> before = std::move(marks_);
  marks_ = edge_marks(model_, view_);
  const auto draw = [this](int row, int col, const TextCell& cell, bool hidden) { draw_cell(row, col, cell, hidden); };
  shown_.update(model_, draw);
  // A mark that moved: its old cell shows the screen's again, its new one the mark.
  const auto redraw_unless_in = [&](const std::vector<EdgeMark>& marks, const std::vector<EdgeMark>& others) {
    for (const EdgeMark& mark : marks) {
      if (std::find(others.begin(), others.end(), mark) != others.end()) continue;
      const TextCell& cell = model_.at(mark.row, mark.col);
      draw(mark.row, mark.col, cell, shown_.blink_hidden() && attr_blink(cell.attr));
    }
  };
  redraw_unless_in(before, marks_);
  redraw_unless_in(marks_, before);
}

void TerminalHost::place_cursor() {
  if (model_.cursor_visible) {
    session_->show_cursor(top() + model_.cursor_row - 1, left() + model_.cursor_col - 1);
  } else {
    session_->hide_cursor();
  }
}

// Everything again, on a terminal the session has just cleared.
void TerminalHost::paint_all() {
  shown_.invalidate();
  border_painted_ = -1;
  marks_.clear();
  if (!have_model_) return;
  follow_view();
  paint_margin(model_.border);
  draw_cells();
  place_cursor();
}

void TerminalHost::show_text(const TextScreen& screen) {
  enter_text();
  // Stored before the sync, so that a repaint done there already draws the new screen.
  model_ = screen;
  have_model_ = true;
  session_->sync();
  // last_shown_ keeps the older screen here, so what is written under the notice still counts as
  // changed at the next show that draws.
  if (session_->too_small()) return;
  // The view moved: every row is somewhere else now.
  if (follow_view()) shown_.invalidate();
  last_shown_ = model_;
  have_shown_ = true;
  if (border_painted_ != model_.border) paint_margin(model_.border);
  draw_cells();
  place_cursor();
  session_->flush();
}

// Without keep_screen the parting text is emptied too, so a text given through set_parting_text
// lasts only if it is set after this call.
void TerminalHost::end_text(bool keep_screen) {
  if (shown_kind_ != Shown::text) return;
  if (!keep_screen && !session_->has_alternate_screen()) {
    // No separate screen to leave: clear ours so the terminal is left clean.
    session_->clear(CellStyle{});
    session_->flush();
  }
  // Deviation: The viewer's last page is printed again
  // Once the normal screen is back, the last screen is drawn again there,
  // and stays with the cursor below it.
  parting_text_ = keep_screen && have_model_ ? screen_as_sgr(model_, session_->colours(), session_->unicode())
                                             : std::string();
  session_->set_painter(nullptr);
  shown_kind_ = Shown::nothing;
  have_model_ = false;
  next_blink_us_ = 0;
}

void TerminalHost::blink_if_due(int64_t now) {
  const bool blinking = shown_kind_ == Shown::text && !session_->can_blink() && !session_->too_small() &&
                        shown_.has_blinking();
  if (!blinking) {
    next_blink_us_ = 0;
    return;
  }
  // The first call with blinking cells just starts the period: at 1,000,000 the flip is due at
  // 1,266,667. Zero means no flip is planned, and next_event then leaves it out of its wait.
  if (next_blink_us_ == 0) next_blink_us_ = now + kBlinkHalfUs;
  if (now < next_blink_us_) return;
  shown_.toggle_blink([this](int row, int col, const TextCell& cell, bool hidden) { draw_cell(row, col, cell, hidden); });
  place_cursor();
  session_->flush();
  // Counted from now and not from the time missed, so a late call flips once instead of catching
  // up.
  next_blink_us_ = now + kBlinkHalfUs;
}

// ---------------------------------------------------------------- the pictures

void TerminalHost::enter_picture() {
  if (shown_kind_ == Shown::picture) return;
  // Deviation: Line drawing without UTF-8
  // Block characters have no stand-in: UTF-8 is drawn whatever the locale says.
  session_->set_always_unicode(true);
  if (!picture_) picture_ = choose_terminal_picture(*session_);
  const auto [cols, rows] = picture_->smallest_size();
  session_->set_needed_size(cols, rows);
  session_->set_painter([this] {
    picture_->draw(*session_, picture_shown_, palette_, true);
    everything_ = false;
  });
  session_->repaint();
  shown_kind_ = Shown::picture;
  everything_ = true;
  memory_changed_ = true;
}

void TerminalHost::show_picture(const CgaPicture& picture) {
  enter_picture();
  // Just the low bit picks the palette: 3 and 1 both give 1. A change redraws everything, since
  // the same memory then has other colours.
  if ((picture.palette & 1) != palette_) {
    palette_ = picture.palette & 1;
    everything_ = true;
    memory_changed_ = true;
  }
  // A null memory keeps the picture already held. The contents are compared, so showing the same
  // picture again asks for no frame by itself.
  if (picture.memory != nullptr && *picture.memory != picture_shown_) {
    picture_shown_ = *picture.memory;
    memory_changed_ = true;
  }
  picture_->set_menu_row(picture.menu_row);
}

void TerminalHost::draw_frame() {
  pacer_.drawn(now_us());
  memory_changed_ = false;
  session_->sync();  // a repaint that was due has drawn everything already
  if (session_->too_small() || session_->ended()) return;
  picture_->draw(*session_, picture_shown_, palette_, everything_);
  everything_ = false;
  session_->flush();
}

void TerminalHost::end_picture() {
  if (shown_kind_ != Shown::picture) return;
  // The terminal is the player's again, or the next program's.
  set_pointer_wanted(false);
  picture_->leave(*session_);
  session_->set_painter(nullptr);
  shown_kind_ = Shown::nothing;
}

// ---------------------------------------------------------------- the stream of events

std::optional<InputEvent> TerminalHost::take_session_event(std::optional<int64_t> wait_us) {
  // To the session a negative wait means no limit, so a wake time already past is raised to 0;
  // passed on as it is, it would block until input came.
  std::optional<SessionEvent> e = session_->next_event(wait_us ? std::max<int64_t>(0, *wait_us) : -1);
  if (!e) return std::nullopt;
  const int64_t at = now_us();
  switch (e->kind) {
    case SessionEvent::Kind::break_key:
      return InputEvent::of_key(kCtrlBreak, at);
    case SessionEvent::Kind::hang_up:
      // The terminal has gone and SIGHUP is ignored: the run ends quietly.
      gone_ = true;
      ended_ = true;
      return InputEvent::of_end(at);
    case SessionEvent::Kind::leave:
      // The too-small notice's key: the player leaves the program.
      ended_ = true;
      return InputEvent::of_end(at);
    case SessionEvent::Kind::click: {
      // Only on a picture, and while they are wanted (the menu).
      if (!pointer_wanted_ || shown_kind_ != Shown::picture) return std::nullopt;
      const auto pixel = picture_->pixel_at(e->column, e->row);
      if (!pixel) return std::nullopt;
      const int64_t now = steady_now_us();
      const bool twice = last_click_row_ == e->row && now - last_click_us_ <= kDoubleClickUs;
      // Presses at 5,000,000 and 5,400,000 on one row are a double click; the 0 stored then makes
      // a press at 5,600,000 a single one, far past the limit.
      last_click_us_ = twice ? 0 : now;  // a third press starts over
      last_click_row_ = e->row;
      return InputEvent::of_pointer(
          PointerEvent{PointerEvent::Kind::press, PointerEvent::Place::pixel, pixel->first, pixel->second, twice ? 2 : 1},
          at);
    }
    case SessionEvent::Kind::key:
      return InputEvent::of_key(e->key, at);
  }
  return std::nullopt;
}

std::optional<InputEvent> TerminalHost::next_event(std::optional<int64_t> deadline_us) {
  if (gone_ || ended_) return InputEvent::of_end(now_us());
  for (bool first = true;; first = false) {
    // The exchange tests and clears in one step, so one wake ends one call and a wake set just
    // after it is kept for the next round.
    if (woken_.exchange(false)) return std::nullopt;
    int64_t now = now_us();
    if (pacer_.due(now, frame_wanted())) {
      draw_frame();
      now = now_us();
    }
    blink_if_due(now);
    // A deadline already past still lets the first round ask the session for an event, so a caller
    // that just polls can get a key that is waiting.
    if (!first && deadline_us && now >= *deadline_us) return std::nullopt;
    int64_t wake = pacer_.wake_at(deadline_us, frame_wanted());
    if (next_blink_us_ != 0) wake = std::min(wake, next_blink_us_);
    // INT64_MAX means nothing is due, so the wait has no limit. When nullopt comes back, from a
    // timeout or a click off the picture, the loop goes round again to see what is due.
    if (std::optional<InputEvent> event =
            take_session_event(wake == INT64_MAX ? std::nullopt : std::optional<int64_t>(wake - now)))
      return event;
  }
}

}  // namespace platform
