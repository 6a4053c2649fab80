#include "platform/terminal/cell_grid.h"

#include <algorithm>
#include <array>

#include "platform/screen_size.h"

using namespace platform;

namespace platform {

namespace {

constexpr uint8_t kNoPriority = 0xFF;

// Palette 1's colours, to tell which of two colours a third is nearer to.
constexpr std::array<std::array<int, 3>, 4> kRgb = {{{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};

int distance_squared(int a, int b) {
  int sum = 0;
  for (int i = 0; i < 3; ++i) sum += (kRgb[a][i] - kRgb[b][i]) * (kRgb[a][i] - kRgb[b][i]);
  return sum;
}

constexpr PixelBox kPointerBoxes[] = {
    {91, 38, 28, 7}, {91, 50, 28, 7}, {91, 62, 28, 7}, {91, 74, 28, 7}, {91, 86, 28, 7}};

struct SubCell {
  uint8_t colour;
  bool priority;
};

}  // namespace

int pixel_at(const CgaMemory& memory, int x, int y) {
  const uint8_t byte = memory[cga_line_address(y) + x / 4];
  return byte >> (6 - 2 * (x % 4)) & 3;
}

std::optional<PictureScale> choose_scale(int terminal_width_cells, int terminal_height_cells) {
  for (const PictureScale& scale : kPictureScales) {
    if (scale.width_cells <= terminal_width_cells && scale.height_cells <= terminal_height_cells) return scale;
  }
  if (terminal_width_cells < kSmallestBlockColumns || terminal_height_cells < kSmallestBlockRows) return std::nullopt;
  // A cell shows 2 x 2 sub-cells; the picture is 160 x 100 of them at one
  // pixel each, so blocks of w x h pixels need 160 / w columns and 100 / h
  // rows. A cell about twice as tall as wide shows 4:3 at h = 5w / 3.
  const int rows = terminal_height_cells - 1;
  int w = (160 + terminal_width_cells - 1) / terminal_width_cells;
  int h = (100 + rows - 1) / rows;
  w = std::max(w, (3 * h + 2) / 5);
  h = std::max(h, (5 * w + 1) / 3);
  return PictureScale{w, h, (160 + w - 1) / w, (100 + h - 1) / h};
}

std::span<const PixelBox> menu_pointer_boxes() { return kPointerBoxes; }

namespace {

// How many pixels of each colour the box holds.
std::array<int, 4> colour_counts(const CgaMemory& memory, const PixelBox& box) {
  std::array<int, 4> count{};
  for (int y = std::max(box.y, 0); y < std::min(box.y + box.height, kGraphicsPixelsHigh); ++y)
    for (int x = std::max(box.x, 0); x < std::min(box.x + box.width, kGraphicsPixelsWide); ++x) ++count[pixel_at(memory, x, y)];
  return count;
}

int colours_in(const std::array<int, 4>& count) {
  return static_cast<int>(std::count_if(count.begin(), count.end(), [](int c) { return c > 0; }));
}

// Each pixel's run of its own colour along its line (across) and its
// column (down).
struct Runs {
  std::vector<uint16_t> across, down;
};

Runs runs_of(const std::vector<uint8_t>& pixels) {
  Runs runs{std::vector<uint16_t>(pixels.size()), std::vector<uint16_t>(pixels.size())};
  for (int y = 0; y < kGraphicsPixelsHigh; ++y) {
    for (int x = 0; x < kGraphicsPixelsWide;) {
      int end = x + 1;
      while (end < kGraphicsPixelsWide && pixels[y * kGraphicsPixelsWide + end] == pixels[y * kGraphicsPixelsWide + x]) ++end;
      for (int i = x; i < end; ++i) runs.across[y * kGraphicsPixelsWide + i] = static_cast<uint16_t>(end - x);
      x = end;
    }
  }
  for (int x = 0; x < kGraphicsPixelsWide; ++x) {
    for (int y = 0; y < kGraphicsPixelsHigh;) {
      int end = y + 1;
      while (end < kGraphicsPixelsHigh && pixels[end * kGraphicsPixelsWide + x] == pixels[y * kGraphicsPixelsWide + x]) ++end;
      for (int i = y; i < end; ++i) runs.down[i * kGraphicsPixelsWide + x] = static_cast<uint16_t>(end - y);
      y = end;
    }
  }
  return runs;
}

// Gives the pixels of lines a majority would lose their colour's priority:
// runs of a colour other than black, long one way and no thicker than a
// sub-cell the other way. Black is the ground the lines are drawn on.
void mark_lines(const std::vector<uint8_t>& pixels, const PictureScale& scale, std::vector<uint8_t>& priority) {
  if (scale.sub_width_pixels <= 1 && scale.sub_height_lines <= 1) return;
  const Runs runs = runs_of(pixels);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] == 0 || priority[i] != kNoPriority) continue;
    const bool across = scale.sub_height_lines > 1 && runs.across[i] >= kShortestLinePixels &&
                        runs.down[i] <= scale.sub_height_lines;
    const bool down = scale.sub_width_pixels > 1 && runs.down[i] >= kShortestLinePixels &&
                      runs.across[i] <= scale.sub_width_pixels;
    if (across || down) priority[i] = pixels[i];
  }
}

}  // namespace

