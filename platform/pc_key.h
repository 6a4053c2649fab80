// A key as the PC's BIOS hands it to a program (interrupt 16h): a character
// code and the scan code of the key. Both the terminal's key decoder and the
// window's key table give keys in this form.
#pragma once

#include <cstdint>

namespace platform {

struct PcKey {
  uint8_t ch = 0;    // character code; 0 for an extended key
  uint8_t scan = 0;  // the key's scan code (0 for characters typed beyond the US keys)
  bool operator==(const PcKey&) const = default;
};

// Ctrl+Break: the BIOS puts a zero word in its buffer.
constexpr PcKey kCtrlBreak{0, 0};

}  // namespace platform
