// What comes in from the player, in the one form every place the disk runs
// gives it: the terminal's bytes, a window's or a tab's events, the page's
// touch keys and a game pad, a recorded journal, the other player's
// connection. Each event carries its time on the host's clock.
#pragma once

#include <cstdint>

#include "platform/pc_key.h"

namespace platform {

// The mouse's left button or a tap: on a text screen's cell (x = column
// 1-80, y = row 1-25) or on the picture's pixel (x 0-319, y 0-199).
struct PointerEvent {
  enum class Kind : uint8_t { press, move };
  enum class Place : uint8_t { cell, pixel };
  Kind kind = Kind::press;
  Place place = Place::pixel;
  int x = 0, y = 0;
  int presses = 1;  // 2: the second press of a double press
  bool operator==(const PointerEvent&) const = default;
};

struct InputEvent {
  // key: a key as the BIOS gives it (kCtrlBreak for the break key).
  // pointer: see PointerEvent.
  // end: the place the disk runs in is gone or the player left it (the
  // window closed, the terminal hung up, the too-small notice's own key);
  // nothing comes after it.
  enum class Kind : uint8_t { key, pointer, end };
  Kind kind = Kind::key;
  PcKey key{};
  PointerEvent pointer{};
  int64_t time_us = 0;  // on the host's clock (Host::now_us)
  bool operator==(const InputEvent&) const = default;

  static InputEvent of_key(PcKey key, int64_t time_us) { return {Kind::key, key, {}, time_us}; }
  static InputEvent of_pointer(PointerEvent pointer, int64_t time_us) {
    return {Kind::pointer, {}, pointer, time_us};
  }
  static InputEvent of_end(int64_t time_us) { return {Kind::end, {}, {}, time_us}; }
};

}  // namespace platform
