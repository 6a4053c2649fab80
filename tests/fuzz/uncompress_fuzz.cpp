// Arbitrary streams into a picture buffer: the decoder must neither crash
// nor touch anything outside the stream and the picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool tables_built = (build_screen_tables(), true);
  (void)tables_built;
  // Exactly sized copies, so the sanitizer sees a step past either end.
  const std::vector<uint8_t> stream(data, data + size);
  std::vector<uint8_t> picture(kPictureBufferBytes, 0);
  const int count = uncompress(stream, picture.data());
  if (count < 0) __builtin_trap();
  // The hidden bytes and the spare bytes are never written.
  for (int offset = 8000; offset < 8192; ++offset)
    if (picture[offset] != 0) __builtin_trap();
  for (int offset = 16192; offset < kPictureBufferBytes; ++offset)
    if (picture[offset] != 0) __builtin_trap();
  return 0;
}
