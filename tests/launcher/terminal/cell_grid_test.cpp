// The screen memory as terminal cells: the exact scale, the reduction of
// crowded cells, each smaller scale, and the pointer kept visible.
#include "platform/terminal/cell_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

void set_pixel(CgaMemory& memory, int x, int y, int colour) {
  uint8_t& byte = memory[(y / 2) * 80 + (y % 2) * 0x2000 + x / 4];
  const int shift = 6 - 2 * (x % 4);
  byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (colour << shift));
}

void fill(CgaMemory& memory, int x, int y, int width, int height, int colour) {
  for (int j = y; j < y + height; ++j)
    for (int i = x; i < x + width; ++i) set_pixel(memory, i, j, colour);
}

constexpr PictureScale kExact = kPictureScales[0];

// What a cell shows at quadrant `bit`.
int shown_colour(const BlockCell& cell, int bit) { return (cell.quadrants & bit) ? cell.foreground : cell.background; }

std::string describe(const BlockCell& cell) {
  return "quadrants " + std::to_string(cell.quadrants) + " fg " + std::to_string(cell.foreground) + " bg " +
         std::to_string(cell.background);
}

struct TopLeftCellCase {
  const char* name;
  int scale_index;
  // Pixels of the top-left cell's area, row by row, as colour digits;
  // the rest of the screen stays 0.
  std::vector<std::string> pixels;
  BlockCell expected;
};

class TopLeftCell : public testing::TestWithParam<TopLeftCellCase> {};

TEST_P(TopLeftCell, MapsAsExpected) {
  const TopLeftCellCase& c = GetParam();
  CgaMemory memory{};
  for (size_t y = 0; y < c.pixels.size(); ++y)
    for (size_t x = 0; x < c.pixels[y].size(); ++x) set_pixel(memory, static_cast<int>(x), static_cast<int>(y), c.pixels[y][x] - '0');
  const CellGrid grid = map_to_cells(memory, kPictureScales[c.scale_index], {});
  EXPECT_EQ(describe(grid.at(0, 0)), describe(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TopLeftCell,
    testing::Values(
        // Exact scale: two colours in any arrangement are shown as they are.
        TopLeftCellCase{"diagonal_white_on_black", 0, {"30", "03"}, {kTopLeft | kBottomRight, 3, 0}},
        TopLeftCellCase{"upper_half_cyan", 0, {"11", "00"}, {kTopLeft | kTopRight, 1, 0}},
        TopLeftCellCase{"one_pixel_magenta", 0, {"00", "02"}, {kBottomRight, 2, 0}},
        TopLeftCellCase{"magenta_on_cyan_higher_colour_in_front", 0, {"12", "21"}, {kTopRight | kBottomLeft, 2, 1}},
        TopLeftCellCase{"plain_cyan_is_a_blank", 0, {"11", "11"}, {0, 1, 1}},
        TopLeftCellCase{"plain_black_is_a_blank", 0, {"00", "00"}, {0, 0, 0}},
        // Three or four colours: the two most common stay (ties: first met),
        // the others show in the nearer of the two.
        TopLeftCellCase{"four_colours_keep_black_and_cyan", 0, {"01", "23"}, {kTopRight | kBottomLeft | kBottomRight, 1, 0}},
        TopLeftCellCase{"three_colours_white_twice", 0, {"33", "10"}, {kTopLeft | kTopRight, 3, 1}},
        TopLeftCellCase{"three_colours_black_twice_white_to_magenta", 0, {"02", "30"}, {kTopRight | kBottomLeft, 2, 0}},
        // 1 x 2 pixels a sub-cell: a tie goes to the colour met first.
        TopLeftCellCase{"half_height_tie_first_met", 1, {"30", "03", "00", "00"}, {kTopLeft, 3, 0}},
        TopLeftCellCase{"half_height_each_sub_cell", 1, {"11", "01", "10", "00"}, {kTopLeft | kTopRight | kBottomLeft, 1, 0}},
        // 2 x 3 pixels a sub-cell.
        TopLeftCellCase{"two_by_three_majority_then_nearer", 2, {"2200", "2000", "2000", "0000", "0033", "0033"}, {kTopLeft | kBottomRight, 2, 0}},
        // 2 x 4 pixels a sub-cell: five of eight win.
        TopLeftCellCase{"two_by_four_majority", 3, {"2200", "2200", "2000", "0000", "0000", "0000", "0000", "0000"}, {kTopLeft, 2, 0}},
        TopLeftCellCase{"two_by_four_minority_lost", 3, {"2200", "2000", "0000", "0000", "0000", "0000", "0000", "0000"}, {0, 0, 0}}),
    [](const testing::TestParamInfo<TopLeftCellCase>& info) { return std::string(info.param.name); });

// Any picture whose aligned 2 x 2 blocks hold at most two colours comes back
// pixel for pixel from the cells at the exact scale.
TEST(ExactScale, TwoColourBlocksComeBackPixelForPixel) {
  std::mt19937 random(12345);
  CgaMemory memory{};
  for (int y = 0; y < 200; y += 2) {
    for (int x = 0; x < 320; x += 2) {
      const int a = static_cast<int>(random() % 4), b = static_cast<int>(random() % 4);
      for (int k = 0; k < 4; ++k) set_pixel(memory, x + k % 2, y + k / 2, random() % 2 ? a : b);
    }
  }
  const CellGrid grid = map_to_cells(memory, kExact, menu_pointer_boxes());
  ASSERT_EQ(grid.width_cells, 160);
  ASSERT_EQ(grid.height_cells, 100);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const BlockCell& cell = grid.at(x / 2, y / 2);
      const int bit = 1 << ((y % 2) * 2 + x % 2);
      ASSERT_EQ(shown_colour(cell, bit), pixel_at(memory, x, y)) << "pixel " << x << ", " << y;
    }
  }
}

