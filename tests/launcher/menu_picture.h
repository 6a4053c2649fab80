// Shared by the checks that compare what a display shows with the menu: the
// menu picture as the menu loop leaves it after the pointer moved over some
// rows.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"

using namespace platform;
using namespace launcher;

// The menu picture with the pointer drawn at rows[0] and then moved over the
// other rows as the menu loop does it (the eraser patch from (28, 67) at the
// old row, the pointer from (0, 67) at the new one, 7 x 7 bytes at x 91);
// nullopt when the pictures cannot be read or no row is given.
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
