// The launcher's 320 x 200 screen as a picture in terminals that show
// pictures: sixel graphics or the kitty graphics protocol. The picture is
// 4:3, as large as the cells allow, every screen pixel taking the colour of
// the CGA pixel under it (nearest, never blended). It is sent in bands of
// one cell row, and only the bands that changed since the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cga_picture.h"
#include "platform/terminal/terminal_probe.h"

namespace platform {

enum class PictureProtocol { sixel, kitty };

// Where the picture goes: its top left cell (from 0) and its size in pixels.
struct PicturePlace {
  int column = 0;
  int row = 0;
  int width_px = 0;
  int height_px = 0;
  int cell_width_px = 0;
  int cell_height_px = 0;
  int band_count() const { return (height_px + cell_height_px - 1) / cell_height_px; }
  bool operator==(const PicturePlace&) const = default;
};

// The largest picture sent, whatever the terminal: ten times the screen a
// side, more than any display shows at 4:3, and a few MB of pixels.
struct PictureLimit {
  int width_px = 3200;
  int height_px = 2400;
};

// The protocol for the picture in a terminal of these abilities and cells:
// kitty's where it answered for it, else sixel where it has it; nullopt
// (blocks) without a cell size in pixels, or where it told sizes beyond
// reason.
std::optional<PictureProtocol> choose_protocol(const TerminalAbilities& abilities, CellSize cell);

// What the terminal draws: for sixel, within the limit it told, or the
// cautious one where it told none; never beyond the largest picture.
PictureLimit picture_limit_for(PictureProtocol protocol, const TerminalAbilities& abilities);

// The largest 4:3 picture in a terminal of that many cells and within the
// limit, centred on whole cells. spare_last_row keeps it off the last row:
// a sixel image that reaches it scrolls the screen. nullopt when the cell
// size is unknown or the picture would be smaller than 32 x 24 pixels.
std::optional<PicturePlace> place_picture(int terminal_width_cells, int terminal_height_cells, CellSize cell,
                                            bool spare_last_row, PictureLimit limit = {});

// The picture's pixels as colour values 0-3, row by row, width_px x height_px.
std::vector<uint8_t> scale_picture(const CgaMemory& memory, const PicturePlace& layout);

class PictureOutput {
 public:
  explicit PictureOutput(PictureProtocol protocol) : protocol_(protocol) {}
  PictureProtocol protocol() const { return protocol_; }

  // The terminal's size or contents changed: the next frame is sent whole
  // (for kitty, after the images of the old layout are deleted).
  void set_layout(const std::optional<PicturePlace>& layout);
  const std::optional<PicturePlace>& layout() const { return layout_; }
  void set_palette(int palette);

  // The bytes that bring the terminal's picture up to the memory; empty
  // when nothing changed or there is no layout.
  std::string frame(const CgaMemory& memory);
  // The bytes that take the picture away again (kitty keeps images until
  // they are deleted; sixel pixels go with the text under them).
  std::string remove();

 private:
  void append_band(std::string& out, int first_band, int end_band) const;
  void append_sixel(std::string& out, int first_line, int end_line) const;
  void append_kitty(std::string& out, int band, int first_line, int end_line) const;

  PictureProtocol protocol_;
  std::optional<PicturePlace> layout_;
  int palette_ = 1;
  std::vector<uint8_t> shown_;  // the pixels the terminal has; empty: nothing yet
  std::vector<uint8_t> next_;
  int kitty_images_ = 0;  // bands sent as kitty images, to delete them later
};

// The kitty image id of band b: ours alone, whatever else the terminal shows.
constexpr uint32_t kitty_image_id(int band) { return 0x53440000u + static_cast<uint32_t>(band) + 1; }

}  // namespace platform