TEST(Scales, GridSizesCoverThePicture) {
  for (const PictureScale& scale : kPictureScales) {
    EXPECT_GE(scale.width_cells * 2 * scale.sub_width_pixels, 320);
    EXPECT_LT((scale.width_cells - 1) * 2 * scale.sub_width_pixels, 320);
    EXPECT_GE(scale.height_cells * 2 * scale.sub_height_lines, 200);
    EXPECT_LT((scale.height_cells - 1) * 2 * scale.sub_height_lines, 200);
    CgaMemory memory{};
    EXPECT_EQ(map_to_cells(memory, scale, {}).cells.size(), static_cast<size_t>(scale.width_cells * scale.height_cells));
  }
}

struct ChooseCase {
  int width_cells, height_cells;
  int expected_index;  // -1: a scale of its own
};

TEST(Scales, TheLargestThatFitsIsChosen) {
  const ChooseCase cases[] = {
      {160, 100, 0}, {250, 80, 1}, {300, 120, 0}, {160, 99, 1}, {160, 50, 1}, {159, 100, 2}, {100, 40, 2},
      {80, 34, 2},   {80, 33, 3},  {159, 33, 3},  {80, 25, 3},  {79, 25, -1}, {80, 24, -1}};
  for (const ChooseCase& c : cases) {
    const std::optional<PictureScale> got = choose_scale(c.width_cells, c.height_cells);
    ASSERT_TRUE(got) << c.width_cells << " x " << c.height_cells;
    if (c.expected_index >= 0) {
      EXPECT_EQ(*got, kPictureScales[c.expected_index]) << c.width_cells << " x " << c.height_cells;
    } else {
      EXPECT_EQ(std::count(std::begin(kPictureScales), std::end(kPictureScales), *got), 0);
    }
  }
}

