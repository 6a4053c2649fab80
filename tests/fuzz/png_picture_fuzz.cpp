// Arbitrary bytes through cprtool's PNG reader: a picture or a message,
// never a crash, and a picture holds nothing outside its shown bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/screen_layout.h"
#include "tools/png_picture.h"

using namespace platform;
using namespace launcher;
using namespace tools;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exactly sized copy, so the sanitizer sees a read past its end.
  const std::vector<uint8_t> file(data, data + size);
  std::string error;
  const auto picture = read_picture_png_bytes(file.data(), file.size(), error);
  if (!picture) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (picture->size() != static_cast<size_t>(kPictureBufferBytes)) __builtin_trap();
  for (int offset = 8000; offset < 8192; ++offset)
    if ((*picture)[offset] != 0) __builtin_trap();
  for (int offset = 16192; offset < kPictureBufferBytes; ++offset)
    if ((*picture)[offset] != 0) __builtin_trap();
  return 0;
}
