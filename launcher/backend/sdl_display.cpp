#include "launcher/backend/sdl_display.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "launcher/cga_screen.h"
#include "launcher/menu_rows.h"
#include "launcher/screen_layout.h"
#include "platform/pc_palette.h"
#include "platform/window/window.h"

using namespace platform;

namespace launcher {

namespace {

class SdlDisplay final : public Display {
 public:
  explicit SdlDisplay(PcWindow& window) : window_(&window) {
    // The 320 pixels of a line were as wide on the monitor as the text
    // screen's 640: the smallest window shows each of them twice.
    window_->set_source(kCgaWidthPixels, kCgaHeightLines, 2);
    window_->set_title(window_title_for("launcher"));
    window_->set_interrupt_is_break(false);
    window_->drop_keys();
    window_->set_clicks_wanted(true);  // the menu's
    window_->set_input_wanted("menu");
  }
  ~SdlDisplay() override { give_back(); }

  void set_video_mode(int mode) override;
  void select_palette(int palette) override;
  void present(const CgaMemory& memory) override;
  int64_t now_us() override { return steady_now_us(); }
  bool sleep_until(int64_t deadline_us) override;
  std::optional<BiosKey> read_key() override;
  std::optional<MenuInput> read_input() override;
  // The pointer's row in words, for screen readers where the window has a
  // place for them (a tab's page).
  void show_menu_row(int row) override {
    if (!window_) return;
    if (row < 1 || row > static_cast<int>(kMenuRowNames.size())) {
      window_->offer_text("");
      return;
    }
    window_->offer_text("The menu, row " + std::to_string(row) + " of " + std::to_string(kMenuRowNames.size()) +
                        ": " + std::string(kMenuRowNames[static_cast<size_t>(row - 1)]) +
                        ".\nUp and Down move the pointer, Enter chooses the row.");
  }

 private:
  void take_keys();
  void show();
  // The window as the next program finds it: no clicks, nothing read.
  void give_back() {
    if (!window_) return;
    window_->set_clicks_wanted(false);
    window_->set_input_wanted("none");
  }

  PcWindow* window_;  // nullptr once back in text mode
  // A copy, so that a palette change can redraw the picture without a new present().
  CgaMemory shown_{};
  int palette_ = 1;
  // Never reset once set: from then on reads return nullopt and sleep_until returns false.
  bool closed_ = false;
  KeyBuffer keys_;
};

void SdlDisplay::set_video_mode(int mode) {
  // Back to text: the window is its owner's, to close or to lend to the
  // next program.
  if (mode == 3) {
    give_back();
    window_ = nullptr;
    return;
  }
  show();
}

void SdlDisplay::select_palette(int palette) {
  // Only the low bit counts, so 2 selects palette 0 and 3 selects palette 1.
  palette_ = palette & 1;
  show();
}

void SdlDisplay::present(const CgaMemory& memory) {
  shown_ = memory;
  show();
}

void SdlDisplay::show() {
  if (!window_) return;
  cga_to_pixels(shown_, cga_colours(palette_), window_->picture().data(), kCgaWidthPixels);
  window_->changed(pc_pixel(0));
}

void SdlDisplay::take_keys() {
  while (window_->has_key()) {
    const WindowKey k = window_->take_key();
    // A letter beyond ASCII has no code in the menu's world.
    if (k.typed != 0) continue;
    keys_.push(bios_key(k.key.scan, k.key.ch));
  }
  if (window_->closed()) closed_ = true;
}

bool SdlDisplay::sleep_until(int64_t deadline_us) {
  if (!window_) {
    // A deadline already past gives a negative wait, which is raised to 0.
    std::this_thread::sleep_for(std::chrono::microseconds(std::max<int64_t>(0, deadline_us - now_us())));
    return !closed_;
  }
  window_->pump(deadline_us, false);
  take_keys();
  window_->drop_clicks();  // a click counts only at the menu
  return !closed_;
}

// A closed window wins over buffered keys, and keys win over clicks; a click stays in the window
// until no key is left.
std::optional<MenuInput> SdlDisplay::read_input() {
  if (!window_) return std::nullopt;
  for (;;) {
    take_keys();
    if (closed_) return std::nullopt;
    if (!keys_.empty()) return MenuInput{keys_.pop(), std::nullopt};
    if (window_->has_click()) {
      const WindowClick c = window_->take_click();
      return MenuInput{std::nullopt, PictureClick{c.x, c.y, c.presses}};
    }
    window_->pump(std::nullopt, true);
  }
}

std::optional<BiosKey> SdlDisplay::read_key() {
  if (!window_) return std::nullopt;
  while (!closed_ && keys_.empty()) {
    window_->drop_clicks();  // keys only here
    window_->pump(std::nullopt, true);
    take_keys();
  }
  if (closed_ || keys_.empty()) return std::nullopt;
  return keys_.pop();
}

}  // namespace

std::array<uint32_t, 4> cga_colours(int palette) {
  std::array<uint32_t, 4> pixels{};
  for (int i = 0; i < 4; ++i) pixels[i] = pc_pixel(palette_pc_colours(palette)[i]);
  return pixels;
}

void cga_to_pixels(const CgaMemory& memory, const std::array<uint32_t, 4>& colours,
                   uint32_t* pixels, int pitch_pixels) {
  for (int y = 0; y < kCgaHeightLines; ++y) {
    const uint8_t* line = memory.data() + line_address(y);
    uint32_t* out = pixels + static_cast<ptrdiff_t>(y) * pitch_pixels;
    // Each byte holds four pixels, the leftmost in the top two bits: 0x1B is 00 01 10 11 and gives
    // colours 0, 1, 2, 3.
    for (int b = 0; b < kLineBytes; ++b) {
      uint8_t v = line[b];
      out[4 * b + 0] = colours[(v >> 6) & 3];
      out[4 * b + 1] = colours[(v >> 4) & 3];
      out[4 * b + 2] = colours[(v >> 2) & 3];
      out[4 * b + 3] = colours[v & 3];
    }
  }
}

// The display keeps a plain pointer, so the window must outlive it or at least its switch to mode
// 3.
std::unique_ptr<Display> borrow_sdl_window(PcWindow& window) { return std::make_unique<SdlDisplay>(window); }

}  // namespace launcher