// Below the smallest step the blocks grow to whatever the terminal needs:
// the picture whole above the last row (the status line's), at about 4:3
// (a cell is about twice as tall as wide: blocks 5 : 3 tall), every column
// and row of cells needed.
TEST(Scales, AnySmallerTerminalGetsBlocksThatFit) {
  const struct {
    int width_cells, height_cells;
    PictureScale expected;
  } cases[] = {{80, 24, {3, 5, 54, 20}}, {70, 23, {3, 5, 54, 20}}, {79, 25, {3, 5, 54, 20}},
               {40, 12, {6, 10, 27, 10}}, {200, 12, {6, 10, 27, 10}}, {20, 60, {8, 13, 20, 8}},
               {8, 3, {30, 50, 6, 2}}};
  for (const auto& c : cases) {
    const std::optional<PictureScale> got = choose_scale(c.width_cells, c.height_cells);
    ASSERT_TRUE(got) << c.width_cells << " x " << c.height_cells;
    EXPECT_EQ(*got, c.expected) << c.width_cells << " x " << c.height_cells;
    EXPECT_LE(got->width_cells, c.width_cells);
    EXPECT_LE(got->height_cells, c.height_cells - 1);
    EXPECT_GE(got->width_cells * 2 * got->sub_width_pixels, 320);
    EXPECT_LT((got->width_cells - 1) * 2 * got->sub_width_pixels, 320);
    EXPECT_GE(got->height_cells * 2 * got->sub_height_lines, 200);
    EXPECT_LT((got->height_cells - 1) * 2 * got->sub_height_lines, 200);
    const double tall = static_cast<double>(got->sub_height_lines) / got->sub_width_pixels;
    EXPECT_GE(tall, 1.4) << c.width_cells << " x " << c.height_cells;
    EXPECT_LE(tall, 2.0) << c.width_cells << " x " << c.height_cells;
    CgaMemory memory{};
    EXPECT_EQ(map_to_cells(memory, *got, {}).cells.size(), static_cast<size_t>(got->width_cells * got->height_cells));
  }
  for (auto [w, h] : {std::pair{7, 3}, {8, 2}, {0, 0}, {200, 1}}) EXPECT_FALSE(choose_scale(w, h)) << w << " x " << h;
}

// The bottom row at 2 x 3 pixels a sub-cell reaches past line 199: its lower
// half is the black around the picture.
TEST(Scales, PartialBottomRowIsBlackBelowThePicture) {
  CgaMemory memory{};
  fill(memory, 0, 0, 320, 200, 1);
  const CellGrid grid = map_to_cells(memory, kPictureScales[2], {});
  EXPECT_EQ(describe(grid.at(5, 32)), describe(BlockCell{0, 1, 1}));
  EXPECT_EQ(describe(grid.at(5, 33)), describe(BlockCell{kTopLeft | kTopRight, 1, 0}));
}

// The menu pointer's thin tip (one line tall) and its shaft survive the
// smallest scale, where a plain majority would drop them.
TEST(Pointer, ThinShapeStaysVisibleAtEveryScale) {
  CgaMemory memory{};
  const int row_y = 62;
  fill(memory, 91, row_y + 2, 20, 3, 3);  // shaft, three lines
  fill(memory, 111, row_y + 3, 8, 1, 3);  // tip, one line
  for (const PictureScale& scale : kPictureScales) {
    const CellGrid grid = map_to_cells(memory, scale, menu_pointer_boxes());
    const int cell_w = 2 * scale.sub_width_pixels, cell_h = 2 * scale.sub_height_lines;
    for (int x : {92, 100, 110, 114, 118}) {
      const int y = x < 111 ? row_y + 2 : row_y + 3;
      const BlockCell& cell = grid.at(x / cell_w, y / cell_h);
      const int bit = 1 << (((y % cell_h) / scale.sub_height_lines) * 2 + (x % cell_w) / scale.sub_width_pixels);
      EXPECT_EQ(shown_colour(cell, bit), 3)
          << "pixel " << x << ", " << y << " at " << scale.width_cells << " x " << scale.height_cells << ": " << describe(cell);
    }
  }
  // Without the pointer's places, the smallest scale loses a tip alone,
  // too short to count as a line.
  const PictureScale smallest = kPictureScales[3];
  CgaMemory tip_alone{};
  fill(tip_alone, 111, row_y + 3, 8, 1, 3);
  const CellGrid plain = map_to_cells(tip_alone, smallest, {});
  EXPECT_EQ(describe(plain.at(116 / 4, (row_y + 3) / 8)), describe(BlockCell{0, 0, 0}));
}

// A pointer box with three colours (the show passing under it) is no thin
// shape: plain majority there.
TEST(Pointer, BoxWithMoreThanTwoColoursGetsNoPriority) {
  CgaMemory memory{};
  fill(memory, 88, 40, 32, 8, 1);
  fill(memory, 112, 43, 8, 1, 3);
  fill(memory, 92, 40, 4, 8, 2);
  const CellGrid grid = map_to_cells(memory, kPictureScales[3], menu_pointer_boxes());
  EXPECT_EQ(describe(grid.at(116 / 4, 43 / 8)), describe(BlockCell{0, 1, 1}));
}

