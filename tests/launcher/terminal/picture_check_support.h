// Shared by the picture tests and the screenshot check: the colour a sixel
// image can carry, and the pixels a text area must show (the menu itself
// comes from tests/launcher/menu_picture.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
#include "platform/terminal/cell_grid.h"
#include "platform/terminal/picture_output.h"
#include "tests/launcher/menu_picture.h"

// A colour as a sixel image carries it: in whole percents.
inline uint32_t in_percents(uint32_t rgb) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int percent = (static_cast<int>(rgb >> shift & 0xFF) * 100 + 127) / 255;
    out |= static_cast<uint32_t>((percent * 255 + 50) / 100) << shift;
  }
  return out;
}

// Every pixel (0xRRGGBB) of a text area of that many cells, row by row, as
// the launcher must show the memory: black, and inside the picture's place
// the CGA pixel under each pixel, in the colours the protocol carries.
inline std::vector<uint32_t> expected_text_area(const launcher::CgaMemory& memory, const platform::PicturePlace& layout,
                                                int width_cells, int height_cells, platform::PictureProtocol protocol,
                                                int palette = 1) {
  const int width = width_cells * layout.cell_width_px, height = height_cells * layout.cell_height_px;
  const int left = layout.column * layout.cell_width_px, top = layout.row * layout.cell_height_px;
  auto colours = launcher::picture_colours(palette);
  if (protocol == platform::PictureProtocol::sixel) {
    for (uint32_t& c : colours) c = in_percents(c);
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
  for (int y = top; y < top + layout.height_px; ++y) {
    for (int x = left; x < left + layout.width_px; ++x) {
      pixels[static_cast<size_t>(y) * width + x] =
          colours[platform::pixel_at(memory, (x - left) * 320 / layout.width_px, (y - top) * 200 / layout.height_px)];
    }
  }
  return pixels;
}
