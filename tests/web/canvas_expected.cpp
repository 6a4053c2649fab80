// The pictures the page's canvas must show, made by the same code the
// window draws with: the menu after the pointer moved over some rows, or a
// text screen (golf's, the viewer's) in each phase of its blink and cursor,
// each scaled to the canvas's size and placed in it as the window places it.
//
//   canvas_expected WIDTH HEIGHT WHAT DATA_DIR OUT_PREFIX
//
// WHAT is menu:ROWS (e.g. "38,50"), message:TEXT (the disk's message: the
// text centred on row 12 of a cleared screen, grey on black, no cursor) or
// a text screen as text_screen_check names it (instructions:N, golf:KEYS,
// cells:CHARS:COLOURS). Writes
// OUT_PREFIX-N.rgba (WIDTH x HEIGHT, 8-bit RGBA) for each picture the canvas
// may show, and prints a line of JSON: how many, and where the picture and
// its cells lie in the canvas. Exit 0, or 2 on bad input.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/text_picture.h"
#include "launcher/backend/host_display.h"
#include "platform/pc_palette.h"
#include "platform/window/scaling.h"
#include "tests/console/backend/text_screens.h"
#include "tests/launcher/menu_picture.h"

using namespace platform;
using namespace launcher;

namespace {

// The source picture placed in a canvas of w x h with `surround` around it.
std::vector<uint32_t> in_canvas(const std::vector<uint32_t>& source, int sw, int sh, int w, int h,
                                uint32_t surround, PictureLayout& layout) {
  layout = layout_picture(w, h, sw, sh, ScaleMode::fit);  // the window's default
  std::vector<uint32_t> scaled(static_cast<size_t>(layout.dest.w) * layout.dest.h);
  scale_picture_rows(source.data(), sw, sh, layout, scaled.data(), 0, layout.dest.h - 1);
  std::vector<uint32_t> canvas(static_cast<size_t>(w) * h, surround);
  for (int y = 0; y < layout.dest.h; ++y)
    for (int x = 0; x < layout.dest.w; ++x)
      canvas[static_cast<size_t>(layout.dest.y + y) * w + layout.dest.x + x] =
          scaled[static_cast<size_t>(y) * layout.dest.w + x];
  return canvas;
}

bool write_rgba(const std::string& path, const std::vector<uint32_t>& argb) {
  std::ofstream out(path, std::ios::binary);
  for (uint32_t v : argb) {
    const char px[4] = {static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                        static_cast<char>(v & 0xFF), static_cast<char>(0xFF)};
    out.write(px, 4);
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: canvas_expected WIDTH HEIGHT WHAT DATA_DIR OUT_PREFIX\n");
    return 2;
  }
  const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
  const std::string what = argv[3], data_dir = argv[4], prefix = argv[5];
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    std::fprintf(stderr, "canvas_expected: a canvas of %s x %s cannot be\n", argv[1], argv[2]);
    return 2;
  }
  std::vector<std::vector<uint32_t>> pictures;
  PictureLayout layout;
  int cols = 0, rows = 0;
  if (what.rfind("menu:", 0) == 0) {
    std::vector<int> pointer_rows;
    std::stringstream list(what.substr(5));
    for (std::string item; std::getline(list, item, ',');) pointer_rows.push_back(std::atoi(item.c_str()));
    const auto memory = menu_after_pointer_rows(data_dir, pointer_rows);
    if (!memory) {
      std::fprintf(stderr, "canvas_expected: no menu from %s with rows %s\n", data_dir.c_str(), what.c_str());
      return 2;
    }
    std::vector<uint32_t> source(static_cast<size_t>(kCgaWidthPixels) * kCgaHeightLines);
    cga_to_pixels(*memory, cga_colours(1), source.data(), kCgaWidthPixels);
    pictures.push_back(in_canvas(source, kCgaWidthPixels, kCgaHeightLines, w, h, pc_pixel(0), layout));
  } else {
    ScreenModel screen;
    if (what.rfind("message:", 0) == 0) {
      const std::string text = what.substr(8, kScreenCols - 1);
      const int col = static_cast<int>(kScreenCols - text.size()) / 2 + 1;
      screen.cursor_visible = false;
      for (int r = 1; r <= kScreenRows; ++r)
        for (int k = 1; k <= kScreenCols; ++k) screen.at(r, k) = Cell{' ', 0x07};
      for (size_t i = 0; i < text.size(); ++i)
        screen.at(12, col + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), 0x07};
    } else if (!text_screen_named(what, screen)) {
      std::fprintf(stderr, "canvas_expected: no screen %s can be made\n", what.c_str());
      return 2;
    }
    cols = kScreenCols;
    rows = kScreenRows;
    // Blinking text and the cursor each in either phase.
    for (const BlinkPhase phase : {BlinkPhase{true, true}, BlinkPhase{true, false}, BlinkPhase{false, true},
                                   BlinkPhase{false, false}}) {
      std::vector<uint32_t> source(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight);
      TextPicture picture;
      picture.update(screen, phase, source.data());
      pictures.push_back(
          in_canvas(source, kTextPictureWidth, kTextPictureHeight, w, h, pc_pixel(screen.border), layout));
      if (!TextPicture::has_blinking(screen)) break;
    }
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (!write_rgba(prefix + "-" + std::to_string(i) + ".rgba", pictures[i])) {
      std::fprintf(stderr, "canvas_expected: cannot write %s-%zu.rgba\n", prefix.c_str(), i);
      return 2;
    }
  }
  std::printf("{\"pictures\": %zu, \"x\": %d, \"y\": %d, \"w\": %d, \"h\": %d, \"cols\": %d, \"rows\": %d}\n",
              pictures.size(), layout.dest.x, layout.dest.y, layout.dest.w, layout.dest.h, cols, rows);
  return 0;
}
