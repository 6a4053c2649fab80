// How a PC picture sits in a window: enlarged by the largest whole factor
// that fits (nearest neighbour, so every pixel stays sharp), then only the
// remaining stretch to the 4:3 of a PC monitor smoothed, centred with the
// rest of the window around it.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {

// Room left for the window's title bar when the desktop is small.
constexpr int kDecorationAllowance = 48;

struct PictureLayout {
  SDL_Rect dest{0, 0, 0, 0};  // where the picture lands in the window
  int whole = 1;              // the nearest-neighbour factor before the smooth step
};

// The largest 4:3 rectangle centred in an area of width x height (letterbox).
SDL_Rect four_thirds_rect(int width, int height);

// The picture of source_w x source_h pixels in an output of out_w x out_h:
// source_w * k wide and three quarters of that high for the largest k that
// fits and whose enlargement stays within max_texture_pixels; where even
// k = 1 does not fit, the largest 4:3 rectangle, from the picture itself.
PictureLayout layout_picture(int out_w, int out_h, int source_w, int source_h,
                             int max_texture_pixels);

// The window's size for a desktop whose usable area is usable_w x usable_h:
// the picture at default_whole times its width, or the largest whole
// factor that fits, or below that the largest 4:3 size that fits.
SDL_Point initial_window_size(int usable_w, int usable_h, int source_w, int default_whole);

// Draws rows first_row..last_row (inclusive, in the output) of the picture
// `source` (source_w x source_h, 0xAARRGGBB) into `out`, a layout.dest.w x
// layout.dest.h picture: each source pixel repeated layout.whole times
// across and down, then the rows stretched to the output's height with
// linear blending, which touches only the lines where two source rows meet.
void scale_picture_rows(const uint32_t* source, int source_w, int source_h, const PictureLayout& layout,
                        uint32_t* out, int first_row, int last_row);

// The output rows whose pixels come from source rows first..last (inclusive).
void output_rows_for(int source_h, const PictureLayout& layout, int first, int last, int& out_first,
                     int& out_last);

}  // namespace platform
