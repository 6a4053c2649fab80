// Compares a screenshot of the launcher's window with the menu the launcher
// must be showing: the menu picture with the pointer moved over the rows
// given, as the menu loop draws it (eraser patch at the old row, pointer at
// the new one). Each of the 320 x 200 pixels is sampled at its centre in the
// window's 4:3 picture rectangle.
//
//   screen_check SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H DATA_DIR ROWS OUT_PREFIX
//
// SHOT.rgb is the whole screen as raw 8-bit RGB; ROWS is e.g. "38" or
// "38,50,62". Exit 0 when the picture matches, 1 when not (the
// sampled and the expected pictures are then written as OUT_PREFIX-actual.ppm
// and OUT_PREFIX-expected.ppm), 2 on bad input. Pixels inside areas of one
// colour must all match; those on colour edges may be blended.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/backend/sdl_display.h"
#include "launcher/cga_screen.h"
#include "tests/launcher/menu_picture.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb rgb_of(uint32_t argb) {
  return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
          static_cast<int>(argb & 0xFF)};
}

bool close_enough(const Rgb& a, const Rgb& b) {
  // Smoothing may tint a pixel next to a colour edge a little.
  constexpr int kTolerance = 40;
  return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
         std::abs(a.b - b.b) <= kTolerance;
}

void write_ppm(const std::string& path, const std::vector<Rgb>& pixels) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kCgaWidthPixels << " " << kCgaHeightLines << "\n255\n";
  for (const Rgb& p : pixels) {
    out.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b));
  }
}

// A pixel whose four neighbours have its colour: smoothing cannot touch it,
// so it must show exactly.
bool inside_uniform_area(const std::vector<uint32_t>& argb, int x, int y) {
  if (x == 0 || y == 0 || x == kCgaWidthPixels - 1 || y == kCgaHeightLines - 1) return false;
  const uint32_t c = argb[y * kCgaWidthPixels + x];
  return argb[y * kCgaWidthPixels + x - 1] == c && argb[y * kCgaWidthPixels + x + 1] == c &&
         argb[(y - 1) * kCgaWidthPixels + x] == c && argb[(y + 1) * kCgaWidthPixels + x] == c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 11) {
    std::fprintf(stderr, "usage: screen_check SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H DATA_DIR ROWS OUT_PREFIX\n");
    return 2;
  }
  const std::string shot_path = argv[1];
  const int screen_w = std::atoi(argv[2]), screen_h = std::atoi(argv[3]);
  const int win_x = std::atoi(argv[4]), win_y = std::atoi(argv[5]);
  const int win_w = std::atoi(argv[6]), win_h = std::atoi(argv[7]);
  const std::string data_dir = argv[8];
  const std::string out_prefix = argv[10];
  std::vector<int> rows;
  {
    std::stringstream list(argv[9]);
    std::string item;
    while (std::getline(list, item, ',')) rows.push_back(std::atoi(item.c_str()));
  }

  std::ifstream shot_file(shot_path, std::ios::binary);
  std::vector<uint8_t> shot((std::istreambuf_iterator<char>(shot_file)), std::istreambuf_iterator<char>());
  if (screen_w <= 0 || screen_h <= 0 || shot.size() != static_cast<size_t>(screen_w) * screen_h * 3 ||
      rows.empty()) {
    std::fprintf(stderr, "screen_check: screenshot of %zu bytes does not fit %d x %d\n", shot.size(),
                 screen_w, screen_h);
    return 2;
  }

  const auto memory = menu_after_pointer_rows(data_dir, rows);
  if (!memory) {
    std::fprintf(stderr, "screen_check: the pictures in %s cannot be read\n", data_dir.c_str());
    return 2;
  }
  std::vector<uint32_t> expected_argb(kCgaWidthPixels * kCgaHeightLines);
  cga_to_pixels(*memory, cga_colours(1), expected_argb.data(), kCgaWidthPixels);

  const SDL_Rect picture = four_thirds_rect(win_w, win_h);
  std::vector<Rgb> actual, expected;
  int mismatches = 0, interior_mismatches = 0;
  for (int y = 0; y < kCgaHeightLines; ++y) {
    for (int x = 0; x < kCgaWidthPixels; ++x) {
      const int sx = win_x + picture.x + static_cast<int>((x + 0.5) * picture.w / kCgaWidthPixels);
      const int sy = win_y + picture.y + static_cast<int>((y + 0.5) * picture.h / kCgaHeightLines);
      Rgb seen{0, 0, 0};
      if (sx >= 0 && sy >= 0 && sx < screen_w && sy < screen_h) {
        const uint8_t* p = &shot[(static_cast<size_t>(sy) * screen_w + sx) * 3];
        seen = {p[0], p[1], p[2]};
      }
      const Rgb want = rgb_of(expected_argb[y * kCgaWidthPixels + x]);
      if (!close_enough(seen, want)) {
        ++mismatches;
        if (inside_uniform_area(expected_argb, x, y)) ++interior_mismatches;
      }
      actual.push_back(seen);
      expected.push_back(want);
    }
  }
  const int total = kCgaWidthPixels * kCgaHeightLines;
  std::printf("screen_check: %d of %d pixels differ, %d of them inside areas of one colour\n",
              mismatches, total, interior_mismatches);
  if (interior_mismatches > 0 || mismatches * 100 > total) {
    write_ppm(out_prefix + "-actual.ppm", actual);
    write_ppm(out_prefix + "-expected.ppm", expected);
    return 1;
  }
  return 0;
}
