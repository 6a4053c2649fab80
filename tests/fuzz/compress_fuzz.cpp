// Arbitrary pictures through the encoder: the stream stays within its bound
// and decodes back to the very picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "launcher/picture_codec.h"

using namespace platform;
using namespace launcher;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the longest pattern, the rest is the picture in
  // stream order, over and over, so that short inputs make whole pictures.
  const int longest_pattern = data[0] % 16;
  ++data;
  --size;
  std::vector<uint8_t> picture(kPictureBufferBytes, 0);
  for (int p = 0; p < kPictureBytes; ++p) picture[stream_offset(p)] = data[p % size];

  const Compressed compressed = compress(picture.data(), longest_pattern);
  if (compressed.stream.size() > kCompressBound) __builtin_trap();
  if (compressed.stats.total_bytes != kPictureBytes) __builtin_trap();

  std::vector<uint8_t> decoded(kPictureBufferBytes, 0);
  const DecodeResult result = uncompress(compressed.stream, decoded.data());
  if (result.end != StreamEnd::kFull || result.covered != kPictureBytes) __builtin_trap();
  if (decoded != picture) __builtin_trap();
  return 0;
}
