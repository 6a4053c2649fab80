#include "launcher/picture_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/file_io.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kLongestPatternCap = 15;
constexpr int kShortestRepeatBytes = 5;  // a repeat below this costs more than the literal
// A picture file is the stream alone; anything much longer is not one.
constexpr size_t kLongestPictureFile = size_t{1} << 20;

// The decoder first builds the picture in stream order, with plain copies
// and fills, and moves it to its lines in blocks of 16 columns by 16 lines
// as soon as each block is complete, so the moves run while the codes are
// still being read. Writing each byte to its line directly costs a store
// per byte on a stride of 80 or 8192 bytes, several times slower.
constexpr int kBlock = 16;
constexpr int kBlockRows = (kScreenHeightLines + kBlock - 1) / kBlock;  // 13, the last one 8 lines high
constexpr int kBlocks = kLineBytes / kBlock * kBlockRows;
// Room behind the 16000 bytes: copies and fills store whole 8- or 16-byte
// words and may run up to 63 bytes past their end, and the last blocks
// read 8 bytes past the last column.
constexpr int kColumnSpare = 64;
using ColumnBytes = std::array<uint8_t, kPictureBytes + kColumnSpare>;
// The fast path reads at most 1 + 32 stream bytes from a code's start (a
// short literal as four words; a repeat's pattern ends by byte 17), and
// stores at most 48 bytes past a fill's start or 32 past a literal's.
constexpr size_t kFastStreamRoom = 40;
constexpr int kFastPictureRoom = 64;

// Blocks go down the columns first: block b starts at column column_of(b),
// line line_of(b).
constexpr int column_of(int block) { return block / kBlockRows * kBlock; }
constexpr int line_of(int block) { return block % kBlockRows * kBlock; }
// A block is complete once its last column is, down to its last line.
constexpr int ready_at(int block) {
  return (column_of(block) + kBlock - 1) * kScreenHeightLines + std::min(line_of(block) + kBlock, kScreenHeightLines);
}

void move_block(const ColumnBytes& columns, uint8_t* picture, int block) {
  const int c0 = column_of(block), y0 = line_of(block);
  const int lines = std::min(kBlock, kScreenHeightLines - y0);
#if defined(__SSE2__)
  // Four rounds of interleaving vectors i and i + 8 turn 16 runs down the
  // columns into 16 runs along the lines.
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
  // The last row of blocks read 8 lines into the next column: not stored.
  for (int j = 0; j < lines; ++j)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(picture + line_offset[y0 + j] + c0), v[j]);
#else
  for (int j = 0; j < lines; ++j)
    for (int i = 0; i < kBlock; ++i)
      picture[line_offset[y0 + j] + c0 + i] = columns[(c0 + i) * kScreenHeightLines + y0 + j];
#endif
}

#if defined(__x86_64__) || defined(__i386__)
// Two blocks one above the other at once, where the processor has 32-byte
// vectors: the interleaving works within each 16-byte half, so one pass
// does both.
__attribute__((target("avx2"))) void move_block_pair_avx2(const ColumnBytes& columns, uint8_t* picture,
                                                          int block) {
  const int c0 = column_of(block), y0 = line_of(block);
  __m256i v[kBlock];
  for (int i = 0; i < kBlock; ++i)
    v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.data() + (c0 + i) * kScreenHeightLines + y0));
  for (int round = 0; round < 4; ++round) {
    __m256i t[kBlock];
    for (int i = 0; i < kBlock / 2; ++i) {
      t[2 * i] = _mm256_unpacklo_epi8(v[i], v[i + kBlock / 2]);
      t[2 * i + 1] = _mm256_unpackhi_epi8(v[i], v[i + kBlock / 2]);
    }
    for (int i = 0; i < kBlock; ++i) v[i] = t[i];
  }
  for (int j = 0; j < kBlock; ++j) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(picture + line_offset[y0 + j] + c0), _mm256_castsi256_si128(v[j]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(picture + line_offset[y0 + kBlock + j] + c0),
                     _mm256_extracti128_si256(v[j], 1));
  }
}
#endif

