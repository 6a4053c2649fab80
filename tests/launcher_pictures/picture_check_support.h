// Shared by the picture tests and the screenshot check: the colour a sixel
// image can carry, and the menu as the launcher shows it after the pointer
// moved over some rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"
#include "launcher/terminal/cell_grid.h"
#include "launcher/terminal/picture_output.h"

// A colour as a sixel image carries it: in whole percents.
inline uint32_t in_percents(uint32_t rgb) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int percent = (static_cast<int>(rgb >> shift & 0xFF) * 100 + 127) / 255;
    out |= static_cast<uint32_t>((percent * 255 + 50) / 100) << shift;
  }
  return out;
}

// The menu picture with the pointer drawn at rows[0] and then moved over the
// other rows as the menu loop does it (the eraser patch at the old row, the
// pointer at the new one); nullopt when the pictures cannot be read.
inline std::optional<CgaMemory> menu_after_pointer_rows(const std::string& data_dir, const std::vector<int>& rows) {
  std::string error;
  const auto sheet_file = load_file(data_dir + "/starburs.cpr", error);
  const auto menu_file = load_file(data_dir + "/sports.cpr", error);
  if (!sheet_file || !menu_file || rows.empty()) return std::nullopt;
  PictureBuffer sheet(kPictureBufferBytes, 0), menu(kPictureBufferBytes, 0);
  uncompress(*sheet_file, sheet.data());
  uncompress(*menu_file, menu.data());
  blit(sheet.data(), menu.data(), 0, 67, 91, rows[0], 7, 7);
  for (size_t i = 1; i < rows.size(); ++i) {
    blit(sheet.data(), menu.data(), 28, 67, 91, rows[i - 1], 7, 7);
    blit(sheet.data(), menu.data(), 0, 67, 91, rows[i], 7, 7);
  }
  CgaMemory memory{};
  std::copy(menu.begin(), menu.begin() + kCgaMemoryBytes, memory.begin());
  return memory;
}

// Every pixel (0xRRGGBB) of a text area of that many cells, row by row, as
// the launcher must show the memory: black, and inside the picture's place
// the CGA pixel under each pixel, in the colours the protocol carries.
inline std::vector<uint32_t> expected_text_area(const CgaMemory& memory, const PictureLayout& layout,
                                                int width_cells, int height_cells, PictureProtocol protocol,
                                                int palette = 1) {
  const int width = width_cells * layout.cell_width_px, height = height_cells * layout.cell_height_px;
  const int left = layout.column * layout.cell_width_px, top = layout.row * layout.cell_height_px;
  auto colours = picture_colours(palette);
  if (protocol == PictureProtocol::sixel) {
    for (uint32_t& c : colours) c = in_percents(c);
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
  for (int y = top; y < top + layout.height_px; ++y) {
    for (int x = left; x < left + layout.width_px; ++x) {
      pixels[static_cast<size_t>(y) * width + x] =
          colours[pixel_at(memory, (x - left) * 320 / layout.width_px, (y - top) * 200 / layout.height_px)];
    }
  }
  return pixels;
}
