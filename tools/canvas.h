// A 320 x 200 four-colour drawing surface for making the launcher's
// pictures, and its conversion to and from the screen-layout picture buffer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tools {

constexpr int kCanvasWidth = 320;
constexpr int kCanvasHeight = 200;

// Palette 1 of the four-colour mode.
enum Colour : uint8_t { kBlack = 0, kCyan = 1, kMagenta = 2, kWhite = 3 };

struct Canvas {
  std::array<uint8_t, kCanvasWidth * kCanvasHeight> pixels{};  // colour 0-3 each, row by row

  uint8_t at(int x, int y) const { return pixels[y * kCanvasWidth + x]; }
  // Drawing outside the surface is dropped, so shapes may run over the edge.
  void set(int x, int y, uint8_t colour) {
    if (x >= 0 && x < kCanvasWidth && y >= 0 && y < kCanvasHeight)
      pixels[y * kCanvasWidth + x] = colour & 3;
  }
};

// The colour of pixel (x, y) in a picture buffer; leftmost pixel of a byte in the top bits.
uint8_t picture_pixel(const uint8_t* picture, int x, int y);
void set_picture_pixel(uint8_t* picture, int x, int y, uint8_t colour);

// A zero-filled picture buffer (16392 bytes) holding the canvas.
std::vector<uint8_t> picture_from_canvas(const Canvas& canvas);
Canvas canvas_from_picture(const uint8_t* picture);

// Two colours in a checkerboard: the CGA way to get a fifth shade.
uint8_t dither(int x, int y, uint8_t a, uint8_t b);

void fill_rect(Canvas& canvas, int x, int y, int width, int height, uint8_t colour);
void frame_rect(Canvas& canvas, int x, int y, int width, int height, uint8_t colour);
void draw_line(Canvas& canvas, int x0, int y0, int x1, int y1, uint8_t colour);
// Filled triangle: every pixel whose centre lies inside or on an edge.
void fill_triangle(Canvas& canvas, int x0, int y0, int x1, int y1, int x2, int y2,
                   uint8_t colour);
void fill_ellipse(Canvas& canvas, int cx, int cy, int rx, int ry, uint8_t colour);
void frame_ellipse(Canvas& canvas, int cx, int cy, int rx, int ry, uint8_t colour);

// A small fixed pseudo-random generator (xorshift32): the same numbers on
// every machine and library, unlike the std:: distributions.
struct SmallRandom {
  uint32_t state;
  explicit SmallRandom(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // 0 to bound - 1, by rejection so every value is equally likely.
  uint32_t below(uint32_t bound);
};

}  // namespace tools
