#include "tools/artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "launcher/menu_rows.h"
#include "tools/font.h"

using namespace launcher;

namespace tools {

const std::array<std::string, 5> kMenuRowText = {std::string(kMenuRowNames[0]), std::string(kMenuRowNames[1]),
                                                 std::string(kMenuRowNames[2]), std::string(kMenuRowNames[3]),
                                                 std::string(kMenuRowNames[4])};

ScreenPlace burst_frame_place(int burst, int frame) {
  const int n = burst * kFramesPerBurst + frame;
  return {(n % 13) * kFrameWidth, 1 + (n / 13) * kFrameHeight};
}

namespace {

constexpr double kPi = 3.14159265358979323846;
// Screen pixels are taller than wide on a 4:3 monitor; dividing heights by
// this makes circles look round.
constexpr double kPixelAspect = 1.2;

// Our own sine (Taylor series after range reduction): only + - * /, so the
// pictures come out the same with any maths library.
double plain_sin(double a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  if (a > kPi / 2) a = kPi - a;
  if (a < -kPi / 2) a = -kPi - a;
  const double a2 = a * a;
  double term = a, sum = a;
  for (int k = 1; k < 10; ++k) {
    term *= -a2 / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}
double plain_cos(double a) { return plain_sin(a + kPi / 2); }

int round_to_int(double v) { return static_cast<int>(std::floor(v + 0.5)); }

void centre_text(Canvas& canvas, const std::string& text, int y, uint8_t colour, int sx = 1,
                 int sy = 1) {
  draw_text(canvas, text, (kCanvasWidth - text_width(text, sx)) / 2, y, colour, sx, sy);
}

// Big lettering: white top, cyan below, a magenta shadow to the lower right.
void draw_chrome_title(Canvas& canvas, const std::string& text, int y, int scale) {
  const int x = (kCanvasWidth - text_width(text, scale)) / 2;
  draw_text(canvas, text, x + 2, y + 2, kMagenta, scale, scale);
  const uint8_t ink[kFontRows] = {kWhite, kWhite, kWhite, kWhite, kCyan, kCyan, kCyan, kCyan, kCyan};
  draw_text_shaded(canvas, text, x, y, scale, scale, ink);
  // A white glint across the cyan half, one line high.
  for (int i = x; i < x + text_width(text, scale); ++i)
    if (canvas.at(i, y + 4 * scale) == kCyan && canvas.at(i, y + 4 * scale + 1) == kCyan)
      canvas.set(i, y + 4 * scale, kWhite);
}

void draw_small_diamond(Canvas& canvas, int cx, int cy, uint8_t colour) {
  for (int dy = -2; dy <= 2; ++dy) {
    const int half = 3 - 3 * std::abs(dy) / 2;
    for (int dx = -half; dx <= half; ++dx) canvas.set(cx + dx, cy + dy, colour);
  }
}

// The frame both full-screen pictures share: cyan outside, magenta inside,
// white diamonds in the corners.
void draw_border(Canvas& canvas) {
  frame_rect(canvas, 1, 1, 318, 198, kCyan);
  frame_rect(canvas, 3, 3, 314, 194, kMagenta);
  for (auto [x, y] : {std::pair{3, 3}, {316, 3}, {3, 196}, {316, 196}}) draw_small_diamond(canvas, x, y, kWhite);
}

bool near_burst(int x, int y, int margin) {
  for (const ScreenPlace& place : kBurstPlace)
    if (x >= place.x - margin && x < place.x + kFrameWidth + margin && y >= place.y - margin &&
        y < place.y + kFrameHeight + margin)
      return true;
  return false;
}

// The emblem: a folded four-point star in a glowing ring.
void draw_folded_star(Canvas& canvas, int cx, int cy) {
  const int glow_rx = 32, glow_ry = round_to_int(32 / kPixelAspect);
  for (int y = -glow_ry; y <= glow_ry; ++y)
    for (int x = -glow_rx; x <= glow_rx; ++x) {
      const double d = double(x) * x / (glow_rx * glow_rx) + double(y) * y / (glow_ry * glow_ry);
      if (d > 1.0) continue;
      // Brighter towards the middle: dense cyan dots inside, sparse outside.
      const bool lit = d < 0.45 ? ((x + y) & 1) == 0 : ((x & 1) == 0 && (y & 1) == 0);
      if (lit) canvas.set(cx + x, cy + y, kCyan);
    }
  frame_ellipse(canvas, cx, cy, glow_rx + 1, glow_ry + 1, kMagenta);
  frame_ellipse(canvas, cx, cy, glow_rx + 2, glow_ry + 2, kMagenta);
  frame_ellipse(canvas, cx, cy, glow_rx + 4, glow_ry + 4, kCyan);

  // Short diagonal rays between the arms.
  for (int q = 0; q < 4; ++q) {
    const double a = kPi / 4 + q * kPi / 2;
    const double c = plain_cos(a), s = plain_sin(a) / kPixelAspect;
    draw_line(canvas, cx + round_to_int(40 * c), cy + round_to_int(40 * s), cx + round_to_int(50 * c),
              cy + round_to_int(50 * s), kWhite);
  }

  // Four arms, each two triangles folded along its spine: the faces turned
  // towards the upper left catch the light.
  const int arm_x = 46, arm_y = round_to_int(46 / kPixelAspect), waist = 8;
  const int waist_y = round_to_int(waist / kPixelAspect);
  struct Face {
    int tip_x, tip_y, side_x, side_y;
    uint8_t colour;
  };
  const Face faces[] = {
      {0, -arm_y, -waist, -waist_y, kWhite},  {0, -arm_y, waist, -waist_y, kCyan},
      {arm_x, 0, waist, -waist_y, kWhite},    {arm_x, 0, waist, waist_y, kMagenta},
      {0, arm_y, waist, waist_y, kCyan},      {0, arm_y, -waist, waist_y, kMagenta},
      {-arm_x, 0, -waist, waist_y, kCyan},    {-arm_x, 0, -waist, -waist_y, kWhite},
  };
  for (const Face& f : faces)
    fill_triangle(canvas, cx, cy, cx + f.tip_x, cy + f.tip_y, cx + f.side_x, cy + f.side_y, f.colour);
  // The fold lines along the spines.
  draw_line(canvas, cx, cy - arm_y, cx, cy + arm_y, kWhite);
  draw_line(canvas, cx - arm_x, cy, cx + arm_x, cy, kWhite);
  fill_rect(canvas, cx - 1, cy - 1, 3, 3, kWhite);
}

}  // namespace

Canvas draw_emblem() {
  Canvas canvas;
  // The night sky the starbursts go off in: scattered stars, none where a burst plays.
  SmallRandom random(0x51A7F00Du);
  for (int n = 0; n < 90; ++n) {
    const int x = 8 + static_cast<int>(random.below(304));
    const int y = 8 + static_cast<int>(random.below(100));
    const uint32_t kind = random.below(8);
    if (near_burst(x, y, 3)) continue;
    if (kind == 0) {
      canvas.set(x - 1, y, kCyan);
      canvas.set(x + 1, y, kCyan);
      canvas.set(x, y - 1, kCyan);
      canvas.set(x, y + 1, kCyan);
      canvas.set(x, y, kWhite);
    } else {
      canvas.set(x, y, kind < 4 ? kWhite : kind < 7 ? kCyan : kMagenta);
    }
  }
  draw_folded_star(canvas, 160, 80);
  draw_border(canvas);

  draw_chrome_title(canvas, "BRIGHTFOLD", 122, 3);

  const std::string software = "S O F T W A R E";
  const int soft_width = text_width(software, 2);
  const int soft_x = (kCanvasWidth - soft_width) / 2;
  draw_text(canvas, software, soft_x, 151, kMagenta, 2, 2);
  for (int y : {157, 158}) {
    draw_line(canvas, 16, y, soft_x - 10, y, y == 157 ? kCyan : kMagenta);
    draw_line(canvas, soft_x + soft_width + 9, y, 303, y, y == 157 ? kCyan : kMagenta);
  }

  centre_text(canvas, "presents", 171, kWhite);
  for (int x = 20, k = 0; x <= 300; x += 14, ++k) draw_small_diamond(canvas, x, 188, k % 2 ? kMagenta : kCyan);
  return canvas;
}

namespace {

void draw_pointer(Canvas& canvas, int x0, int y0, uint8_t colour) {
  // A right-pointing arrow.
  static const char* const kArrow[kPointerHeight] = {
      "................##..........",
      "................#####.......",
      "########################....",
      "###########################.",
      "########################....",
      "................#####.......",
      "................##..........",
  };
  for (int y = 0; y < kPointerHeight; ++y)
    for (int x = 0; x < kPointerWidth; ++x)
      if (kArrow[y][x] == '#') canvas.set(x0 + x, y0 + y, colour);
}

void draw_golf_green(Canvas& canvas) {
  // The green, shaded darker at its rim.
  fill_ellipse(canvas, 72, 162, 54, 13, kCyan);
  for (int y = 149; y <= 175; ++y)
    for (int x = 18; x <= 126; ++x) {
      const double dx = (x - 72) / 54.0, dy = (y - 162) / 13.0;
      if (dx * dx + dy * dy > 0.72 && canvas.at(x, y) == kCyan && ((x + y) & 1)) canvas.set(x, y, kBlack);
    }
  fill_ellipse(canvas, 80, 162, 4, 2, kBlack);  // the hole
  draw_line(canvas, 80, 112, 80, 162, kWhite);  // the pin
  fill_triangle(canvas, 81, 112, 81, 126, 102, 119, kMagenta);
  draw_line(canvas, 81, 119, 99, 119, kWhite);
  fill_ellipse(canvas, 48, 164, 3, 2, kWhite);  // the ball
  canvas.set(47, 163, kCyan);
}

void draw_football_field(Canvas& canvas) {
  // Goalposts on a dotted field with the ball in front.
  for (int y = 174; y <= 176; ++y)
    for (int x = 176; x <= 302; ++x)
      if ((x + y) % 2 == 0) canvas.set(x, y, kCyan);
  fill_rect(canvas, 226, 104, 2, 34, kWhite);
  fill_rect(canvas, 272, 104, 2, 34, kWhite);
  fill_rect(canvas, 226, 136, 48, 2, kWhite);
  fill_rect(canvas, 249, 138, 2, 36, kWhite);
  fill_ellipse(canvas, 200, 164, 13, 7, kMagenta);
  frame_ellipse(canvas, 200, 164, 13, 7, kWhite);
  draw_line(canvas, 194, 162, 206, 162, kWhite);
  for (int x = 195; x <= 205; x += 2) draw_line(canvas, x, 161, x, 163, kWhite);
}

}  // namespace

Canvas draw_menu() {
  Canvas canvas;
  draw_border(canvas);
  draw_chrome_title(canvas, "SPORTS DISK", 8, 3);

  // The panel of rows: plain black inside, so the pointer and the white text
  // sit on one uniform colour.
  int text_right = 0;
  for (const std::string& row : kMenuRowText) text_right = std::max(text_right, kMenuTextX + text_width(row));
  const int panel_x = kPointerX - 7, panel_right = text_right + 10;
  frame_rect(canvas, panel_x, 33, panel_right - panel_x + 1, 65, kCyan);
  frame_rect(canvas, panel_x + 2, 35, panel_right - panel_x - 3, 61, kMagenta);
  for (size_t i = 0; i < kMenuRowText.size(); ++i) draw_text(canvas, kMenuRowText[i], kMenuTextX, kMenuRowY[i], kWhite);

  draw_golf_green(canvas);
  draw_football_field(canvas);
  centre_text(canvas, "Up and Down choose a row, Enter starts it", 183, kCyan);
  return canvas;
}

namespace {

struct BurstStyle {
  int rays;
  double turn;  // of the first ray, in radians
  uint8_t core, ray, tip;
  bool alternate;  // every other ray shorter: a star rather than a wheel
  bool ring;       // a ring of sparks instead of full rays
};

constexpr BurstStyle kBurstStyle[kBurstCount] = {
    {8, 0.0, kWhite, kWhite, kCyan, false, false},
    {12, kPi / 12, kWhite, kMagenta, kMagenta, true, false},
    {16, 0.0, kWhite, kCyan, kCyan, false, true},
    {16, kPi / 16, kWhite, kWhite, kMagenta, true, false},
};

// One frame drawn round the centre of a 24 x 22 box. Frames 0-4 grow, 5-8
// fade from the middle outwards, the last one dark, so each burst leaves
// the sky as it found it.
void draw_burst_frame(Canvas& box, const BurstStyle& style, int frame) {
  const double cx = 12, cy = 11;
  auto plot = [&](double x, double y, uint8_t colour) {
    const int px = round_to_int(x), py = round_to_int(y);
    if (px >= 0 && px < kFrameWidth && py >= 0 && py < kFrameHeight) box.set(px, py, colour);
  };
  const bool growing = frame <= 4;
  const double reach = growing ? 3.0 + 2.0 * frame : 11.0 + 0.25 * (frame - 4);
  const double fall = growing ? 0.0 : 0.5 * (frame - 4);  // sparks drift down as they fade
  const uint8_t fade_colour = frame <= 5 ? kWhite : frame == 6 ? kCyan : kMagenta;
  if (frame == 8) return;
  for (int i = 0; i < style.rays; ++i) {
    const double a = style.turn + 2 * kPi * i / style.rays;
    const double length = style.alternate && (i % 2) ? 0.65 * reach : reach;
    const double dx = plain_cos(a), dy = plain_sin(a) / kPixelAspect;
    if (style.ring) {
      if (growing) {
        plot(cx + length * dx, cy + length * dy, style.ray);
        if (frame >= 2) plot(cx + 0.6 * length * dx, cy + 0.6 * length * dy, style.core);
        if (frame >= 3 && i % 2 == 0) plot(cx + 0.8 * length * dx, cy + 0.8 * length * dy, style.tip);
        if (frame == 4) plot(cx + 0.35 * length * dx, cy + 0.35 * length * dy, style.tip);
      } else if (frame < 7 || i % 2 == 0) {
        plot(cx + length * dx, cy + length * dy + fall, fade_colour);
        if (frame == 5) plot(cx + 0.8 * length * dx, cy + 0.8 * length * dy + fall, style.ray);
      }
      continue;
    }
    // Rays: from the centre while growing, only their outer part while fading.
    const double from = growing ? 0.0 : frame == 5 ? 0.45 : frame == 6 ? 0.7 : 0.95;
    for (double t = from; t <= 1.0001; t += 0.05) {
      const uint8_t colour =
          growing ? (t < 0.35 ? style.core : t < 0.8 ? style.ray : style.tip) : fade_colour;
      plot(cx + t * length * dx, cy + t * length * dy + fall * t, colour);
    }
  }
  if (growing) {
    plot(cx, cy, kWhite);
    if (frame >= 1)
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) plot(cx + dx, cy + dy, style.core);
  }
}

}  // namespace

Canvas draw_starburst_sheet(const Canvas& menu) {
  Canvas sheet;
  for (int b = 0; b < kBurstCount; ++b)
    for (int k = 0; k < kFramesPerBurst; ++k) {
      Canvas box;
      draw_burst_frame(box, kBurstStyle[b], k);
      const ScreenPlace at = burst_frame_place(b, k);
      for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) sheet.set(at.x + x, at.y + y, box.at(x, y));
    }
  // The pointer on the menu's own background, then the patch that erases it.
  const uint8_t background = menu.at(kPointerX, kMenuRowY[0]);
  fill_rect(sheet, kSheetPointerX, kSheetPointerY, kPointerWidth, kPointerHeight, background);
  draw_pointer(sheet, kSheetPointerX, kSheetPointerY, kWhite);
  for (int y = 0; y < kPointerHeight; ++y)
    for (int x = 0; x < kPointerWidth; ++x)
      sheet.set(kSheetEraserX + x, kSheetEraserY + y, menu.at(kPointerX + x, kMenuRowY[0] + y));
  return sheet;
}

std::array<uint16_t, 8000> make_dissolve_order() {
  std::array<uint16_t, 8000> order;
  for (int i = 0; i < 8000; ++i) order[i] = static_cast<uint16_t>(i);
  // Fisher-Yates from a fixed seed: the same order every time the file is made.
  SmallRandom random(0xD155017Eu);
  for (int i = 7999; i > 0; --i) std::swap(order[i], order[random.below(i + 1)]);
  return order;
}

}  // namespace tools
