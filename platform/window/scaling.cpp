#include "platform/window/scaling.h"

#include <algorithm>
#include <cstdint>

namespace platform {

SDL_Rect four_thirds_rect(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  int w = width, h = height;
  if (static_cast<int64_t>(width) * 3 > static_cast<int64_t>(height) * 4) {
    w = static_cast<int>((static_cast<int64_t>(height) * 4 + 1) / 3);
  } else {
    h = static_cast<int>((static_cast<int64_t>(width) * 3 + 2) / 4);
  }
  w = std::min(w, width);
  h = std::min(h, height);
  return {(width - w) / 2, (height - h) / 2, w, h};
}

namespace {

// The 4:3 height of a picture source_w * k wide.
int four_thirds_height(int width) { return width * 3 / 4; }

}  // namespace

// Deviation: A sharp picture in any window
PictureLayout layout_picture(int out_w, int out_h, int source_w, int source_h,
                             int max_texture_pixels) {
  PictureLayout layout;
  if (out_w <= 0 || out_h <= 0 || source_w <= 0 || source_h <= 0) return layout;
  int k = std::min(out_w / source_w, out_h / four_thirds_height(source_w));
  k = std::min(k, max_texture_pixels / std::max(source_w, source_h));
  if (k < 1) {
    layout.dest = four_thirds_rect(out_w, out_h);
    return layout;
  }
  const int w = source_w * k, h = four_thirds_height(w);
  layout.dest = {(out_w - w) / 2, (out_h - h) / 2, w, h};
  layout.whole = k;
  return layout;
}

SDL_Point initial_window_size(int usable_w, int usable_h, int source_w, int default_whole) {
  const int room_h = usable_h - kDecorationAllowance;
  for (int k = default_whole; k >= 1; --k) {
    const int w = source_w * k, h = four_thirds_height(w);
    if (w <= usable_w && h <= room_h) return {w, h};
  }
  SDL_Rect r = four_thirds_rect(std::max(usable_w, source_w / 2),
                                std::max(room_h, four_thirds_height(source_w / 2)));
  return {r.w, r.h};
}

namespace {

// Where output row y samples the enlarged picture (source_h * whole rows,
// centres of pixels matched): the upper row of the pair and the weight of
// the lower one in 256ths.
void sample_row(int y, int source_h, const PictureLayout& layout, int& upper, int& weight) {
  const int64_t enlarged_h = static_cast<int64_t>(source_h) * layout.whole;
  // e = (y + 0.5) * enlarged_h / h - 0.5, in 256ths.
  const int64_t e256 = ((2 * static_cast<int64_t>(y) + 1) * enlarged_h * 256) / (2 * layout.dest.h) - 128;
  if (e256 <= 0) {
    upper = 0;
    weight = 0;
    return;
  }
  upper = static_cast<int>(e256 / 256);
  weight = static_cast<int>(e256 % 256);
  if (upper >= enlarged_h - 1) {
    upper = static_cast<int>(enlarged_h - 1);
    weight = 0;
  }
}

uint32_t blend(uint32_t a, uint32_t b, int weight) {
  if (weight == 0 || a == b) return a;
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int ca = static_cast<int>(a >> shift & 0xFF), cb = static_cast<int>(b >> shift & 0xFF);
    out |= static_cast<uint32_t>((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
  }
  return out;
}

}  // namespace

void scale_picture_rows(const uint32_t* source, int source_w, int source_h, const PictureLayout& layout,
                        uint32_t* out, int first_row, int last_row) {
  const int w = layout.dest.w;
  if (w <= 0 || layout.dest.h <= 0) return;
  first_row = std::max(first_row, 0);
  last_row = std::min(last_row, layout.dest.h - 1);
  for (int y = first_row; y <= last_row; ++y) {
    int upper = 0, weight = 0;
    sample_row(y, source_h, layout, upper, weight);
    const uint32_t* a = source + static_cast<ptrdiff_t>(upper / layout.whole) * source_w;
    const uint32_t* b = source + static_cast<ptrdiff_t>(std::min(upper + 1, source_h * layout.whole - 1) / layout.whole) * source_w;
    if (a == b) weight = 0;
    uint32_t* row = out + static_cast<ptrdiff_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      // Across: a whole factor is plain repetition; the small fallback below
      // the picture's own size picks the nearest pixel.
      const int sx = static_cast<int>(static_cast<int64_t>(x) * source_w / w);
      row[x] = blend(a[sx], b[sx], weight);
    }
  }
}

void output_rows_for(int source_h, const PictureLayout& layout, int first, int last, int& out_first,
                     int& out_last) {
  out_first = layout.dest.h;
  out_last = -1;
  for (int y = 0; y < layout.dest.h; ++y) {
    int upper = 0, weight = 0;
    sample_row(y, source_h, layout, upper, weight);
    const int a = upper / layout.whole;
    const int b = std::min(upper + 1, source_h * layout.whole - 1) / layout.whole;
    if ((a >= first && a <= last) || (weight != 0 && b >= first && b <= last)) {
      out_first = std::min(out_first, y);
      out_last = y;
    }
  }
}

}  // namespace platform
