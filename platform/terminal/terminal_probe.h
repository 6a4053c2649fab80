// What a terminal can show besides text, found out by asking it: the device
// attributes (a 4 among them: sixel graphics), the kitty graphics query, the
// size of a cell in pixels and the largest sixel image it draws. The
// terminal's name is never trusted for it, nor a size it tells beyond sane
// bounds.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct TerminalAbilities {
  bool sixel = false;
  bool kitty = false;
  // 0 where the terminal did not tell.
  int cell_width_px = 0;
  int cell_height_px = 0;
  int text_area_width_px = 0;  // the whole text area, when only that was told
  int text_area_height_px = 0;
  // The largest sixel image it draws; 0 where it did not tell.
  int sixel_limit_width_px = 0;
  int sixel_limit_height_px = 0;
  bool answered = false;  // the device attributes came back before the timeout
  // A size told was beyond all sane bounds: such a terminal gets blocks.
  // (A zero is a size not known, as if not told.)
  bool out_of_bounds = false;
};

// The bounds of what a terminal may tell or the kernel may have: a cell of
// at most 64 x 128 pixels, a text area or a sixel limit of at most 65535 a
// side (the kernel's own field); beyond them the answer is no terminal's.
constexpr int kLargestCellWidthPx = 64;
constexpr int kLargestCellHeightPx = 128;
constexpr int kLargestToldSidePx = 65535;

// Where the terminal keeps its sixel limit to itself, the picture stays
// within this: what xterm draws by default, the most cautious of them.
constexpr int kUntoldSixelLimitPx = 1000;

// Sent in one write: the kitty query, the cell size (CSI 16 t), the text
// area size (CSI 14 t), the largest sixel image (CSI ? 2 ; 1 ; 0 S), and
// last the primary device attributes. Every
// terminal answers the last, and answers in order, so its reply means that
// whatever else would come has come.
extern const std::string_view kProbeQueries;

// Sorts the bytes that come back into replies and everything else (keys
// typed meanwhile, which belong to the program), across reads of any size.
class ProbeReplyReader {
 public:
  void feed(std::string_view bytes);
  // The device attributes have come: the probe is over.
  bool done() const { return abilities_.answered; }
  // The probe gave up: a sequence begun but not finished is the player's.
  void finish();
  const TerminalAbilities& abilities() const { return abilities_; }
  // Bytes that were no reply, in the order they came.
  const std::string& other_bytes() const { return others_; }

 private:
  // 1: a whole reply at the start of pending_ (consumed); 0: it may still
  // become one; -1: it is none.
  int take_reply();
  TerminalAbilities abilities_;
  std::string pending_;
  std::string others_;
};

// The cell size in pixels: from the pixel size the kernel has for the
// terminal, which follows every change of size or font (it may include a
// border, hence rounded down); else as the terminal told it at the start,
// else its text area over the cells; 0 x 0 where nothing is known. A source
// that gives a cell beyond the bounds above is passed over.
struct CellSize {
  int width_px = 0;
  int height_px = 0;
};
CellSize cell_size_from(const TerminalAbilities& abilities, int width_cells, int height_cells,
                        int window_width_px, int window_height_px);

}  // namespace platform