// The blocks are moved in units: down each strip of 16 columns, pairs of
// blocks and the last block alone.
struct MoveUnit {
  int first_block, blocks, ready;
};
constexpr int kUnitsPerStrip = kBlockRows / 2 + 1;
constexpr int kUnits = kLineBytes / kBlock * kUnitsPerStrip;
constexpr std::array<MoveUnit, kUnits + 1> kMoveUnits = [] {
  std::array<MoveUnit, kUnits + 1> units{};
  int u = 0;
  for (int strip = 0; strip < kLineBytes / kBlock; ++strip)
    for (int row = 0; row < kBlockRows; row += 2) {
      const int first = strip * kBlockRows + row;
      const int blocks = row + 1 < kBlockRows ? 2 : 1;
      units[u++] = {first, blocks, ready_at(first + blocks - 1)};
    }
  units[kUnits] = {kBlocks, 0, kPictureBytes + 1};  // never
  return units;
}();

void move_unit(const ColumnBytes& columns, uint8_t* picture, const MoveUnit& unit) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (unit.blocks == 2 && has_avx2) {
    move_block_pair_avx2(columns, picture, unit.first_block);
    return;
  }
#endif
  for (int b = unit.first_block; b < unit.first_block + unit.blocks; ++b) move_block(columns, picture, b);
}

inline uint64_t load8(const uint8_t* from) {
  uint64_t value;
  std::memcpy(&value, from, 8);
  return value;
}
inline void store8(uint8_t* to, uint64_t value) { std::memcpy(to, &value, 8); }

// For a pattern of 1 to 8 bytes: the most bytes of whole patterns that fit
// in a 64-bit word, the mask of one pattern, and the factor that repeats it
// through the word (the copies land on bits of their own, so nothing carries).
constexpr std::array<int, 9> kPeriodIn8 = {0, 8, 8, 6, 8, 5, 6, 7, 8};
constexpr std::array<uint64_t, 9> kPatternMask = [] {
  std::array<uint64_t, 9> mask{};
  for (int length = 1; length < 8; ++length) mask[length] = (uint64_t{1} << (8 * length)) - 1;
  mask[8] = ~uint64_t{0};
  return mask;
}();
constexpr std::array<uint64_t, 9> kRepeatFactor = [] {
  std::array<uint64_t, 9> factor{};
  for (int length = 1; length <= 8; ++length)
    for (int bits = 0; bits < 64; bits += 8 * length) factor[length] |= uint64_t{1} << bits;
  return factor;
}();

// Writes total bytes (at least 1) of the length-byte pattern over and over
// at out, which has room for 64 bytes more; the pattern has 8 bytes
// readable. The first stores are laid down whole and unconditionally, as
// far as most fills go, so a short fill takes no branch on its length.
[[gnu::always_inline]] inline void fill_pattern(uint8_t* out, int total, const uint8_t* pattern, int length) {
  if (length <= 8) {
    const int period = kPeriodIn8[length];
#if defined(__SSE2__)
    if (period == 8) {  // 1, 2, 4 or 8 bytes: whole 16-byte vectors
      const __m128i v =
          length == 1 ? _mm_set1_epi8(static_cast<char>(pattern[0]))
                      : _mm_set1_epi64x(static_cast<long long>((load8(pattern) & kPatternMask[length]) *
                                                               kRepeatFactor[length]));
      for (int k = 0; k < 3; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), v);
      for (int done = 48; done < total; done += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), v);
      return;
    }
