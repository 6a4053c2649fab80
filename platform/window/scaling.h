// How a PC picture sits in a window, shown at the 4:3 of a PC monitor and
// centred with the rest of the window around it. Two choices:
//   fit      the largest 4:3 rectangle the window holds; the picture is
//            enlarged by the whole factor at or above that size (nearest
//            neighbour) and then brought down to it with linear filtering,
//            so edges stay sharp and only the seams between pixels blend;
//   integer  a whole multiple of the picture's width only (letterboxed),
//            made the same way, pixel-perfect across.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class ScaleMode { fit, integer };
// "fit" or "integer"; nullopt for anything else.
std::optional<ScaleMode> parse_scale_mode(std::string_view name);
const char* scale_mode_name(ScaleMode mode);

struct PictureLayout {
  SDL_Rect dest{0, 0, 0, 0};  // where the picture lands in the window
  int up_x = 1, up_y = 1;     // the nearest-neighbour factors before the linear step
};

// The largest 4:3 rectangle centred in an area of width x height (letterbox).
SDL_Rect four_thirds_rect(int width, int height);

// The picture source_w pixels wide at k times its width and 4:3.
SDL_Point whole_picture_size(int source_w, int k);

// The picture of source_w x source_h pixels in an output of out_w x out_h.
// In integer, the largest whole multiple that fits; where even the
// picture's own width does not fit, as in fit.
PictureLayout layout_picture(int out_w, int out_h, int source_w, int source_h, ScaleMode mode);

// The first window's size for a desktop whose usable area is usable_w x
// usable_h pixels: the largest whole multiple of the picture that fits in
// about two thirds of it, never below min_whole times, and never beyond the
// usable area (then the largest 4:3 size that fits).
SDL_Point initial_window_size(int usable_w, int usable_h, int source_w, int min_whole);

// Draws rows first_row..last_row (inclusive, in the output) of the picture
// `source` (source_w x source_h, 0xAARRGGBB) into `out`, a layout.dest.w x
// layout.dest.h picture: each source pixel repeated up_x times across and
// up_y times down, and that sampled linearly at the output's size, which
// blends only the output pixels where two source pixels meet.
void scale_picture_rows(const uint32_t* source, int source_w, int source_h, const PictureLayout& layout,
                        uint32_t* out, int first_row, int last_row);

// The output rows whose pixels come from source rows first..last (inclusive).
void output_rows_for(int source_h, const PictureLayout& layout, int first, int last, int& out_first,
                     int& out_last);

}  // namespace platform
