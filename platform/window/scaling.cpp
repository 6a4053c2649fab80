#include "platform/window/scaling.h"

#include <algorithm>
#include <cstdint>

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
