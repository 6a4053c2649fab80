/*
 * Fits a source picture into an output area at a 4:3 shape and resamples 32-bit pixels into it.
 * layout_picture picks the destination rectangle and a whole enlargement factor per axis, and
 * sample_at uses those factors to map each output pixel back to one or two source pixels. Both
 * scale_picture_rows and output_rows_for go through sample_at with the same layout, so a range of
 * changed source rows can be turned into the output rows to redraw.
 */
#include "platform/window/scaling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

std::optional<ScaleMode> parse_scale_mode(std::string_view name) {
  if (name == "fit") return ScaleMode::fit;
  if (name == "integer") return ScaleMode::integer;
  return std::nullopt;
}

const char* scale_mode_name(ScaleMode mode) { return mode == ScaleMode::integer ? "integer" : "fit"; }

// The largest centred 4:3 rectangle, rounded to the nearest pixel: 1920 x 1080 gives 1440 x 1080
// at x = 240. The products are 64-bit so that large sizes don't overflow.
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

SDL_Point whole_picture_size(int source_w, int k) { return {source_w * k, source_w * k * 3 / 4}; }

namespace {

// The smallest whole factor that makes n pixels at least `target` long.
int factor_at_or_above(int target, int n) { return std::max(1, (target + n - 1) / n); }

}  // namespace

// Deviation: A sharp picture in any window
PictureLayout layout_picture(int out_w, int out_h, int source_w, int source_h, ScaleMode mode) {
  PictureLayout layout;
  if (out_w <= 0 || out_h <= 0 || source_w <= 0 || source_h <= 0) return layout;
  layout.dest = four_thirds_rect(out_w, out_h);
  if (mode == ScaleMode::integer) {
    // The height of one step can round down to 0 for a source one pixel wide, so max keeps the
    // division valid. For 320 x 200 in 1000 x 700, k = min(3, 700 / 240) = 2, which gives 640 x
    // 480 at (180, 110). With k = 0 the fitted rectangle stays.
    const int k = std::min(out_w / source_w, out_h / std::max(1, whole_picture_size(source_w, 1).y));
    if (k >= 1) {
      const SDL_Point size = whole_picture_size(source_w, k);
      layout.dest = {(out_w - size.x) / 2, (out_h - size.y) / 2, size.x, size.y};
    }
  }
  layout.up_x = factor_at_or_above(layout.dest.w, source_w);
  layout.up_y = factor_at_or_above(layout.dest.h, source_h);
  return layout;
}

SDL_Point initial_window_size(int usable_w, int usable_h, int source_w, int min_whole) {
  const int room_w = usable_w * 2 / 3, room_h = usable_h * 2 / 3;
  // Growth stops at two thirds of the usable area, but min_whole itself may exceed that. With 1920
  // x 1080, a 320-pixel source and min_whole 1, the room is 1280 x 720 and k ends at 3: 960 x 720.
  int k = min_whole;
  while (whole_picture_size(source_w, k + 1).x <= room_w && whole_picture_size(source_w, k + 1).y <= room_h) ++k;
  const SDL_Point size = whole_picture_size(source_w, k);
  if (size.x <= usable_w && size.y <= usable_h) return size;
  const SDL_Rect r = four_thirds_rect(std::max(usable_w, 1), std::max(usable_h, 1));
  return {r.w, r.h};
}

namespace {

// Where output pixel i of n samples the enlarged line (source_n * up
// pixels, centres matched): the two source pixels around the sampling
// point and the weight of the second in 256ths (0 inside a source pixel).
struct Sample {
  int first = 0, second = 0, weight = 0;
};

// With 320 source pixels, up = 3 and n = 800, output pixel 2 lands at e256 = 640: between enlarged
// pixels 2 and 3, so source pixels 0 and 1 mix with weight 128. Pixel 1 falls between two copies
// of source pixel 0 and stays unmixed.
Sample sample_at(int i, int n, int source_n, int up) {
  const int64_t enlarged = static_cast<int64_t>(source_n) * up;
  // e = (i + 0.5) * enlarged / n - 0.5, in 256ths.
  const int64_t e256 = ((2 * static_cast<int64_t>(i) + 1) * enlarged * 256) / (2 * static_cast<int64_t>(n)) - 128;
  Sample s;
  if (e256 <= 0) return s;
  const int64_t upper = e256 / 256;
  // Past the last enlarged centre there is no right neighbour; clamping keeps second inside the
  // source.
  if (upper >= enlarged - 1) {
    s.first = s.second = source_n - 1;
    return s;
  }
  s.first = static_cast<int>(upper / up);
  s.second = static_cast<int>((upper + 1) / up);
  s.weight = s.first == s.second ? 0 : static_cast<int>(e256 % 256);
  return s;
}

// Mixes each colour channel with rounding; a mixed pixel gets a top byte of 0xFF, while the
// shortcut returns a with its own top byte.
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

// Both row bounds are inclusive and clamped to the picture. out points at row 0 of the whole
// destination, not at first_row, with rows packed layout.dest.w pixels apart.
void scale_picture_rows(const uint32_t* source, int source_w, int source_h, const PictureLayout& layout,
                        uint32_t* out, int first_row, int last_row) {
  const int w = layout.dest.w, h = layout.dest.h;
  if (w <= 0 || h <= 0) return;
  first_row = std::max(first_row, 0);
  last_row = std::min(last_row, h - 1);
  std::vector<Sample> across(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) across[static_cast<size_t>(x)] = sample_at(x, w, source_w, layout.up_x);
  for (int y = first_row; y <= last_row; ++y) {
    const Sample down = sample_at(y, h, source_h, layout.up_y);
    const uint32_t* a = source + static_cast<ptrdiff_t>(down.first) * source_w;
    const uint32_t* b = source + static_cast<ptrdiff_t>(down.second) * source_w;
    uint32_t* row = out + static_cast<ptrdiff_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const Sample& s = across[static_cast<size_t>(x)];
      const uint32_t upper = blend(a[s.first], a[s.second], s.weight);
      row[x] = down.weight == 0 ? upper : blend(upper, blend(b[s.first], b[s.second], s.weight), down.weight);
    }
  }
}

void output_rows_for(int source_h, const PictureLayout& layout, int first, int last, int& out_first,
                     int& out_last) {
  // If no row matches, this empty range makes scale_picture_rows draw nothing.
  out_first = layout.dest.h;
  out_last = -1;
  for (int y = 0; y < layout.dest.h; ++y) {
    const Sample s = sample_at(y, layout.dest.h, source_h, layout.up_y);
    // The second row counts only when it has weight, since otherwise it adds nothing to the
    // output.
    if ((s.first >= first && s.first <= last) || (s.weight != 0 && s.second >= first && s.second <= last)) {
      out_first = std::min(out_first, y);
      out_last = y;
    }
  }
}

}  // namespace platform
