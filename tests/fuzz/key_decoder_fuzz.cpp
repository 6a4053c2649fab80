// Arbitrary terminal bytes, split at arbitrary points and arriving at
// arbitrary times, never crash the key decoder nor give a key the PC
// keyboard could not give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/backend/key_decoder.h"

namespace {

void check(const std::vector<TerminalEvent>& events) {
  for (const auto& e : events) {
    if (e.kind == TerminalEvent::Kind::break_key) continue;
    if (e.kind != TerminalEvent::Kind::key) std::abort();
    const KeyPress& k = e.key;
    bool one_char = k.ch != 0 && k.scan == 0 && k.ch != 3;
    bool extended = k.ch == 0 && is_decoded_scan(k.scan);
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
  std::vector<TerminalEvent> events;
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
  decoder.expire(now_us + 10 * KeyDecoder::kStaleSequence_us, events);
  if (decoder.deadline_us().has_value()) std::abort();  // nothing may be left waiting
  check(events);

  // The same bytes in one piece give a valid result too.
  KeyDecoder whole;
  std::vector<TerminalEvent> once;
  whole.feed(bytes, 0, once);
  whole.expire(10 * KeyDecoder::kStaleSequence_us, once);
  check(once);
  return 0;
}
