// Arbitrary bytes from the terminal while the launcher asks what it can
// show, split anywhere: the reply reader never crashes, reads the same
// however the bytes are split, and hands on as keys only bytes that came,
// in the order they came. Whatever sizes they (and the kernel) tell, the
// cell is within its bounds, a size beyond them means blocks, and the
// picture laid out stays inside the terminal and within its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/terminal/picture_output.h"
#include "platform/terminal/terminal_probe.h"

using namespace platform;

namespace {

bool same(const TerminalAbilities& a, const TerminalAbilities& b) {
  return a.sixel == b.sixel && a.kitty == b.kitty && a.answered == b.answered &&
         a.cell_width_px == b.cell_width_px && a.cell_height_px == b.cell_height_px &&
         a.text_area_width_px == b.text_area_width_px && a.text_area_height_px == b.text_area_height_px &&
         a.sixel_limit_width_px == b.sixel_limit_width_px && a.sixel_limit_height_px == b.sixel_limit_height_px &&
         a.out_of_bounds == b.out_of_bounds;
}

void check_sizes(const TerminalAbilities& told, int columns, int rows, int kernel_w, int kernel_h) {
  const CellSize cell = cell_size_from(told, columns, rows, kernel_w, kernel_h);
  if (cell.width_px < 0 || cell.height_px < 0 || cell.width_px > kLargestCellWidthPx ||
      cell.height_px > kLargestCellHeightPx) {
    std::abort();
  }
  const std::optional<PictureProtocol> protocol = choose_protocol(told, cell);
  if (protocol && told.out_of_bounds) std::abort();
  for (PictureProtocol p : {PictureProtocol::sixel, PictureProtocol::kitty}) {
    const PictureLimit limit = picture_limit_for(p, told);
    if (limit.width_px > PictureLimit{}.width_px || limit.height_px > PictureLimit{}.height_px) std::abort();
    const bool sixel = p == PictureProtocol::sixel;
    const std::optional<PicturePlace> layout = place_picture(columns, rows, cell, sixel, limit);
    if (!layout) continue;
    if (layout->width_px > limit.width_px || layout->height_px > limit.height_px) std::abort();
    if (layout->column < 0 || layout->row < 0 ||
        int64_t{layout->column} * cell.width_px + layout->width_px > int64_t{columns} * cell.width_px ||
        int64_t{layout->row} * cell.height_px + layout->height_px > int64_t{rows - (sixel ? 1 : 0)} * cell.height_px) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  // The first byte sets the size of the reads; the next six the kernel's
  // pixel size and the terminal's cells; the rest is what came.
  const size_t step = 1 + data[0] % 16;
  const int kernel_w = data[1] << 8 | data[2], kernel_h = data[3] << 8 | data[4];
  const int columns = 1 + data[5], rows = 1 + data[6];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 7), size - 7);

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
  check_sizes(whole.abilities(), columns, rows, kernel_w, kernel_h);
  return 0;
}
