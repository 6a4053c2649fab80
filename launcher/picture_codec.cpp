#include "launcher/picture_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/file_io.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kLongestPatternCap = 15;
constexpr int kShortestRepeatBytes = 5;  // a repeat below this costs more than the literal
// A picture file is the stream alone; anything much longer is not one.
constexpr size_t kLongestPictureFile = size_t{1} << 20;

// The picture in stream order, as the decoder builds it before it moves
// every byte to its line; 16 spare bytes for the block moves' last reads.
using ColumnBytes = std::array<uint8_t, kPictureBytes + 16>;

// Fills total bytes with the pattern over and over: the first copy, then
// each step copies all that is done so far.
void fill_pattern(uint8_t* out, size_t total, const uint8_t* pattern, size_t length) {
  if (length == 1) {
    std::memset(out, pattern[0], total);
    return;
  }
  size_t done = std::min(total, length);
  std::memcpy(out, pattern, done);
  while (done < total) {
    const size_t step = std::min(done, total - done);
    std::memcpy(out + done, out, step);
    done += step;
  }
}

// Moves the stream-order bytes to their lines in the picture buffer. Only
// the 16000 shown bytes are written.
void columns_to_picture(const ColumnBytes& columns, uint8_t* picture) {
#if defined(__SSE2__)
  // Blocks of 16 columns by 16 lines. Four rounds of interleaving the
  // vectors i and i + 8 turn 16 column runs into 16 line runs.
  constexpr int kBlock = 16;
  for (int c0 = 0; c0 < kLineBytes; c0 += kBlock) {
    for (int y0 = 0; y0 < kScreenHeightLines; y0 += kBlock) {
      __m128i v[kBlock];
      for (int i = 0; i < kBlock; ++i)
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.data() + (c0 + i) * kScreenHeightLines + y0));
      for (int round = 0; round < 4; ++round) {
        __m128i t[kBlock];
        for (int i = 0; i < kBlock / 2; ++i) {
          t[2 * i] = _mm_unpacklo_epi8(v[i], v[i + kBlock / 2]);
          t[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + kBlock / 2]);
        }
        for (int i = 0; i < kBlock; ++i) v[i] = t[i];
      }
      // The last block reads 8 lines past line 199: they are not stored.
      const int lines = std::min(kBlock, kScreenHeightLines - y0);
      for (int j = 0; j < lines; ++j)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(picture + line_offset[y0 + j] + c0), v[j]);
    }
  }
#else
  for (int y = 0; y < kScreenHeightLines; ++y) {
    uint8_t* line = picture + line_offset[y];
    for (int c = 0; c < kLineBytes; ++c) line[c] = columns[c * kScreenHeightLines + y];
  }
#endif
}

}  // namespace

std::optional<std::vector<uint8_t>> load_file(const std::string& path, std::string& error) {
  auto data = read_whole_file(path, kLongestPictureFile, error);
  if (!data) return std::nullopt;
  // Two zero bytes behind the data: an end code for a stream without one.
  data->push_back(0);
  data->push_back(0);
  return data;
}

bool save_file(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  return replace_file(path, bytes.data(), bytes.size(), error);
}

// Deviation: Picture decoder reads no further than its data
// Deviation: Picture decoder writes only into the picture
DecodeResult uncompress(std::span<const uint8_t> stream, uint8_t* picture) {
  ColumnBytes columns;
  std::fill(columns.end() - 16, columns.end(), 0);
  int filled = 0;  // columns[0, filled) hold decoded bytes
  const uint8_t* const data = stream.data();
  const size_t size = stream.size();
  size_t at = 0;
  // Deviation: Decoder count cannot wrap
  // Held wider than the PC's 16 bits, so a huge count cannot wrap negative
  // and keep a broken stream going.
  int count = 0;

  auto finish = [&](StreamEnd end, int code) {
    // Positions no code reached keep what the picture held.
    for (int p = filled; p < kPictureBytes; ++p) columns[p] = picture[stream_offset(p)];
    if (filled > 0) columns_to_picture(columns, picture);
    return DecodeResult{end, count, filled, at, code};
  };
  // A count of one or two bytes, low byte first; false when the bytes run out.
  auto read_count = [&](int bytes, int& value) {
    if (size - at < static_cast<size_t>(bytes)) return false;
    value = bytes == 1 ? data[at] : data[at] | data[at + 1] << 8;
    at += bytes;
    return true;
  };

  for (;;) {
    if (at >= size) return finish(StreamEnd::kRunsOut, -1);
    const int first = data[at++];
    const int code_class = first & 0xE0;
    switch (code_class) {
      case 0x00:
        return finish(StreamEnd::kEndCode, -1);
      case 0x40:
      case 0x60:
      case 0xC0: {
        int n = first & 0x1F;
        if (code_class != 0xC0 && !read_count(code_class == 0x40 ? 1 : 2, n))
          return finish(StreamEnd::kRunsOut, first);
        count += n;
        const size_t there = std::min(static_cast<size_t>(n), size - at);
        const size_t kept = std::min(there, static_cast<size_t>(kPictureBytes - filled));
        std::memcpy(columns.data() + filled, data + at, kept);
        filled += static_cast<int>(kept);
        at += there;
        if (there < static_cast<size_t>(n)) return finish(StreamEnd::kRunsOut, first);
        break;
      }
      case 0x80:
      case 0xA0: {
        const int length = first & 0x0F;
        int repeats = 0;
        if (!read_count(code_class == 0x80 ? 1 : 2, repeats)) return finish(StreamEnd::kRunsOut, first);
        count += repeats * length;
        if (size - at < static_cast<size_t>(length)) {
          at = size;
          return finish(StreamEnd::kRunsOut, first);
        }
        // A zero count writes nothing; either way reading goes on behind the
        // pattern bytes.
        const size_t total = std::min(static_cast<size_t>(repeats) * length, static_cast<size_t>(kPictureBytes - filled));
        fill_pattern(columns.data() + filled, total, data + at, length);
        filled += static_cast<int>(total);
        at += length;
        break;
      }
      default:  // 0x20 and 0xE0
        return finish(StreamEnd::kIllegalCode, first);
    }
    if (count >= kPictureBytes) return finish(StreamEnd::kFull, -1);
  }
}

