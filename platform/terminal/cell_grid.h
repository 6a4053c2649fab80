// Deviation: The launcher in a terminal
// The launcher's 320 x 200 screen as a grid of terminal cells. Each cell is
// a quadrant-block character: 2 x 2 sub-cells in at most two colours (the
// character's foreground and background). At the exact scale a sub-cell is
// one pixel; on smaller terminals a sub-cell stands for a block of pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/cga_picture.h"

namespace platform {

// Quadrant bits of a cell, set where the cell shows its foreground.
constexpr uint8_t kTopLeft = 1, kTopRight = 2, kBottomLeft = 4, kBottomRight = 8;

struct BlockCell {
  uint8_t quadrants = 0;  // kTopLeft | ...: the sub-cells in the foreground colour
  uint8_t foreground = 0; // CGA colour values 0-3
  uint8_t background = 0;
  bool operator==(const BlockCell&) const = default;
};

// How many pixels one sub-cell covers, and the grid that makes.
struct PictureScale {
  int sub_width_pixels;
  int sub_height_lines;
  int width_cells;
  int height_cells;
  bool operator==(const PictureScale&) const = default;
};

// Largest first. Terminal cells are about twice as tall as wide, so a
// picture of C x R cells looks C : 2R. The exact scale looks 4 : 5, narrower
// than the monitor's 4 : 3, the price of showing every pixel; the smaller
// steps pick pixel blocks that come nearer 4 : 3 (16 : 10 and about 6 : 5).
// Below the last step, blocks as large as the terminal needs.
constexpr PictureScale kPictureScales[] = {
    {1, 1, 160, 100},  // exact: a cell is 2 x 2 pixels
    {1, 2, 160, 50},   // a cell is 2 x 4 pixels
    {2, 3, 80, 34},    // a cell is 4 x 6 pixels (the bottom row half used)
    {2, 4, 80, 25},    // a cell is 4 x 8 pixels: the smallest, an 80 x 25 terminal
};

// The smallest terminal the blocks are drawn in: a few cells of picture
// above the status line.
constexpr int kSmallestBlockColumns = 8, kSmallestBlockRows = 3;

// The largest step whose grid fits a terminal of that many cells; in a
// terminal smaller than every step, pixel blocks just large enough for the
// picture to fit above the last row (kept for the status line), near 4:3.
// nullopt below kSmallestBlockColumns x kSmallestBlockRows.
std::optional<PictureScale> choose_scale(int terminal_width_cells, int terminal_height_cells);

// The length from which a run of one colour counts as a line of the picture.
constexpr int kShortestLinePixels = 16;

// A rectangle of pixels where a thin shape must stay visible.
struct PixelBox {
  int x, y, width, height;
};

// The five places of the menu pointer (28 x 7 pixels at x 91, top lines 38
// to 86, 12 apart), as the launcher draws it. Inside such a box, when it
// holds exactly two colours, the less common one is the pointer on its
// background, and it wins every sub-cell it touches.
std::span<const PixelBox> menu_pointer_boxes();

struct CellGrid {
  int width_cells = 0;
  int height_cells = 0;
  std::vector<BlockCell> cells;  // row by row
  const BlockCell& at(int column, int row) const { return cells[static_cast<size_t>(row) * width_cells + column]; }
  bool operator==(const CellGrid&) const = default;
};

// Maps the screen memory (palette colour values 0-3) to cells at the given
// scale. A sub-cell takes the colour most of its pixels have (ties: the one
// met first, reading left to right, top to bottom), unless a priority box
// gives it its thin shape's colour, or a line crosses it: a run of a colour
// other than black at least kShortestLinePixels long and no thicker than
// the sub-cell across it, which a majority would drop (the frame's and the
// menu box's one-pixel lines); a line reduces to a line of sub-cells. A cell whose four sub-cells hold three or
// four colours keeps the two most common and shows each other sub-cell in
// the nearer of the two. Cells are canonical: one colour is a blank in that
// background; two colours put the higher colour value in the foreground.
CellGrid map_to_cells(const CgaMemory& memory, const PictureScale& scale,
                      std::span<const PixelBox> priority_boxes);

// The character for a set of quadrant bits: blank, a quadrant block, a half
// block or the full block.
char32_t quadrant_glyph(uint8_t quadrants);

// The pixel's colour value (0-3) at x, y of the screen memory.
int pixel_at(const CgaMemory& memory, int x, int y);

}  // namespace platform
