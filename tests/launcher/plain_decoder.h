// The picture codes followed one byte at a time, exactly as they are
// defined, with no short ways: what the real decoder's picture and end must
// match, in the codec tests and the decoder's fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "launcher/picture_codec.h"

namespace launcher {

struct PlainDecoding {
  StreamEnd end;
  int covered;  // picture bytes written
};

inline PlainDecoding decode_plainly(std::span<const uint8_t> s, uint8_t* picture) {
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
    const int first = s[at++], kind = first & 0xE0;
    if (kind == 0x00) return {StreamEnd::kEndCode, written};
    if (kind == 0x20 || kind == 0xE0) return {StreamEnd::kIllegalCode, written};
    if (kind == 0x80 || kind == 0xA0) {
      const int length = first & 0x0F;
      int repeats = 0;
      if (!number(kind == 0x80 ? 1 : 2, repeats) || s.size() - at < static_cast<size_t>(length))
        return {StreamEnd::kRunsOut, written};
      count += repeats * length;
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

}  // namespace launcher
