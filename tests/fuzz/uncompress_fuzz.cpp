// Arbitrary streams into a picture buffer: the decoder must neither crash
// nor touch anything outside the stream and the picture's shown bytes, and
// must give the same picture and end as a plain byte-by-byte decoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "launcher/picture_codec.h"
#include "tests/launcher/plain_decoder.h"

using namespace platform;
using namespace launcher;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly sized copies, so the sanitizer sees a step past either end.
  const std::vector<uint8_t> stream(data, data + size);
  // Something in every byte, so that a byte written wrongly shows.
  std::vector<uint8_t> picture(kPictureBufferBytes), plain(kPictureBufferBytes);
  for (int offset = 0; offset < kPictureBufferBytes; ++offset) picture[offset] = plain[offset] = offset * 7 & 0xFF;
  const DecodeResult result = uncompress(stream, picture.data());
  const PlainDecoding expected = decode_plainly(stream, plain.data());
  if (result.end != expected.end || result.covered != expected.covered) __builtin_trap();
  if (result.count < 0 || result.read > size) __builtin_trap();
  // Same bytes everywhere, the hidden and spare ones untouched in both.
  if (picture != plain) __builtin_trap();
  return 0;
}
