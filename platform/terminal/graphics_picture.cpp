// The launcher's screen as a picture, in terminals that say they show one:
// the kitty graphics protocol where it answers for it, else sixel graphics.
#include <memory>
#include <string>

#include "platform/terminal/picture_output.h"
#include "platform/terminal/terminal_picture.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/terminal_session.h"

using namespace platform;

namespace platform {

namespace {

// How long the terminal has to answer what it can show: a terminal at hand
// answers within milliseconds, one over a slow link or on a busy machine
// within a second; one that never answers costs this once, at the start.
constexpr int64_t kProbeTimeoutUs = 2'000'000;

// Deviation: The launcher's picture in graphics terminals
class GraphicsPicture final : public TerminalPicture {
 public:
  GraphicsPicture(PictureProtocol protocol, const TerminalAbilities& abilities)
      : output_(protocol), abilities_(abilities), limit_(picture_limit_for(protocol, abilities)) {}

  // A picture fits any terminal: the smallest is a few cells.
  std::pair<int, int> smallest_size() const override { return {8, 3}; }

  void draw(TerminalSession& session, const CgaMemory& memory, int palette, bool everything) override {
    const auto [width_px, height_px] = session.pixel_size();
    const CellSize cell = cell_size_from(abilities_, session.cols(), session.rows(), width_px, height_px);
    // A sixel image that reaches the last row scrolls the screen up.
    const std::optional<PicturePlace> layout =
        place_picture(session.cols(), session.rows(), cell, output_.protocol() == PictureProtocol::sixel, limit_);
    if (everything || layout != output_.layout()) {
      // Black around the picture, nothing left of an earlier one, and the
      // picture sent whole.
      session.write_raw(output_.remove());
      CellStyle black;
      black.fg = black.bg = map_pc_colour(0, session.colours(), true).index;
      session.clear(black);
      session.flush();
      output_.set_layout(layout);
    }
    output_.set_palette(palette);
    session.write_raw(output_.frame(memory));
  }

  void leave(TerminalSession& session) override { session.write_raw(output_.remove()); }

  std::optional<std::pair<int, int>> pixel_at(int column, int row) const override {
    const std::optional<PicturePlace>& l = output_.layout();
    if (!l || l->width_px <= 0 || l->height_px <= 0) return std::nullopt;
    const int x = (column - l->column) * l->cell_width_px + l->cell_width_px / 2;
    const int y = (row - l->row) * l->cell_height_px + l->cell_height_px / 2;
    if (x < 0 || y < 0 || x >= l->width_px || y >= l->height_px) return std::nullopt;
    return std::pair{x * kGraphicsPixelsWide / l->width_px, y * kGraphicsPixelsHigh / l->height_px};
  }

 private:
  PictureOutput output_;
  TerminalAbilities abilities_;
  PictureLimit limit_;
};

bool answered_all(std::string_view so_far) {
  ProbeReplyReader reader;
  reader.feed(so_far);
  return reader.done();
}

}  // namespace

std::unique_ptr<TerminalPicture> choose_terminal_picture(TerminalSession& session) {
  // Asked, never guessed from the terminal's name.
  ProbeReplyReader reader;
  reader.feed(session.ask(kProbeQueries, answered_all, kProbeTimeoutUs));
  reader.finish();
  session.unread(reader.other_bytes());
  const TerminalAbilities& abilities = reader.abilities();
  const auto [width_px, height_px] = session.pixel_size();
  const CellSize cell = cell_size_from(abilities, session.cols(), session.rows(), width_px, height_px);
  if (const std::optional<PictureProtocol> protocol = choose_protocol(abilities, cell)) {
    return std::make_unique<GraphicsPicture>(*protocol, abilities);
  }
  return make_block_picture();
}

}  // namespace platform
