// Compares a tmux pane (capture-pane -p -e -N) with the menu as the terminal
// display must show it: the menu picture with the pointer on row 1, mapped
// to cells at the scale the pane's size gives, centred, in the 256-colour
// terminal's colours.
//   terminal_screen_check DATA_DIR WIDTH HEIGHT CAPTURE_FILE
// Exit status 0 when every cell matches, 1 with the first differences.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
#include "platform/terminal/cell_grid.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/cp437.h"
#include "tests/launcher/menu_picture.h"

using namespace platform;
using namespace launcher;

namespace {

// Also serves as the running colour state while a capture is parsed. A default one stands in for a
// cell the capture does not have: a space with background -1, which equals no entry of
// kTerminalColour, so a missing cell counts as a difference.
struct PaneCell {
  char32_t glyph = U' ';
  int foreground = -1;  // 256-colour index; -1: the terminal's default
  int background = -1;
};

// Applies one colour sequence on top of the state so far: what it does not name stays as it was,
// and codes not handled here are passed over. "1;38;5;231;48;5;16" leaves foreground 231 and
// background 16.
void apply_sgr(const std::string& parameters, PaneCell& state) {
  std::vector<int> numbers;
  std::stringstream in(parameters);
  std::string part;
  while (std::getline(in, part, ';')) numbers.push_back(part.empty() ? 0 : std::stoi(part));
  // A bare ESC [ m has no parameters and gives no parts, yet it means reset, the same as 0.
  if (numbers.empty()) numbers.push_back(0);
  for (size_t k = 0; k < numbers.size(); ++k) {
    const int n = numbers[k];
    if (n == 0) {
      state.foreground = state.background = -1;
    } else if ((n == 38 || n == 48) && k + 2 < numbers.size() && numbers[k + 1] == 5) {
      (n == 38 ? state.foreground : state.background) = numbers[k + 2];
      // Steps over the 5 and the index, which would otherwise be read as codes themselves: the 31
      // of 38;5;31 would turn the foreground into 1.
      k += 2;
    } else if (n >= 30 && n <= 37) {
      state.foreground = n - 30;
    } else if (n >= 90 && n <= 97) {
      // The bright colours follow the eight plain ones: 93 becomes 11.
      state.foreground = n - 90 + 8;
    } else if (n >= 40 && n <= 47) {
      state.background = n - 40;
    } else if (n >= 100 && n <= 107) {
      state.background = n - 100 + 8;
    } else if (n == 39) {
      state.foreground = -1;
    } else if (n == 49) {
      state.background = -1;
    }
  }
}

// Splits the capture into lines of cells, each with the colours in force when it was reached. The
// state is not reset at a newline, so a colour set on one line holds on the next until a sequence
// changes it.
std::vector<std::vector<PaneCell>> parse_capture(const std::string& text) {
  std::vector<std::vector<PaneCell>> lines(1);
  PaneCell state;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      lines.emplace_back();
      ++i;
    } else if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      if (end < text.size() && text[end] == 'm') apply_sgr(text.substr(i + 2, end - i - 2), state);
      // For a sequence cut off by the end of the text this lies beyond the size, which ends the
      // loop.
      i = end + 1;
    } else {
      PaneCell cell = state;
      // utf8_next has to move i past the character, as nothing else in this branch does.
      cell.glyph = utf8_next(text, i);
      lines.back().push_back(cell);
    }
  }
  return lines;
}

// Indexed by a BlockCell's colour numbers. The pane must hold these very indices: a basic colour
// (0 to 15) or the default (-1) never matches.
constexpr int kTerminalColour[4] = {16, 87, 207, 231};

}  // namespace

// Exit status 2 means no comparison was made: wrong arguments, unreadable pictures, or a size no
// scale fits.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: terminal_screen_check DATA_DIR WIDTH HEIGHT CAPTURE_FILE\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int width = std::stoi(argv[2]), height = std::stoi(argv[3]);
  const auto menu = menu_after_pointer_rows(dir, {38});  // the pointer on row 1
  if (!menu) {
    std::fprintf(stderr, "terminal_screen_check: the pictures in %s cannot be read\n", dir.c_str());
    return 2;
  }
  const CgaMemory& screen = *menu;

  const auto scale = choose_scale(width, height);
  if (!scale) {
    std::fprintf(stderr, "no scale fits %d x %d\n", width, height);
    return 2;
  }
  const CellGrid grid = map_to_cells(screen, *scale, menu_pointer_boxes());
  // An odd spare row or column goes below or to the right: 5 spare rows give top 2 and leave 3
  // beneath.
  const int top = (height - grid.height_cells) / 2, left = (width - grid.width_cells) / 2;

  std::ifstream in(argv[4], std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const auto pane = parse_capture(buffer.str());

  // Below the exact scale the terminal's last row tells the pointer's row
  // instead of the picture there.
  const bool exact = scale->sub_width_pixels == 1 && scale->sub_height_lines == 1;
  int differences = 0;
  if (!exact) {
    std::string want = menu_status_line(1, width);
    // The line comes padded to the full width, and the blanks at its end are not compared.
    want.erase(want.find_last_not_of(' ') + 1);
    std::string got;
    if (height - 1 < static_cast<int>(pane.size()))
      for (const PaneCell& cell : pane[static_cast<size_t>(height - 1)]) got += utf8_encode(cell.glyph);
    // Looks at position 0 only, so the text has to start in the pane's first column.
    if (got.rfind(want, 0) != 0) {
      std::printf("last row: want '%s', pane has '%s'\n", want.c_str(), got.c_str());
      ++differences;
    }
  }
  for (int row = 0; row < grid.height_cells; ++row) {
    for (int column = 0; column < grid.width_cells; ++column) {
      const BlockCell& want = grid.at(column, row);
      const int y = top + row, x = left + column;
      if (!exact && y == height - 1) continue;
      PaneCell got;
      if (y < static_cast<int>(pane.size()) && x < static_cast<int>(pane[y].size())) got = pane[y][x];
      const char32_t glyph = quadrant_glyph(want.quadrants);
      bool same = got.glyph == glyph && got.background == kTerminalColour[want.background];
      // A blank shows no foreground.
      if (glyph != U' ') same = same && got.foreground == kTerminalColour[want.foreground];
      // Every difference is counted but only the first ten are printed; a wrong last row has
      // already used one of them.
      if (!same && ++differences <= 10) {
        std::printf("cell %d, %d: want '%s' fg %d bg %d, pane has '%s' fg %d bg %d\n", column, row,
                    utf8_encode(glyph).c_str(), kTerminalColour[want.foreground], kTerminalColour[want.background],
                    utf8_encode(got.glyph).c_str(), got.foreground, got.background);
      }
    }
  }
  if (differences > 0) {
    std::printf("%d cells differ\n", differences);
    return 1;
  }
  std::printf("all %d x %d cells match\n", grid.width_cells, grid.height_cells);
  return 0;
}
