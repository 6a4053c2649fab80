// Compares a screenshot of the launcher's window with the menu the launcher
// must be showing: the menu picture with the pointer moved over the rows
// given, as the menu loop draws it (eraser patch at the old row, pointer at
// the new one). Each of the 320 x 200 pixels is sampled at its centre in the
// window's 4:3 picture rectangle (the whole-factor layout of the window).
//
//   screen_check SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H DATA_DIR ROWS OUT_PREFIX [exact]
//
// With "exact", every pixel of the window is compared instead: the picture
// as the window's scaling makes it, black around it; in fit, the picture
// must fill the window's largest 4:3 box (within 1 %), and every pixel away
// from the seams between source pixels must be one of the four colours.
//
// SHOT.rgb is the whole screen as raw 8-bit RGB; ROWS is e.g. "38" or
// "38,50,62". Exit 0 when the picture matches, 1 when not (the
// sampled and the expected pictures are then written as OUT_PREFIX-actual.ppm
// and OUT_PREFIX-expected.ppm), 2 on bad input. Pixels inside areas of one
// colour must all match; those on colour edges may be blended.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/backend/host_display.h"
#include "launcher/cga_screen.h"
#include "tests/launcher/menu_picture.h"
#include "tests/platform/window/window_shot.h"

using namespace platform;
using namespace launcher;

namespace {

int compare_exactly(const WindowShot& shot, const std::vector<uint32_t>& source, const std::string& out_prefix) {
  const PictureLayout layout = layout_picture(shot.win_w, shot.win_h, kCgaWidthPixels, kCgaHeightLines, shot.scale);
  const SDL_Rect box = four_thirds_rect(shot.win_w, shot.win_h);
  std::printf("window %d x %d: picture %d x %d at %d,%d; the largest 4:3 box is %d x %d\n", shot.win_w, shot.win_h,
              layout.dest.w, layout.dest.h, layout.dest.x, layout.dest.y, box.w, box.h);
  if (shot.scale == ScaleMode::fit && (std::abs(layout.dest.w - box.w) * 100 > box.w ||
                                       std::abs(layout.dest.h - box.h) * 100 > box.h)) {
    std::printf("the picture does not fill the window's 4:3 box\n");
    return 1;
  }
  std::vector<uint32_t> scaled(static_cast<size_t>(layout.dest.w) * layout.dest.h);
  scale_picture_rows(source.data(), kCgaWidthPixels, kCgaHeightLines, layout, scaled.data(), 0, layout.dest.h - 1);
  const auto colours = cga_colours(1);
  std::vector<uint32_t> actual, expected;
  int wrong = 0, foreign = 0, seam_pixels = 0;
  for (int y = 0; y < shot.win_h; ++y) {
    for (int x = 0; x < shot.win_w; ++x) {
      const int sx = shot.win_x + x, sy = shot.win_y + y;
      uint32_t seen = 0;
      if (sx >= 0 && sy >= 0 && sx < shot.screen_w && sy < shot.screen_h) {
        const uint8_t* p = &shot.rgb[(static_cast<size_t>(sy) * shot.screen_w + sx) * 3];
        seen = static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
      }
      const int px = x - layout.dest.x, py = y - layout.dest.y;
      const bool inside = px >= 0 && py >= 0 && px < layout.dest.w && py < layout.dest.h;
      const uint32_t want = inside ? scaled[static_cast<size_t>(py) * layout.dest.w + px] & 0xFFFFFF : 0;
      int d = 0;
      for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>(seen >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)));
      if (d > 2) ++wrong;
      actual.push_back(seen);
      expected.push_back(want);
      if (!inside) continue;
      bool four = false;
      for (uint32_t c : colours) four |= (c & 0xFFFFFF) == seen;
      if (four) continue;
      // Off the four colours: only where the pixel spans a seam of the
      // picture, the source pixel under its corners not all the same.
      auto source_at = [&](double fx, double fy) {
        const int cx = std::clamp(static_cast<int>(fx * kCgaWidthPixels / layout.dest.w), 0, kCgaWidthPixels - 1);
        const int cy = std::clamp(static_cast<int>(fy * kCgaHeightLines / layout.dest.h), 0, kCgaHeightLines - 1);
        return cy * kCgaWidthPixels + cx;
      };
      const int a = source_at(px - 0.5, py - 0.5), b = source_at(px + 1.5, py + 1.5);
      ++seam_pixels;
      if (a == b) ++foreign;
    }
  }
  std::printf("%d pixels differ from the scaled picture; %d off the four colours at seams, %d inside a pixel\n", wrong,
              seam_pixels, foreign);
  if (wrong == 0 && foreign == 0) return 0;
  write_ppm(out_prefix + "-actual.ppm", actual, shot.win_w, shot.win_h);
  write_ppm(out_prefix + "-expected.ppm", expected, shot.win_w, shot.win_h);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool exact = argc == 12 && std::string(argv[11]) == "exact";
  if (argc != 11 && !exact) {
    std::fprintf(stderr, "usage: screen_check SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H DATA_DIR ROWS OUT_PREFIX\n");
    return 2;
  }
  WindowShot shot;
  if (!read_window_shot(argv, 1, shot)) return 2;
  const std::string data_dir = argv[8];
  const std::string out_prefix = argv[10];
  std::vector<int> rows;
  {
    std::stringstream list(argv[9]);
    std::string item;
    while (std::getline(list, item, ',')) rows.push_back(std::atoi(item.c_str()));
  }

  if (rows.empty()) {
    std::fprintf(stderr, "screen_check: no rows given\n");
    return 2;
  }

  const auto memory = menu_after_pointer_rows(data_dir, rows);
  if (!memory) {
    std::fprintf(stderr, "screen_check: the pictures in %s cannot be read\n", data_dir.c_str());
    return 2;
  }
  std::vector<uint32_t> expected_argb(kCgaWidthPixels * kCgaHeightLines);
  cga_to_pixels(*memory, cga_colours(1), expected_argb.data(), kCgaWidthPixels);

  if (exact) return compare_exactly(shot, expected_argb, out_prefix);
  return compare_window_shot(shot, expected_argb, kCgaWidthPixels, kCgaHeightLines, 1.0, out_prefix);
}
