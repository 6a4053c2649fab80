// Compares a screenshot of a graphics terminal running the launcher with
// the menu it must show: the text area is black but for the picture, which
// is laid out as the launcher lays it out for that many cells of that size,
// and each of its pixels has the colour of the CGA pixel under it.
//
//   picture_screen_check SHOT.rgb SCREEN_W SCREEN_H TEXT_X TEXT_Y COLUMNS ROWS CELL_W CELL_H
//                        PROTOCOL DATA_DIR ROWS OUT_PREFIX [SIXEL_LIMIT]
//
// SHOT.rgb is the whole screen as raw 8-bit RGB; TEXT_X, TEXT_Y the top left
// pixel of the terminal's text area; PROTOCOL sixel or kitty; ROWS the
// pointer's rows, e.g. "38,50". Exit 0 when every pixel matches, 1 when not
// (the text area as seen and as expected are then written to
// OUT_PREFIX-actual.ppm and OUT_PREFIX-expected.ppm), 2 on bad input.
// SIXEL_LIMIT, e.g. 1000x1000, is the largest sixel image the terminal said
// it draws; without it, the terminal told none.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/cell_grid.h"
#include "platform/terminal/picture_output.h"
#include "tests/launcher/terminal/picture_check_support.h"

using namespace platform;
using namespace launcher;

namespace {

void write_ppm(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  for (uint32_t p : pixels) out.put(static_cast<char>(p >> 16)).put(static_cast<char>(p >> 8)).put(static_cast<char>(p));
}

bool close_enough(uint32_t a, uint32_t b) {
  // A terminal may round a colour by a step or two.
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 3) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TerminalAbilities told;
  if (argc != 14 && !(argc == 15 && std::sscanf(argv[14], "%dx%d", &told.sixel_limit_width_px,
                                                &told.sixel_limit_height_px) == 2)) {
    std::fprintf(stderr,
                 "usage: picture_screen_check SHOT.rgb SCREEN_W SCREEN_H TEXT_X TEXT_Y COLUMNS ROWS CELL_W CELL_H "
                 "PROTOCOL DATA_DIR ROWS OUT_PREFIX [SIXEL_LIMIT]\n");
    return 2;
  }
  const int screen_w = std::atoi(argv[2]), screen_h = std::atoi(argv[3]);
  const int text_x = std::atoi(argv[4]), text_y = std::atoi(argv[5]);
  const int columns = std::atoi(argv[6]), rows = std::atoi(argv[7]);
  const int cell_w = std::atoi(argv[8]), cell_h = std::atoi(argv[9]);
  const std::string protocol = argv[10];
  const std::string out_prefix = argv[13];
  std::vector<int> pointer_rows;
  {
    std::stringstream list(argv[12]);
    std::string item;
    while (std::getline(list, item, ',')) pointer_rows.push_back(std::atoi(item.c_str()));
  }
  std::ifstream shot_file(argv[1], std::ios::binary);
  const std::vector<uint8_t> shot((std::istreambuf_iterator<char>(shot_file)), std::istreambuf_iterator<char>());
  const int area_w = columns * cell_w, area_h = rows * cell_h;
  if (screen_w <= 0 || shot.size() != static_cast<size_t>(screen_w) * screen_h * 3 || text_x < 0 || text_y < 0 ||
      text_x + area_w > screen_w || text_y + area_h > screen_h) {
    std::fprintf(stderr, "picture_screen_check: the text area is not inside the %zu-byte screenshot\n", shot.size());
    return 2;
  }
  const auto memory = menu_after_pointer_rows(argv[11], pointer_rows);
  const bool sixel = protocol == "sixel";
  const PictureProtocol protocol_kind = sixel ? PictureProtocol::sixel : PictureProtocol::kitty;
  const auto layout = place_picture(columns, rows, {cell_w, cell_h}, sixel, picture_limit_for(protocol_kind, told));
  if (!memory || !layout) {
    std::fprintf(stderr, "picture_screen_check: no pictures in %s or no layout for %d x %d cells\n", argv[11],
                 columns, rows);
    return 2;
  }
  const std::vector<uint32_t> expected =
      expected_text_area(*memory, *layout, columns, rows, protocol_kind);
  std::vector<uint32_t> actual;
  int mismatches = 0;
  for (int y = 0; y < area_h; ++y) {
    for (int x = 0; x < area_w; ++x) {
      const uint8_t* p = &shot[(static_cast<size_t>(text_y + y) * screen_w + text_x + x) * 3];
      const uint32_t seen = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      const uint32_t want = expected[static_cast<size_t>(y) * area_w + x];
      if (!close_enough(seen, want) && ++mismatches <= 5) {
        std::printf("pixel %d, %d of the text area: %06x, expected %06x\n", x, y, seen, want);
      }
      actual.push_back(seen);
    }
  }
  std::printf("picture_screen_check: %d x %d picture at cell %d, %d; %d of %d pixels differ\n", layout->width_px,
              layout->height_px, layout->column, layout->row, mismatches, area_w * area_h);
  if (mismatches > 0) {
    write_ppm(out_prefix + "-actual.ppm", area_w, area_h, actual);
    write_ppm(out_prefix + "-expected.ppm", area_w, area_h, expected);
    return 1;
  }
  return 0;
}
