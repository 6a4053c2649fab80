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

// The menu picture with the pointer drawn at rows[0] and then moved over the
// other rows as the menu loop does it (the eraser patch from (28, 67) at the
// old row, the pointer from (0, 67) at the new one, 7 x 7 bytes at x 91);
// nullopt when the pictures cannot be read or no row is given.
inline std::optional<launcher::CgaMemory> menu_after_pointer_rows(const std::string& data_dir, const std::vector<int>& rows) {
  std::string error;
  const auto sheet_file = launcher::load_file(data_dir + "/starburs.cpr", error);
  const auto menu_file = launcher::load_file(data_dir + "/sports.cpr", error);
  if (!sheet_file || !menu_file || rows.empty()) return std::nullopt;
  launcher::PictureBuffer sheet(launcher::kPictureBufferBytes, 0), menu(launcher::kPictureBufferBytes, 0);
  launcher::uncompress(*sheet_file, sheet.data());
  launcher::uncompress(*menu_file, menu.data());
  launcher::blit(sheet.data(), menu.data(), 0, 67, 91, rows[0], 7, 7);
  for (size_t i = 1; i < rows.size(); ++i) {
    launcher::blit(sheet.data(), menu.data(), 28, 67, 91, rows[i - 1], 7, 7);
    launcher::blit(sheet.data(), menu.data(), 0, 67, 91, rows[i], 7, 7);
  }
  launcher::CgaMemory memory{};
  std::copy(menu.begin(), menu.begin() + launcher::kCgaMemoryBytes, memory.begin());
  return memory;
}
