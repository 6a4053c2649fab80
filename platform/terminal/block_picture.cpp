// The screen memory as quadrant blocks, centred, black around it.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cga_picture.h"
#include "platform/menu_rows.h"
#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/terminal_session.h"

using namespace platform;

namespace platform {

namespace {

// Deviation: The launcher in a terminal
class BlockPicture final : public TerminalPicture {
 public:
  // The blocks grow as large as the terminal needs: any terminal but a
  // tiny one shows the picture.
  std::pair<int, int> smallest_size() const override { return {kSmallestBlockColumns, kSmallestBlockRows}; }

  void set_menu_row(int row) override { menu_row_ = row; }

  void draw(TerminalSession& session, const CgaMemory& memory, int palette, bool everything) override {
    const std::optional<PictureScale> scale = choose_scale(session.cols(), session.rows());
    if (!scale) return;
    CellGrid grid = map_to_cells(memory, *scale, menu_pointer_boxes());
    if (everything || !drawn_ || !(drawn_->width_cells == grid.width_cells && drawn_->height_cells == grid.height_cells)) {
      session.clear(style_for(session, 0, 0, palette));
      origin_row_ = (session.rows() - grid.height_cells) / 2;
      origin_column_ = (session.cols() - grid.width_cells) / 2;
      drawn_.reset();
    }
    for (int row = 0; row < grid.height_cells; ++row)
      for (int column = 0; column < grid.width_cells; ++column)
        if (!drawn_ || !(grid.at(column, row) == drawn_->at(column, row)))
          put_cell(session, row, column, grid.at(column, row), palette);
    drawn_ = std::move(grid);
    const bool exact = scale->sub_width_pixels == 1 && scale->sub_height_lines == 1;
    if (!exact) put_status(session);
  }

  std::optional<std::pair<int, int>> pixel_at(int column, int row) const override {
    if (!drawn_) return std::nullopt;
    const int c = column - origin_column_, r = row - origin_row_;
    if (c < 0 || r < 0 || c >= drawn_->width_cells || r >= drawn_->height_cells) return std::nullopt;
    return std::pair{(2 * c + 1) * kGraphicsPixelsWide / (2 * drawn_->width_cells),
                     (2 * r + 1) * kGraphicsPixelsHigh / (2 * drawn_->height_cells)};
  }

 private:
  CellStyle style_for(const TerminalSession& session, int foreground, int background, int palette) const {
    const int colours = session.colours();
    TerminalColour fg = map_pc_colour(palette_pc_colours(palette)[foreground & 3], colours, false);
    TerminalColour bg = map_pc_colour(palette_pc_colours(palette)[background & 3], colours, true);
    CellStyle style;
    style.fg = fg.index;
    style.bg = bg.index;
    style.bold = fg.bold;
    return style;
  }

  void put_cell(TerminalSession& session, int row, int column, const BlockCell& cell, int palette) {
    uint8_t quadrants = cell.quadrants;
    int foreground = cell.foreground;
    const int colours = session.colours();
    // Where only foregrounds can be bright, a plain cell is a full block.
    if (colours < 16 && quadrants == 0 && cell.background != 0) {
      quadrants = 15;
      foreground = cell.background;
    }
    CellStyle style = style_for(session, foreground, cell.background, palette);
    if (colours == 0) {
      // No colours at all: the blocks alone, lit where the colour is not black.
      style = CellStyle{};
      if (foreground == 0) quadrants = 0;
    }
    session.put(origin_row_ + row, origin_column_ + column, quadrant_glyph(quadrants), style);
  }

  // Below the exact scale the menu's rows are not legible: the last row of
  // the terminal says which row the pointer is on, once the menu is there,
  // and how to see it all.
  void put_status(TerminalSession& session) {
    const std::string text = menu_status_line(menu_row_, session.cols());
    CellStyle style;
    style.fg = map_pc_colour(15, session.colours(), false).index;
    style.bg = map_pc_colour(0, session.colours(), true).index;
    style.bold = map_pc_colour(15, session.colours(), false).bold;
    session.put_text(session.rows() - 1, 0, text, style);
  }

  std::optional<CellGrid> drawn_;
  int origin_row_ = 0, origin_column_ = 0;
  int menu_row_ = 0;  // 0: no menu on the screen yet
};

}  // namespace

std::string menu_status_line(int menu_row, int width) {
  const size_t room = static_cast<size_t>(std::max(width, 0));
  static constexpr std::string_view kAdvice[] = {"Enlarge to 160 x 100 or use a terminal with graphics.",
                                                 "Enlarge to 160 x 100."};
  // Each line says less than the one before; the first that fits is shown.
  std::vector<std::string> lines;
  if (menu_row >= 1 && menu_row <= static_cast<int>(kMenuRowNames.size())) {
    const std::string name = std::string(kMenuRowNames[static_cast<size_t>(menu_row - 1)]) + ".";
    const std::string pointer = "Pointer on row " + std::to_string(menu_row) + ": " + name;
    for (std::string_view advice : kAdvice) lines.push_back(pointer + " " + std::string(advice));
    lines.push_back(pointer);
    lines.push_back("Row " + std::to_string(menu_row) + ": " + name);
    lines.push_back(name);
  } else {
    for (std::string_view advice : kAdvice) lines.emplace_back(advice);
  }
  std::string text = lines.back();
  for (const std::string& line : lines) {
    if (line.size() <= room) {
      text = line;
      break;
    }
  }
  text.resize(room, ' ');
  return text;
}

std::unique_ptr<TerminalPicture> make_block_picture() { return std::make_unique<BlockPicture>(); }

}  // namespace platform
