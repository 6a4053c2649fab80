#include "launcher/transitions.h"

#include <cstring>

#include "launcher/cga_screen.h"
#include "platform/plain_file.h"

using namespace platform;

namespace launcher {

bool load_dissolve_order(const std::string& path, DissolveOrder& table) {
  // Up to 8000 little-endian entries; a short file fills only its first ones.
  // What is not a plain file (a pipe would never end) counts as missing.
  std::string error;
  const auto bytes = read_file_start(path, 2 * table.size(), error);
  if (!bytes) return false;
  for (size_t i = 0; i < bytes->size() / 2; ++i) {
    table[i] = static_cast<uint16_t>((*bytes)[2 * i] | (*bytes)[2 * i + 1] << 8);
  }
  return true;
}

bool dissolve(Display& display, CgaMemory& screen, const uint8_t* picture, const DissolveOrder& table,
              int first, int last) {
  if (first < 0) first = 0;
  if (last > static_cast<int>(table.size()) - 1) last = static_cast<int>(table.size()) - 1;
  const int64_t start_us = display.now_us();
  int done = 0;
  for (int i = first; i <= last; ++i) {
    const int v = table[i];
    // Deviation: Dissolve entries from 8192 up are skipped
    // Entries from 8192 up would reach past both the picture and the screen
    // memory: not copied. 8000 to 8191 touch the hidden bytes, as on the PC.
    if (v < kOddBankOffset) {
      screen[v] = picture[v];
      screen[v + kOddBankOffset] = picture[v + kOddBankOffset];
    }
    ++done;
    if (done % kDissolveBatchCells == 0 || i == last) {
      display.present(screen);
      // Deviation: The slow machine's pace, named
      if (!display.sleep_until(start_us + done * kDissolveCellUs)) return false;
    }
  }
  return true;
}

bool wipe_up(Display& display, CgaMemory& screen, const uint8_t* picture, int wait_ms) {
  int64_t deadline_us = display.now_us();
  auto copy_line = [&](int offset) {
    std::memcpy(screen.data() + offset, picture + offset, kLineBytes);
    display.present(screen);
    deadline_us += int64_t{wait_ms} * 1000;
    return display.sleep_until(deadline_us);
  };
  for (int k = 99; k >= 0; --k) {
    if (!copy_line(k * kLineBytes + kOddBankOffset)) return false;
    if (!copy_line(k * kLineBytes)) return false;
  }
  return true;
}

}  // namespace launcher