std::string decode_message(const DecodeResult& result) {
  if (result.end != StreamEnd::kIllegalCode) return "";
  char text[64];
  std::snprintf(text, sizeof text, "UNCOMPRESS: Illegal data format count = %i\n", result.count);
  return text;
}

int count_repeats(const uint8_t* picture, int position, int length) {
  if (position < 0 || length < 1) return -1;
  if (position + 2 * length > kPictureBytes - 1) return -1;
  auto at = [picture](int p) { return picture[stream_offset(p)]; };
  int matches = 0;
  int block = position + length;
  for (;;) {
    for (int i = 0; i < length; ++i) {
      if (at(position + i) != at(block + i)) return matches == 0 ? 0 : matches + 1;
    }
    ++matches;
    block += length;
    if (block + length - 1 > kPictureBytes - 1) return matches + 1;
  }
}

namespace {

class CodeWriter {
 public:
  explicit CodeWriter(const uint8_t* picture) : picture_(picture) { out_.reserve(kCompressBound); }
  void byte(int value) { out_.push_back(static_cast<uint8_t>(value)); }
  void word(int value) {
    byte(value & 0xFF);
    byte(value >> 8 & 0xFF);
  }
  std::vector<uint8_t> take() { return std::move(out_); }

  // A literal run of the picture's bytes from start, count long, in stream order.
  void literal(int start, int count, bool closing) {
    if (count < 32 && !closing) {
      byte(0xC0 | count);
    } else if (count < 256) {
      byte(0x40);
      byte(count);
    } else {
      byte(0x60);
      word(count);
    }
    for (int i = 0; i < count; ++i) byte(picture_[stream_offset(start + i)]);
  }

  void repeat(int start, int repeats, int length) {
    if (repeats < 256) {
      byte(0x80 | length);
      byte(repeats);
    } else {
      byte(0xA0 | length);
      word(repeats);
    }
    for (int i = 0; i < length; ++i) byte(picture_[stream_offset(start + i)]);
  }

 private:
  const uint8_t* picture_;
  std::vector<uint8_t> out_;
};

}  // namespace

Compressed compress(const uint8_t* picture, int longest_pattern) {
  longest_pattern = std::clamp(longest_pattern, 1, kLongestPatternCap);
  CompressStats stats{};
  stats.longest_pattern = longest_pattern;
  CodeWriter writer(picture);
  auto write_literal = [&](int start, int end, bool closing) {
    writer.literal(start, end - start, closing);
    stats.literal_bytes += end - start;
    stats.total_bytes += end - start;
  };

  int scan = 0;
  int literal_start = 0;
  while (scan < kPictureBytes) {
    int best_repeats = 0, best_length = 0;
    for (int length = 1; length <= longest_pattern; ++length) {
      const int repeats = count_repeats(picture, scan, length);
      if (repeats == -1) break;
      // Strictly larger only: among equal products the shortest pattern wins.
      if (repeats * length > best_repeats * best_length) {
        best_repeats = repeats;
        best_length = length;
      }
    }
    if (best_repeats * best_length >= kShortestRepeatBytes) {
      if (literal_start < scan) write_literal(literal_start, scan, false);
      writer.repeat(scan, best_repeats, best_length);
      stats.pattern_repeats[best_length] += best_repeats;
      stats.total_bytes += best_repeats * best_length;
      scan += best_repeats * best_length;
      literal_start = scan;
    } else {
      ++scan;
    }
  }
  if (literal_start < kPictureBytes) write_literal(literal_start, kPictureBytes, true);
  writer.byte(0x00);
  return {writer.take(), stats};
}
