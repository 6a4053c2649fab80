#include "launcher/backend/host_display.h"

#include <optional>

#include "launcher/program.h"

using namespace platform;

namespace launcher {

namespace {

class HostScreen final : public Display {
 public:
  explicit HostScreen(Host& host) : host_(host) {
    host_.drop_events();
    host_.set_pointer_wanted(false);
    host_.set_input_wanted(InputWanted::menu);
  }
  ~HostScreen() override { give_back(); }

  void set_video_mode(int mode) override {
    // Back to text: the host is its owner's, to end or to lend to the next
    // program.
    if (mode == 3) {
      give_back();
      return;
    }
    text_mode_ = false;
    show();
  }
  void select_palette(int palette) override {
    palette_ = palette & 1;
    show();
  }
  void present(const CgaMemory& memory) override {
    shown_ = memory;
    show();
  }
  int64_t now_us() override { return host_.now_us(); }
  bool sleep_until(int64_t deadline_us) override {
    while (!closed_) {
      const std::optional<InputEvent> event = host_.next_event(deadline_us);
      if (!event) {
        if (host_.now_us() >= deadline_us) break;
        continue;  // woken for another source of events
      }
      take(*event, false);
    }
    return !closed_;
  }
  std::optional<BiosKey> read_key() override {
    while (!closed_ && keys_.empty()) {
      if (const std::optional<InputEvent> event = host_.next_event(std::nullopt)) take(*event, false);
    }
    if (closed_ || keys_.empty()) return std::nullopt;
    return keys_.pop();
  }
  // Deviation: The menu takes the mouse
  std::optional<MenuInput> read_input() override {
    if (!at_menu_) {
      at_menu_ = true;
      host_.set_pointer_wanted(true);
    }
    while (!closed_ && keys_.empty() && !click_) {
      if (const std::optional<InputEvent> event = host_.next_event(std::nullopt)) take(*event, true);
    }
    if (closed_) return std::nullopt;
    if (!keys_.empty()) return MenuInput{keys_.pop(), std::nullopt};
    const PictureClick click = *click_;
    click_.reset();
    return MenuInput{std::nullopt, click};
  }
  void show_menu_row(int row) override {
    menu_row_ = row;
    show();
  }

 private:
  void show() {
    if (text_mode_) return;
    host_.show_picture(CgaPicture{&shown_, palette_, menu_row_});
  }
  // An event of the stream: a key for the buffer, a click at the menu
  // (one made during a wait is dropped), the end; the break key (Ctrl+C,
  // SIGINT in a terminal) as closing the window.
  void take(const InputEvent& event, bool clicks_count) {
    switch (event.kind) {
      case InputEvent::Kind::end:
        closed_ = true;
        return;
      case InputEvent::Kind::pointer:
        if (clicks_count && event.pointer.kind == PointerEvent::Kind::press && !click_)
          click_ = PictureClick{event.pointer.x, event.pointer.y, event.pointer.presses};
        return;
      case InputEvent::Kind::key:
        if (event.key == kCtrlBreak) {
          closed_ = true;
          return;
        }
        keys_.push(bios_key(event.key.scan, event.key.ch));
        return;
    }
  }
  // The host as the next program finds it: no pointer, nothing read.
  void give_back() {
    if (text_mode_) return;
    text_mode_ = true;
    at_menu_ = false;
    host_.set_pointer_wanted(false);
    host_.end_picture();
  }

  Host& host_;
  CgaMemory shown_{};
  int palette_ = 1;
  int menu_row_ = 0;
  bool text_mode_ = false;
  bool closed_ = false;
  bool at_menu_ = false;
  KeyBuffer keys_;
  std::optional<PictureClick> click_;
};

}  // namespace

std::unique_ptr<Display> borrow_host_display(Host& host) { return std::make_unique<HostScreen>(host); }

}  // namespace launcher
