// The screen memory as terminal cells: the exact scale, the reduction of
// crowded cells, each smaller scale, and the pointer kept visible.
#include "launcher/terminal/cell_grid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
int shown_colour(const Cell& cell, int bit) { return (cell.quadrants & bit) ? cell.foreground : cell.background; }

std::string describe(const Cell& cell) {
  return "quadrants " + std::to_string(cell.quadrants) + " fg " + std::to_string(cell.foreground) + " bg " +
         std::to_string(cell.background);
}

struct TopLeftCellCase {
  const char* name;
  int scale_index;
  // Pixels of the top-left cell's area, row by row, as colour digits;
  // the rest of the screen stays 0.
  std::vector<std::string> pixels;
  Cell expected;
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
      const Cell& cell = grid.at(x / 2, y / 2);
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
  int expected_index;  // -1: too small for any
};

TEST(Scales, TheLargestThatFitsIsChosen) {
  const ChooseCase cases[] = {
      {160, 100, 0}, {250, 80, 1}, {300, 120, 0}, {160, 99, 1}, {160, 50, 1}, {159, 100, 2}, {100, 40, 2},
      {80, 34, 2},   {80, 33, 3},  {159, 33, 3},  {80, 25, 3},  {79, 25, -1}, {80, 24, -1}, {0, 0, -1}};
  for (const ChooseCase& c : cases) {
    const std::optional<PictureScale> got = choose_scale(c.width_cells, c.height_cells);
    if (c.expected_index < 0) {
      EXPECT_FALSE(got) << c.width_cells << " x " << c.height_cells;
    } else {
      ASSERT_TRUE(got) << c.width_cells << " x " << c.height_cells;
      EXPECT_EQ(*got, kPictureScales[c.expected_index]) << c.width_cells << " x " << c.height_cells;
    }
  }
}

// The bottom row at 2 x 3 pixels a sub-cell reaches past line 199: its lower
// half is the black around the picture.
TEST(Scales, PartialBottomRowIsBlackBelowThePicture) {
  CgaMemory memory{};
  fill(memory, 0, 0, 320, 200, 1);
  const CellGrid grid = map_to_cells(memory, kPictureScales[2], {});
  EXPECT_EQ(describe(grid.at(5, 32)), describe(Cell{0, 1, 1}));
  EXPECT_EQ(describe(grid.at(5, 33)), describe(Cell{kTopLeft | kTopRight, 1, 0}));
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
      const Cell& cell = grid.at(x / cell_w, y / cell_h);
      const int bit = 1 << (((y % cell_h) / scale.sub_height_lines) * 2 + (x % cell_w) / scale.sub_width_pixels);
      EXPECT_EQ(shown_colour(cell, bit), 3)
          << "pixel " << x << ", " << y << " at " << scale.width_cells << " x " << scale.height_cells << ": " << describe(cell);
    }
  }
  // Without the pointer's places, the smallest scale loses the tip.
  const PictureScale smallest = kPictureScales[3];
  const CellGrid plain = map_to_cells(memory, smallest, {});
  EXPECT_EQ(describe(plain.at(116 / 4, (row_y + 3) / 8)), describe(Cell{0, 0, 0}));
}

// A pointer box with three colours (the show passing under it) is no thin
// shape: plain majority there.
TEST(Pointer, BoxWithMoreThanTwoColoursGetsNoPriority) {
  CgaMemory memory{};
  fill(memory, 88, 40, 32, 8, 1);
  fill(memory, 112, 43, 8, 1, 3);
  fill(memory, 92, 40, 4, 8, 2);
  const CellGrid grid = map_to_cells(memory, kPictureScales[3], menu_pointer_boxes());
  EXPECT_EQ(describe(grid.at(116 / 4, 43 / 8)), describe(Cell{0, 1, 1}));
}

// The row named on the status line: the one box holding a shape on its
// background while the others are plain; none while the show still runs
// under the boxes.
TEST(Pointer, RowUnderThePointer) {
  struct RowCase {
    const char* name;
    std::vector<int> pointer_rows;  // rows (1-5) whose box holds a pointer
    bool show_under_row_3;          // a third colour through box 3
    int expected;
  };
  const RowCase cases[] = {
      {"blank screen", {}, false, 0},         {"row 1", {1}, false, 1},
      {"row 5", {5}, false, 5},               {"two pointers", {2, 4}, false, 0},
      {"pointer on 3 with the show", {3}, true, 0}, {"pointer on 4, show on 3", {4}, true, 0},
  };
  for (const RowCase& c : cases) {
    CgaMemory memory{};
    fill(memory, 80, 30, 60, 70, 1);  // the menu's background around the boxes
    for (int row : c.pointer_rows) fill(memory, 95, 38 + 12 * (row - 1) + 2, 20, 3, 3);
    if (c.show_under_row_3) fill(memory, 91, 62, 4, 7, 2);
    EXPECT_EQ(pointer_row(memory), c.expected) << c.name;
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
