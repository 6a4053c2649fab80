// Compares a screenshot of the launcher's window with the menu the launcher
// must be showing: the menu picture with the pointer moved over the rows
// given, as the menu loop draws it (eraser patch at the old row, pointer at
// the new one). Each of the 320 x 200 pixels is sampled at its centre in the
// window's 4:3 picture rectangle (the whole-factor layout of the window).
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
#include "tests/platform/window/window_shot.h"

using namespace platform;
using namespace launcher;

int main(int argc, char** argv) {
  if (argc != 11) {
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

  return compare_window_shot(shot, expected_argb, kCgaWidthPixels, kCgaHeightLines, 1.0, out_prefix);
}
