// Arbitrary streams into a picture buffer: the decoder must neither crash
// nor touch anything outside the stream and the picture's shown bytes, and
// must give the same picture and end as a plain byte-by-byte decoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "launcher/picture_codec.h"

using namespace platform;
using namespace launcher;

namespace {

// The codes followed one byte at a time, as they are defined.
struct Plain {
  StreamEnd end;
  int covered;
};

Plain decode_plainly(std::span<const uint8_t> s, uint8_t* picture) {
  size_t at = 0;
  int count = 0, written = 0;
  auto put = [&](uint8_t value) {
    if (written < kPictureBytes) picture[stream_offset(written++)] = value;
  };
  auto number = [&](int bytes, int& value) {
    if (s.size() - at < static_cast<size_t>(bytes)) return false;
    value = s[at] | (bytes == 2 ? s[at + 1] << 8 : 0);
    at += bytes;
    return true;
  };
  for (;;) {
    if (at >= s.size()) return {StreamEnd::kRunsOut, written};
    const int first = s[at++];
    const int kind = first & 0xE0;
    if (kind == 0x00) return {StreamEnd::kEndCode, written};
    if (kind == 0x20 || kind == 0xE0) return {StreamEnd::kIllegalCode, written};
    if (kind == 0x80 || kind == 0xA0) {
      const int length = first & 0x0F;
      int repeats = 0;
      if (!number(kind == 0x80 ? 1 : 2, repeats)) return {StreamEnd::kRunsOut, written};
      count += repeats * length;
      if (s.size() - at < static_cast<size_t>(length)) return {StreamEnd::kRunsOut, written};
      for (int r = 0; r < repeats; ++r)
        for (int i = 0; i < length; ++i) put(s[at + i]);
      at += length;
    } else {
      int n = first & 0x1F;
      if (kind != 0xC0 && !number(kind == 0x40 ? 1 : 2, n)) return {StreamEnd::kRunsOut, written};
      count += n;
      for (int i = 0; i < n; ++i) {
        if (at >= s.size()) return {StreamEnd::kRunsOut, written};
        put(s[at++]);
      }
    }
    if (count >= kPictureBytes) return {StreamEnd::kFull, written};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly sized copies, so the sanitizer sees a step past either end.
  const std::vector<uint8_t> stream(data, data + size);
  // Something in every byte, so that a byte written wrongly shows.
  std::vector<uint8_t> picture(kPictureBufferBytes), plain(kPictureBufferBytes);
  for (int offset = 0; offset < kPictureBufferBytes; ++offset) picture[offset] = plain[offset] = offset * 7 & 0xFF;
  const DecodeResult result = uncompress(stream, picture.data());
  const Plain expected = decode_plainly(stream, plain.data());
  if (result.end != expected.end || result.covered != expected.covered) __builtin_trap();
  if (result.count < 0 || result.read > size) __builtin_trap();
  // Same bytes everywhere, the hidden and spare ones untouched in both.
  if (picture != plain) __builtin_trap();
  return 0;
}