char32_t quadrant_glyph(uint8_t quadrants) {
  static constexpr char32_t kGlyphs[16] = {
      U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
      U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
  return kGlyphs[quadrants & 15];
}

CellGrid map_to_cells(const CgaMemory& memory, const PictureScale& scale,
                      std::span<const PixelBox> priority_boxes) {
  // Each pixel's colour, and where a box marks it as part of a thin shape,
  // that shape's colour.
  std::vector<uint8_t> pixels(kGraphicsPixelsWide * kGraphicsPixelsHigh);
  for (int y = 0; y < kGraphicsPixelsHigh; ++y) {
    for (int x = 0; x < kGraphicsPixelsWide; ++x) pixels[y * kGraphicsPixelsWide + x] = static_cast<uint8_t>(pixel_at(memory, x, y));
  }
  std::vector<uint8_t> priority(pixels.size(), kNoPriority);
  for (const PixelBox& box : priority_boxes) {
    const int x0 = std::max(box.x, 0), x1 = std::min(box.x + box.width, kGraphicsPixelsWide);
    const int y0 = std::max(box.y, 0), y1 = std::min(box.y + box.height, kGraphicsPixelsHigh);
    const std::array<int, 4> count = colour_counts(memory, box);
    if (colours_in(count) != 2) continue;
    int shape = -1, ground = -1;
    for (int c = 0; c < 4; ++c) {
      if (count[c] == 0) continue;
      if (ground < 0) ground = c; else shape = c;
    }
    if (count[shape] > count[ground]) std::swap(shape, ground);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pixels[y * kGraphicsPixelsWide + x] == shape) priority[y * kGraphicsPixelsWide + x] = static_cast<uint8_t>(shape);
  }
  mark_lines(pixels, scale, priority);

  auto sub_cell = [&](int sub_column, int sub_row) {
    const int x0 = sub_column * scale.sub_width_pixels, y0 = sub_row * scale.sub_height_lines;
    const int x1 = std::min(x0 + scale.sub_width_pixels, kGraphicsPixelsWide);
    const int y1 = std::min(y0 + scale.sub_height_lines, kGraphicsPixelsHigh);
    std::array<int, 4> count{};
    std::array<int, 4> first_seen{};
    int seen = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const size_t i = static_cast<size_t>(y) * kGraphicsPixelsWide + x;
        if (priority[i] != kNoPriority) return SubCell{priority[i], true};
        const uint8_t c = pixels[i];
        if (count[c]++ == 0) first_seen[c] = seen++;
      }
    }
    // Below the picture (a partial bottom row): the black around it.
    int best = 0;
    for (int c = 1; c < 4; ++c) {
      if (count[c] > count[best] || (count[c] == count[best] && count[c] > 0 && first_seen[c] < first_seen[best])) best = c;
    }
    return SubCell{static_cast<uint8_t>(best), false};
  };

  CellGrid grid;
  grid.width_cells = scale.width_cells;
  grid.height_cells = scale.height_cells;
  grid.cells.resize(static_cast<size_t>(grid.width_cells) * grid.height_cells);
  for (int row = 0; row < grid.height_cells; ++row) {
    for (int column = 0; column < grid.width_cells; ++column) {
      // Reading order: top left, top right, bottom left, bottom right.
      const SubCell subs[4] = {sub_cell(2 * column, 2 * row), sub_cell(2 * column + 1, 2 * row),
                               sub_cell(2 * column, 2 * row + 1), sub_cell(2 * column + 1, 2 * row + 1)};
      std::array<int, 4> count{};
      std::array<int, 4> first_seen{4, 4, 4, 4};
      std::array<bool, 4> wanted{};
      for (int i = 0; i < 4; ++i) {
        ++count[subs[i].colour];
        first_seen[subs[i].colour] = std::min(first_seen[subs[i].colour], i);
        if (subs[i].priority) wanted[subs[i].colour] = true;
      }
      // The two colours kept: a thin shape's first, then the most common,
      // then the one met first.
      std::array<int, 4> order = {0, 1, 2, 3};
      std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (wanted[a] != wanted[b]) return wanted[a];
        if (count[a] != count[b]) return count[a] > count[b];
        return first_seen[a] < first_seen[b];
      });
      const int a = order[0];
      const int b = count[order[1]] > 0 ? order[1] : order[0];
      uint8_t shown[4];
      for (int i = 0; i < 4; ++i) {
        const int c = subs[i].colour;
        shown[i] = static_cast<uint8_t>(c == a || c == b ? c : (distance_squared(c, b) < distance_squared(c, a) ? b : a));
      }
      BlockCell cell;
      const int high = std::max(a, b), low = std::min(a, b);
      cell.background = static_cast<uint8_t>(low);
      cell.foreground = static_cast<uint8_t>(high);
      if (high != low) {
        for (int i = 0; i < 4; ++i)
          if (shown[i] == high) cell.quadrants |= static_cast<uint8_t>(1 << i);
      }
      grid.cells[static_cast<size_t>(row) * grid.width_cells + column] = cell;
    }
  }
  return grid;
}

}  // namespace platform