// The colour a sub-cell shows: sub-column sx, sub-row sy of the grid.
int sub_cell_colour(const CellGrid& grid, int sx, int sy) {
  return shown_colour(grid.at(sx / 2, sy / 2), 1 << ((sy % 2) * 2 + sx % 2));
}

// One-pixel lines as the frame and the menu box have them (cyan, black
// between, magenta; a cyan line down the left edge), and a thin black gap in
// a white band, at every scale below the exact one: each line stays a line
// of sub-cells its whole length, where a majority of the black around it
// would take it away. Black is the ground: its gap is no line.
TEST(Lines, OnePixelLinesStayLinesAtEveryScale) {
  CgaMemory memory{};
  fill(memory, 84, 33, 120, 1, 1);   // cyan, line 33
  fill(memory, 84, 35, 120, 1, 2);   // magenta, line 35
  fill(memory, 1, 1, 1, 198, 1);     // cyan, column 1
  fill(memory, 40, 150, 200, 20, 3); // white band
  fill(memory, 40, 161, 200, 1, 0);  // and a black line through it
  std::vector<PictureScale> scales(std::begin(kPictureScales) + 1, std::end(kPictureScales));
  for (auto [w, h] : {std::pair{80, 24}, {40, 12}}) scales.push_back(*choose_scale(w, h));
  for (const PictureScale& scale : scales) {
    const std::string at = std::to_string(scale.sub_width_pixels) + " x " + std::to_string(scale.sub_height_lines);
    const CellGrid grid = map_to_cells(memory, scale, menu_pointer_boxes());
    const int w = scale.sub_width_pixels, h = scale.sub_height_lines;
    const bool apart = 33 / h != 35 / h;  // the two lines in sub-rows of their own
    for (int sx = (84 + w - 1) / w; (sx + 1) * w <= 204; ++sx) {
      EXPECT_EQ(sub_cell_colour(grid, sx, 33 / h), 1) << "cyan line, sub-column " << sx << " at " << at;
      if (apart) {
        EXPECT_EQ(sub_cell_colour(grid, sx, 35 / h), 2) << "magenta line, sub-column " << sx << " at " << at;
      }
    }
    for (int sy = (1 + h - 1) / h; (sy + 1) * h <= 199; ++sy) {
      EXPECT_EQ(sub_cell_colour(grid, 1 / w, sy), 1) << "cyan column, sub-row " << sy << " at " << at;
    }
    // The black line in the white band is white's to cover.
    for (int sx = 60 / w; sx < 200 / w; ++sx) {
      EXPECT_EQ(sub_cell_colour(grid, sx, 161 / h), 3) << "white band, sub-column " << sx << " at " << at;
    }
  }
}

TEST(Glyphs, QuadrantBitsPickTheBlockShowingThem) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0, U' '},
      {kTopLeft | kTopRight | kBottomLeft | kBottomRight, U'\u2588'},
      {kTopLeft | kTopRight, U'\u2580'},
      {kBottomLeft | kBottomRight, U'\u2584'},
      {kTopLeft | kBottomLeft, U'\u258C'},
      {kTopRight | kBottomRight, U'\u2590'},
      {kTopLeft, U'\u2598'},
      {kTopRight, U'\u259D'},
      {kBottomLeft, U'\u2596'},
      {kBottomRight, U'\u2597'},
      {kTopLeft | kBottomRight, U'\u259A'},
      {kTopRight | kBottomLeft, U'\u259E'},
      {kTopLeft | kTopRight | kBottomLeft, U'\u259B'},
      {kTopLeft | kTopRight | kBottomRight, U'\u259C'},
      {kTopLeft | kBottomLeft | kBottomRight, U'\u2599'},
      {kTopRight | kBottomLeft | kBottomRight, U'\u259F'},
  };
  for (const auto& [bits, glyph] : cases) EXPECT_EQ(static_cast<uint32_t>(quadrant_glyph(bits)), static_cast<uint32_t>(glyph)) << int(bits);
}

}  // namespace