#endif
    const uint64_t word = (load8(pattern) & kPatternMask[length]) * kRepeatFactor[length];
    for (int k = 0; k < 6; ++k) store8(out + k * period, word);
    for (int done = 6 * period; done < total; done += period) store8(out + done, word);
    return;
  }
  // 9 to 15 bytes: one pattern as two words that overlap, over and over.
  for (int done = 0; done < total; done += length) {
    store8(out + done, load8(pattern));
    store8(out + done + length - 8, load8(pattern + length - 8));
  }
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
  std::fill(columns.end() - kColumnSpare, columns.end(), 0);
  // columns[0, filled) are final. Until a code reaches the end of the
  // picture, filled is also the decoder's count.
  int filled = 0;
  int next_unit = 0;
  int next_ready = kMoveUnits[0].ready;
  const uint8_t* const data = stream.data();
  const size_t size = stream.size();
  size_t at = 0;

  auto advance = [&](int bytes) {
    filled += bytes;
    while (filled >= next_ready) {
      move_unit(columns, picture, kMoveUnits[next_unit]);
      next_ready = kMoveUnits[++next_unit].ready;
    }
  };
  // Deviation: Decoder count cannot wrap
  // The count is held wider than the PC's 16 bits, so a huge count cannot
  // wrap negative and keep a broken stream going.
  auto finish = [&](StreamEnd end, int count, int code) {
    // Nothing written: the picture stays as it is. Otherwise the positions
    // no code reached keep what the picture holds.
    if (filled > 0) {
      for (int p = filled; p < kPictureBytes; ++p) columns[p] = picture[stream_offset(p)];
      for (; next_unit < kUnits; ++next_unit) move_unit(columns, picture, kMoveUnits[next_unit]);
    }
    return DecodeResult{end, count, filled, at, code};
  };

  for (;;) {
    // The common codes, short literals and 8-bit repeats, while the stream
    // and the picture have room for every word they move: no other checks.
    while (size - at >= kFastStreamRoom && filled <= kPictureBytes - kFastPictureRoom) {
      const int first = data[at];
      uint8_t* const to = columns.data() + filled;
      if ((first & 0xE0) == 0xC0) {
        const int n = first & 0x1F;
        for (int i = 0; i < 32; i += 8) store8(to + i, load8(data + at + 1 + i));
        at += 1 + n;
        advance(n);
      } else if ((first & 0xE0) == 0x80) {
        const int length = first & 0x0F;
        const int total = data[at + 1] * length;
        if (total >= kPictureBytes - filled) break;  // the last code: the careful way
        if (total > 0) fill_pattern(to, total, data + at + 2, length);
        at += 2 + length;
        advance(total);
      } else {
        break;
      }
    }

    // Any code, with every check.
    if (at >= size) return finish(StreamEnd::kRunsOut, filled, -1);
    const int first = data[at++];
    const int code_class = first & 0xE0;
    // A count of one or two bytes, low byte first; false when the bytes run out.
    auto read_count = [&](int bytes, int& value) {
      if (size - at < static_cast<size_t>(bytes)) return false;
      value = bytes == 1 ? data[at] : data[at] | data[at + 1] << 8;
      at += bytes;
      return true;
    };
    if (code_class == 0xC0 || code_class == 0x40 || code_class == 0x60) {
      int n = first & 0x1F;
      if (code_class != 0xC0 && !read_count(code_class == 0x40 ? 1 : 2, n))
        return finish(StreamEnd::kRunsOut, filled, first);
      const int count = filled + n;
      const int there = static_cast<int>(std::min(static_cast<size_t>(n), size - at));
      std::memcpy(columns.data() + filled, data + at, std::min(there, kPictureBytes - filled));
      at += there;
      advance(std::min(there, kPictureBytes - filled));
      if (there < n) return finish(StreamEnd::kRunsOut, count, first);
      if (count >= kPictureBytes) return finish(StreamEnd::kFull, count, -1);
    } else if (code_class == 0x80 || code_class == 0xA0) {
      const int length = first & 0x0F;
      int repeats = 0;
      if (!read_count(code_class == 0x80 ? 1 : 2, repeats)) return finish(StreamEnd::kRunsOut, filled, first);
      const int count = filled + repeats * length;
      if (size - at < static_cast<size_t>(length)) {
        at = size;
        return finish(StreamEnd::kRunsOut, count, first);
      }
      // A zero count writes nothing; either way reading goes on behind the
      // pattern bytes.
      const int total = std::min(repeats * length, kPictureBytes - filled);
      if (total > 0) {
        uint8_t padded[8] = {};  // a short pattern at the very end of the stream, readable as a word
        const uint8_t* pattern = data + at;
        if (size - at < 8) pattern = static_cast<uint8_t*>(std::memcpy(padded, pattern, length));
        fill_pattern(columns.data() + filled, total, pattern, length);
        advance(total);
      }
      at += length;
      if (count >= kPictureBytes) return finish(StreamEnd::kFull, count, -1);
    } else if (code_class == 0x00) {
      return finish(StreamEnd::kEndCode, filled, -1);
    } else {  // 0x20 and 0xE0
      return finish(StreamEnd::kIllegalCode, filled, first);
    }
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
