// Small helpers for the launcher tests: pixel access in the screen layout,
// pictures made to order, and files in a scratch folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "launcher/cga_screen.h"

inline int layout_offset(int byte_column, int y) { return launcher::line_address(y) + byte_column; }

inline int pixel_of(const uint8_t* picture, int x, int y) {
  return picture[layout_offset(x / 4, y)] >> (6 - 2 * (x % 4)) & 3;
}

inline void set_pixel(uint8_t* picture, int x, int y, int colour) {
  uint8_t& byte = picture[layout_offset(x / 4, y)];
  const int shift = 6 - 2 * (x % 4);
  byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (colour << shift));
}

inline launcher::PictureBuffer blank_picture() { return launcher::PictureBuffer(launcher::kPictureBufferBytes, 0); }

// Every shown byte random (the hidden bytes stay zero).
inline launcher::PictureBuffer random_picture(uint32_t seed, int low = 0, int high = 255) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(low, high);
  launcher::PictureBuffer picture = blank_picture();
  for (int p = 0; p < 16000; ++p) picture[launcher::stream_offset(p)] = static_cast<uint8_t>(byte(rng));
  return picture;
}

// A picture with runs and repeated short patterns, as drawings have.
inline launcher::PictureBuffer patterned_picture(uint32_t seed) {
  std::mt19937 rng(seed);
  launcher::PictureBuffer picture = blank_picture();
  int p = 0;
  while (p < 16000) {
    const int length = std::uniform_int_distribution<int>(1, 17)(rng);
    const int times = std::uniform_int_distribution<int>(1, 40)(rng);
    uint8_t pattern[17];
    for (int i = 0; i < length; ++i) pattern[i] = static_cast<uint8_t>(rng() % 4 * 0x55 ^ (rng() % 3 == 0 ? rng() : 0));
    for (int t = 0; t < times && p < 16000; ++t)
      for (int i = 0; i < length && p < 16000; ++i) picture[launcher::stream_offset(p++)] = pattern[i];
  }
  return picture;
}

inline bool shown_bytes_equal(const uint8_t* a, const uint8_t* b) {
  for (int offset = 0; offset < 16192; ++offset) {
    if (offset >= 8000 && offset < 8192) continue;
    if (a[offset] != b[offset]) return false;
  }
  return true;
}

// A fresh scratch folder per test.
inline std::filesystem::path scratch_dir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("launcher-test-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
