// How the launcher's screen memory is drawn in a terminal: quadrant blocks
// here; a picture protocol of the terminal's, where it has one, plugs in
// behind the same interface.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/cga_picture.h"

namespace platform {
class TerminalSession;
}

namespace platform {

class TerminalPicture {
 public:
  virtual ~TerminalPicture() = default;
  // The smallest terminal (columns, rows) it can draw in; below it the
  // session shows its notice.
  virtual std::pair<int, int> smallest_size() const = 0;
  // Shows the memory in the palette (0 or 1) on the session's terminal.
  // everything: the terminal has just been cleared (a new size, back from a
  // suspend, a new palette), so nothing of an earlier drawing is left.
  virtual void draw(platform::TerminalSession& session, const CgaMemory& memory, int palette, bool everything) = 0;
  // The program gives the terminal back: what would outlast the session
  // (a protocol's stored images) goes.
  virtual void leave(platform::TerminalSession&) {}
  // The screen's pixel (of the 320 x 200) at the middle of the terminal's
  // cell (column, row, from 0) as last drawn; nullopt off the picture.
  virtual std::optional<std::pair<int, int>> pixel_at(int column, int row) const = 0;
  // The menu's row under the pointer (1-5), or 0 before the menu is shown.
  virtual void set_menu_row(int /*row*/) {}
};

// Quadrant blocks; below the exact scale, the menu's state on the last row.
std::unique_ptr<TerminalPicture> make_block_picture();

// That last row for a terminal `width` columns wide: the pointer's row
// (1-5; 0 before the menu is shown) by its name, then how to see the menu
// whole, as much of it as fits whole. The advice gives way before the name:
// it is shortened, then dropped, then the words around the name; the name
// is cut only where nothing but it would fit. Padded with blanks to width.
std::string menu_status_line(int menu_row, int width);

// The best picture this terminal can show: blocks where it shows no pictures.
std::unique_ptr<TerminalPicture> choose_terminal_picture(platform::TerminalSession& session);

}  // namespace platform
