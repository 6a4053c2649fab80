// Arbitrary terminal bytes, split at arbitrary points and arriving at
// arbitrary times, never crash the key decoder nor give a key the PC
// keyboard could not give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

using namespace platform;

namespace {

// The extended keys of the PC's keyboard: Ctrl+2, Shift+Tab, the Alt
// letters, F1-F10 in their four forms, the cursor block alone and with Ctrl
// and Alt, the Alt digits, F11 and F12.
bool pc_extended(uint8_t scan) {
  return scan == 3 || scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
         (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 83 && scan != 74 &&
         scan != 76 && scan != 78) || (scan >= 84 && scan <= 163);
}

void check(const std::vector<KeyEvent>& events) {
  for (const auto& e : events) {
    if (e.kind != KeyEvent::Kind::key) continue;
    const PcKey& k = e.key;
    // Ctrl+C and Ctrl+Z are never keys: the break and the suspend.
    const bool one_char = k.ch != 0 && k.ch != 3 && k.ch != 26;
    const bool extended = k.ch == 0 && pc_extended(k.scan);
    if (!one_char && !extended) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes steer the splitting: each chunk's length and the time
  // step before it; the rest are the terminal's bytes.
  if (size < 1) return 0;
  const uint8_t steer = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  int64_t now_us = 0;
  size_t pos = 0, chunk_no = 0;
  while (pos < bytes.size()) {
    size_t len = 1 + (static_cast<size_t>(steer) * (chunk_no + 7) + pos) % 9;
    if (len > bytes.size() - pos) len = bytes.size() - pos;
    decoder.feed(bytes.substr(pos, len), now_us, events);
    pos += len;
    ++chunk_no;
    // Sometimes quickly, sometimes past the ESC wait, sometimes past the stale time.
    static constexpr int64_t steps_us[] = {0, 1000, 49999, 50000, 200000, 1000000, 3000000};
    now_us += steps_us[(steer >> 3 ^ chunk_no) % 7];
    if (steer & 1) decoder.expire(now_us, events);
  }
  decoder.expire(now_us + 10 * KeyDecoder::kStaleSequenceUs, events);
  if (decoder.deadline_us().has_value()) std::abort();  // nothing may be left waiting
  check(events);

  // The same bytes in one piece give a valid result too.
  KeyDecoder whole;
  std::vector<KeyEvent> once;
  whole.feed(bytes, 0, once);
  whole.expire(10 * KeyDecoder::kStaleSequenceUs, once);
  check(once);
  return 0;
}
