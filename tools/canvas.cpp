/*
 * Packs a four-colour canvas, one byte per pixel, into the two-bit screen layout and back, and
 * draws shapes on it. The shape functions end in Canvas::set, which drops pixels off the surface,
 * so they do no clipping of their own. The picture accessors have no such check and need x and y
 * within the canvas. Everything is integer arithmetic, so results repeat exactly.
 */
#include "tools/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "launcher/screen_layout.h"

using namespace platform;
using namespace launcher;

namespace tools {

uint8_t picture_pixel(const uint8_t* picture, int x, int y) {
  const uint8_t byte = picture[line_address(y) + x / 4];
  return (byte >> (6 - 2 * (x % 4))) & 3;
}

void set_picture_pixel(uint8_t* picture, int x, int y, uint8_t colour) {
  // Four pixels share a byte, so only this pixel's two bits may change. For x = 5 that is byte 1
  // of the line, shift 4, mask 0x30.
  uint8_t& byte = picture[line_address(y) + x / 4];
  const int shift = 6 - 2 * (x % 4);
  byte = static_cast<uint8_t>((byte & ~(3 << shift)) | ((colour & 3) << shift));
}

std::vector<uint8_t> picture_from_canvas(const Canvas& canvas) {
  // Bytes that no pixel maps to keep this zero.
  std::vector<uint8_t> picture(kPictureBufferBytes, 0);
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x) set_picture_pixel(picture.data(), x, y, canvas.at(x, y));
  return picture;
}

Canvas canvas_from_picture(const uint8_t* picture) {
  Canvas canvas;
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x) canvas.set(x, y, picture_pixel(picture, x, y));
  return canvas;
}

// The pattern hangs on canvas coordinates, not on a shape's corner, so adjoining dithered areas
// join without a seam.
uint8_t dither(int x, int y, uint8_t a, uint8_t b) { return ((x + y) & 1) ? b : a; }

void fill_rect(Canvas& canvas, int x, int y, int width, int height, uint8_t colour) {
  for (int j = y; j < y + height; ++j)
    for (int i = x; i < x + width; ++i) canvas.set(i, j, colour);
}

void frame_rect(Canvas& canvas, int x, int y, int width, int height, uint8_t colour) {
  fill_rect(canvas, x, y, width, 1, colour);
  fill_rect(canvas, x, y + height - 1, width, 1, colour);
  fill_rect(canvas, x, y, 1, height, colour);
  fill_rect(canvas, x + width - 1, y, 1, height, colour);
}

void draw_line(Canvas& canvas, int x0, int y0, int x1, int y1, uint8_t colour) {
  // Bresenham: integer steps, so the same pixels on every machine.
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    canvas.set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use this one copy, taken before err changes, so a pass can step in x and y
    // together. From (0,0) to (3,1) the pixels are (0,0), (1,0), (2,1), (3,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void fill_triangle(Canvas& canvas, int x0, int y0, int x1, int y1, int x2, int y2,
                   uint8_t colour) {
  // Edge functions in doubled integer coordinates (pixel centres at odd values).
  auto edge = [](long ax, long ay, long bx, long by, long px, long py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  const long ax = 2L * x0 + 1, ay = 2L * y0 + 1, bx = 2L * x1 + 1, by = 2L * y1 + 1,
             cx = 2L * x2 + 1, cy = 2L * y2 + 1;
  const long area = edge(ax, ay, bx, by, cx, cy);
  // With the corners in one line the edge values sum to zero, so only centres exactly on that line
  // would pass, leaving gaps. Two segments through all three corners cover it.
  if (area == 0) {
    draw_line(canvas, x0, y0, x1, y1, colour);
    draw_line(canvas, x1, y1, x2, y2, colour);
    return;
  }
  const int min_x = std::min({x0, x1, x2}), max_x = std::max({x0, x1, x2});
  const int min_y = std::min({y0, y1, y2}), max_y = std::max({y0, y1, y2});
  for (int y = min_y; y <= max_y; ++y)
    for (int x = min_x; x <= max_x; ++x) {
      const long px = 2L * x + 1, py = 2L * y + 1;
      long w0 = edge(bx, by, cx, cy, px, py), w1 = edge(cx, cy, ax, ay, px, py),
           w2 = edge(ax, ay, bx, by, px, py);
      // The sign of the area tells the winding; flipping the values lets corners come in either
      // order.
      if (area < 0) {
        w0 = -w0;
        w1 = -w1;
        w2 = -w2;
      }
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) canvas.set(x, y, colour);
    }
}

namespace {
// Inside test of the ellipse in integers: (dx/rx)^2 + (dy/ry)^2 <= 1, scaled up.
bool in_ellipse(long dx, long dy, long rx, long ry) {
  // The extra rx * ry rounds the outline out slightly: with radii 3 and 2, offset (1,2) gives 40,
  // over 36 but within 42.
  return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry + (rx * ry);
}
}  // namespace

void fill_ellipse(Canvas& canvas, int cx, int cy, int rx, int ry, uint8_t colour) {
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (in_ellipse(x, y, rx, ry)) canvas.set(cx + x, cy + y, colour);
}

void frame_ellipse(Canvas& canvas, int cx, int cy, int rx, int ry, uint8_t colour) {
  // The inside pixels that have an outside neighbour: a closed one-pixel ring.
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x) {
      if (!in_ellipse(x, y, rx, ry)) continue;
      if (!in_ellipse(x - 1, y, rx, ry) || !in_ellipse(x + 1, y, rx, ry) ||
          !in_ellipse(x, y - 1, rx, ry) || !in_ellipse(x, y + 1, rx, ry))
        canvas.set(cx + x, cy + y, colour);
    }
}

uint32_t SmallRandom::below(uint32_t bound) {
  // A multiple of bound, which must not be zero. For 10 it is 4294967290; draws from there up are
  // repeated, as they would favour the low remainders.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  uint32_t value;
  do value = next();
  while (value >= limit);
  return value % bound;
}

}  // namespace tools
