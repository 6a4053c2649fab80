// Arbitrary bytes from the terminal while the launcher asks what it can
// show, split anywhere: the reply reader never crashes, reads the same
// however the bytes are split, and hands on as keys only bytes that came,
// in the order they came.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "launcher/terminal/terminal_probe.h"

namespace {

bool same(const TerminalAbilities& a, const TerminalAbilities& b) {
  return a.sixel == b.sixel && a.kitty == b.kitty && a.answered == b.answered &&
         a.cell_width_px == b.cell_width_px && a.cell_height_px == b.cell_height_px &&
         a.text_area_width_px == b.text_area_width_px && a.text_area_height_px == b.text_area_height_px;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the reads, the rest is what came.
  const size_t step = 1 + data[0] % 16;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  ProbeReplyReader whole, split;
  whole.feed(bytes);
  for (size_t at = 0; at < bytes.size(); at += step) split.feed(bytes.substr(at, step));
  if (whole.done() != split.done()) std::abort();
  whole.finish();
  split.finish();
  if (!same(whole.abilities(), split.abilities()) || whole.other_bytes() != split.other_bytes()) std::abort();

  // The keys are a subsequence of the input.
  size_t at = 0;
  for (char c : whole.other_bytes()) {
    while (at < bytes.size() && bytes[at] != c) ++at;
    if (at == bytes.size()) std::abort();
    ++at;
  }
  return 0;
}
