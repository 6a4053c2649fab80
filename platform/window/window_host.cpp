#include "platform/window/window_host.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/menu_rows.h"
#include "platform/pc_palette.h"
#include "platform/wall_clock.h"

namespace platform {

WindowHost::WindowHost(std::unique_ptr<PcWindow> window, std::unique_ptr<Speaker> speaker, std::string settings_path)
    : window_(std::move(window)),
      speaker_(speaker ? std::move(speaker) : std::make_unique<SilentSpeaker>()),
      settings_(std::move(settings_path)) {}

WindowHost::~WindowHost() {
  window_.reset();
  // What a terminal would have been left showing: printed where the disk
  // was started (a tab's page log).
  if (!parting_text_.empty()) {
    std::fwrite(parting_text_.data(), 1, parting_text_.size(), stdout);
    std::fflush(stdout);
  }
}

TimeOfDay WindowHost::time_of_day() { return wall_time_of_day(); }

HostScale WindowHost::scale() const {
  return window_->scale() == ScaleMode::integer ? HostScale::integer : HostScale::fit;
}

void WindowHost::set_program(const std::string& name, const KeySection& keys) {
  window_->set_title(window_title_for(name));
  window_->set_program_keys(keys);
}

void WindowHost::set_input_wanted(InputWanted wanted) {
  static constexpr const char* kNames[] = {"menu", "keys", "text", "digits", "none"};
  window_->set_input_wanted(kNames[static_cast<int>(wanted)]);
}

void WindowHost::drop_events() {
  window_->drop_keys();
  window_->drop_clicks();
}

// ---------------------------------------------------------------- the text screen

void WindowHost::enter_text() {
  if (shown_kind_ == Shown::text) return;
  end_picture();
  shown_kind_ = Shown::text;
  model_ = TextScreen{};
  picture_ = TextPicture{};
  offered_text_.clear();
  window_->set_source(kTextPictureWidth, kTextPictureHeight);
  window_->set_interrupt_is_break(true);
  window_->changed(pc_pixel(model_.border));
  redraw(PcWindow::now_us());
}

void WindowHost::redraw(int64_t now_us) {
  if (shown_kind_ != Shown::text) return;
  if (picture_.update(model_, blink_phase_at(now_us), window_->picture().data()) > 0)
    window_->changed(pc_pixel(model_.border), (picture_.first_drawn_row() - 1) * kGlyphHeight,
                     picture_.last_drawn_row() * kGlyphHeight - 1);
}

void WindowHost::show_text(const TextScreen& screen) {
  enter_text();
  const bool border_changed = screen.border != model_.border;
  model_ = screen;
  redraw(PcWindow::now_us());
  if (border_changed) window_->changed(pc_pixel(model_.border));
}

void WindowHost::end_text(bool) {
  if (shown_kind_ != Shown::text) return;
  window_->set_input_wanted("none");
  if (!offered_text_.empty()) window_->offer_text("");
  offered_text_.clear();
  shown_kind_ = Shown::nothing;
}

// ---------------------------------------------------------------- the pictures

void WindowHost::enter_picture() {
  if (shown_kind_ == Shown::picture) return;
  // The 320 pixels of a line were as wide on the monitor as the text
  // screen's 640: the smallest window shows each of them twice.
  window_->set_source(kGraphicsPixelsWide, kGraphicsPixelsHigh, 2);
  window_->set_interrupt_is_break(false);
  shown_kind_ = Shown::picture;
  offered_row_ = -1;
}

void WindowHost::show_picture(const CgaPicture& picture) {
  enter_picture();
  static const CgaMemory kBlank{};
  cga_to_pixels(picture.memory != nullptr ? *picture.memory : kBlank, cga_colours(picture.palette),
                window_->picture().data(), kGraphicsPixelsWide);
  window_->changed(pc_pixel(0));
  // The pointer's row in words, for screen readers where the window has a
  // place for them (a tab's page).
  if (picture.menu_row == offered_row_) return;
  offered_row_ = picture.menu_row;
  const int row = picture.menu_row;
  if (row < 1 || row > static_cast<int>(kMenuRowNames.size())) {
    window_->offer_text("");
    return;
  }
  std::string text = "The menu, row ";
  text += std::to_string(row);
  text += " of ";
  text += std::to_string(kMenuRowNames.size());
  text += ": ";
  text += kMenuRowNames[static_cast<size_t>(row - 1)];
  text += ".\nUp and Down move the pointer, Enter chooses the row.";
  window_->offer_text(text);
}

void WindowHost::end_picture() {
  if (shown_kind_ != Shown::picture) return;
  // The window as the next program finds it: no clicks, nothing read.
  window_->set_clicks_wanted(false);
  window_->set_input_wanted("none");
  shown_kind_ = Shown::nothing;
}

// ---------------------------------------------------------------- the stream of events

std::optional<InputEvent> WindowHost::take_event() {
  const int64_t at = PcWindow::now_us();
  if (window_->take_interrupt()) return InputEvent::of_key(kCtrlBreak, at);
  while (window_->has_key()) {
    const WindowKey k = window_->take_key();
    PcKey key = k.key;
    // A letter beyond ASCII has no code in the menu's world.
    if (k.typed != 0 && shown_kind_ == Shown::picture) continue;
    if (k.typed != 0) {
      // Deviation: Characters outside code page 437 are ignored
      const auto code = unicode_to_cp437(k.typed);
      if (!code) continue;
      key.ch = *code;
    }
    return InputEvent::of_key(key, at);
  }
  if (window_->has_click()) {
    const WindowClick c = window_->take_click();
    return InputEvent::of_pointer(PointerEvent{PointerEvent::Kind::press, PointerEvent::Place::pixel, c.x, c.y, c.presses},
                                  at);
  }
  return std::nullopt;
}

// Deviation: Closing the text window ends the program
std::optional<InputEvent> WindowHost::next_event(std::optional<int64_t> deadline_us) {
  if (window_->closed()) return InputEvent::of_end(PcWindow::now_us());
  // The program waits (not only looks) for a key: the screen has settled,
  // and its text is offered to screen readers.
  if (shown_kind_ == Shown::text && (!deadline_us || *deadline_us > PcWindow::now_us())) {
    std::string text = model_.reader_text();
    if (text != offered_text_) {
      offered_text_ = std::move(text);
      window_->offer_text(offered_text_);
    }
  }
  for (;;) {
    if (window_->closed()) return InputEvent::of_end(PcWindow::now_us());
    if (auto event = take_event()) return event;
    if (window_->take_wake()) return std::nullopt;
    const int64_t now = PcWindow::now_us();
    redraw(now);
    if (deadline_us && now >= *deadline_us) {
      window_->poll();
      if (window_->closed()) return InputEvent::of_end(PcWindow::now_us());
      return take_event();
    }
    std::optional<int64_t> wake = deadline_us;
    if (shown_kind_ == Shown::text && TextPicture::has_blinking(model_)) {
      const int64_t flip = next_blink_flip_us(now);
      wake = wake ? std::min(*wake, flip) : flip;
    }
    window_->pump(wake, true);
  }
}

}  // namespace platform
