// What the launcher sees of the machine: a screen that shows the 16 KB of
// CGA memory, a clock to wait on, and the BIOS keyboard buffer.
// The window, the terminal and the headless test display implement it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "launcher/screen_layout.h"
#include "platform/cga_picture.h"
#include "platform/steady_clock.h"

namespace launcher {

using CgaMemory = platform::CgaMemory;

// A BIOS key: scan code in the high byte, character code in the low byte.
using BiosKey = uint16_t;
constexpr BiosKey bios_key(uint8_t scan, uint8_t ch) { return static_cast<BiosKey>(scan << 8 | ch); }

// The keyboard buffer: keys typed ahead wait here in order until read. It
// holds what the PC's held, 15 keys; keys typed while it is full are lost.
class KeyBuffer {
 public:
  void push(BiosKey key) {
    if (keys_.size() < kCapacity) keys_.push_back(key);
  }
  bool empty() const { return keys_.empty(); }
  BiosKey pop() {
    BiosKey k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void clear() { keys_.clear(); }

 private:
  static constexpr size_t kCapacity = 15;
  std::deque<BiosKey> keys_;
};


// A press of the mouse's button on the picture: the pixel under it (of the
// 320 x 200) and how many presses came in quick succession (2: a double
// click).
struct PictureClick {
  int x = 0, y = 0;
  int presses = 1;
  bool operator==(const PictureClick&) const = default;
};

// What the menu waits for: a key, or a click on the picture.
struct MenuInput {
  std::optional<BiosKey> key;
  std::optional<PictureClick> click;
};

class Display {
 public:
  virtual ~Display() = default;
  // BIOS video mode: 4 (320 x 200 four colours; memory cleared by the caller)
  // or 3 (back to text: the display is given back to the player).
  virtual void set_video_mode(int mode) = 0;
  virtual void select_palette(int palette) = 0;
  // The screen memory may have changed: show it (a display may defer the
  // drawing to its next wait, but never shows stale content for long).
  virtual void present(const CgaMemory& memory) = 0;
  // A steady clock in microseconds.
  virtual int64_t now_us() = 0;
  // Sleep until the absolute deadline, keeping the display alive and storing
  // typed keys. False when the player closed the display or pressed Ctrl+C:
  // the launcher then ends with status 0.
  virtual bool sleep_until(int64_t deadline_us) = 0;
  // Blocks until a key is there and takes it; nullopt when the display was
  // closed meanwhile.
  virtual std::optional<BiosKey> read_key() = 0;
  // Blocks until a key or a click is there and takes it (keys typed ahead
  // first); nullopt when the display was closed meanwhile. Clicks count only
  // here: one made during a wait is dropped. A display without a mouse
  // gives keys only.
  virtual std::optional<MenuInput> read_input() {
    const std::optional<BiosKey> key = read_key();
    if (!key) return std::nullopt;
    return MenuInput{key, std::nullopt};
  }
  // The menu is on the screen with the pointer on this row (1-5); 0: no
  // menu yet (the show). The screen memory holds the pointer anyway; a
  // display that cannot show the menu legibly says the row in words.
  virtual void show_menu_row(int /*row*/) {}
};

}  // namespace launcher
