/*
 * Draws the console's screen model into a borrowed window and turns the window's input into
 * console events. A new screen is copied into the model and drawn at once; while the program waits
 * for a key, the same drawing step runs again to keep the blink going. Restoring drops the window
 * pointer, after which drawing and waiting do nothing.
 */
#include "console/backend/window_terminal.h"

#include <algorithm>
#include <utility>

#include "platform/pc_palette.h"
#include "platform/window/window.h"

using namespace platform;

namespace console {

WindowTerminal::WindowTerminal(PcWindow& window) : window_(&window) {
  window_->set_source(kTextPictureWidth, kTextPictureHeight);
  window_->set_interrupt_is_break(true);
  window_->drop_keys();
  window_->set_clicks_wanted(false);  // keys alone
  window_->set_input_wanted("keys");
  window_->changed(pc_pixel(model_.border));
  redraw(PcWindow::now_us());
}

WindowTerminal::~WindowTerminal() = default;

void WindowTerminal::redraw(int64_t now_us) {
  if (!window_) return;
  if (picture_.update(model_, blink_phase_at(now_us), window_->picture().data()) > 0)
    window_->changed(pc_pixel(model_.border), (picture_.first_drawn_row() - 1) * kGlyphHeight,
                     picture_.last_drawn_row() * kGlyphHeight - 1);
}

void WindowTerminal::show(const ScreenModel& screen) {
  // Compared before the model is overwritten; a new border may leave the cells as they were, and
  // redraw would then report nothing.
  const bool border_changed = screen.border != model_.border;
  model_ = screen;
  redraw(PcWindow::now_us());
  if (border_changed && window_) window_->changed(pc_pixel(model_.border));
}

std::optional<TerminalEvent> WindowTerminal::take_event() {
  if (window_->take_interrupt()) return TerminalEvent{TerminalEvent::Kind::break_key, {}};
  while (window_->has_key()) {
    const WindowKey k = window_->take_key();
    // Ctrl+Break, and Ctrl+C standing in for it as in the terminal.
    if (k.key == kCtrlBreak || k.key.ch == 3) return TerminalEvent{TerminalEvent::Kind::break_key, {}};
    KeyPress press{k.key.ch, k.key.scan};
    if (k.typed != 0) {
      // Deviation: Characters outside code page 437 are ignored
      auto code = unicode_to_cp437(k.typed);
      // Goes on to the next key, since returning nothing here would look like an empty queue.
      if (!code) continue;
      press.ch = *code;
    }
    return TerminalEvent{TerminalEvent::Kind::key, press};
  }
  return std::nullopt;
}

// Deviation: Closing the text window ends the program
std::optional<TerminalEvent> WindowTerminal::next_event(int64_t timeout_us) {
  if (!window_) return std::nullopt;
  const int64_t deadline = PcWindow::now_us() + std::max<int64_t>(0, timeout_us);
  // The program waits (not only looks) for a key: the screen has settled,
  // and its text is offered to screen readers.
  if (timeout_us > 0) {
    std::string text = model_.reader_text();
    if (text != offered_text_) {
      offered_text_ = std::move(text);
      window_->offer_text(offered_text_);
    }
  }
  for (;;) {
    if (window_->closed()) throw ProgramEnd{0, ""};
    if (auto event = take_event()) return event;
    const int64_t now = PcWindow::now_us();
    redraw(now);
    // One last poll lets a call with a zero timeout still pick up input that has just arrived.
    if (now >= deadline) {
      window_->poll();
      if (window_->closed()) throw ProgramEnd{0, ""};
      return take_event();
    }
    int64_t wake = deadline;
    // Wakes early to redraw blinking cells: with the deadline 500 ms away and the flip 200 ms
    // away, the wait is set to 200 ms, then the loop redraws and waits again.
    if (TextPicture::has_blinking(model_)) wake = std::min(wake, next_blink_flip_us(now));
    window_->pump(wake, true);
  }
}

void WindowTerminal::entry_wanted(Entry kind) {
  if (window_) window_->set_input_wanted(kind == Entry::text ? "text" : kind == Entry::digits ? "digits" : "keys");
}

void WindowTerminal::restore(bool) {
  if (window_) window_->set_input_wanted("none");
  if (window_ && !offered_text_.empty()) window_->offer_text("");
  window_ = nullptr;
}

}  // namespace console
