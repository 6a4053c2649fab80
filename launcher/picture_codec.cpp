#include "launcher/picture_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/plain_file.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace platform;

namespace launcher {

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
constexpr int kColumnSpare = kColumnBufferBytes - kPictureBytes;
using ColumnBytes = std::array<uint8_t, kColumnBufferBytes>;
// The fast path reads at most 1 + 32 stream bytes from a code's start (a
// short literal as one 32-byte copy; a repeat's pattern ends by byte 17),
// and stores at most 64 bytes past a fill's start (or 63 past its end,
// within the spare bytes) and 32 past a literal's.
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

// From an even line to the line j below it: whole lines of the bank and,
// for an odd j, over to the other bank; a constant where j is one.
constexpr int line_step(int j) { return j / 2 * kLineBytes + j % 2 * kOddBankOffset; }

void move_block(const uint8_t* columns, uint8_t* picture, int block) {
  const int c0 = column_of(block), y0 = line_of(block);
  const int lines = std::min(kBlock, kScreenHeightLines - y0);
#if defined(__SSE2__)
  // Four rounds of interleaving vectors i and i + 8 turn 16 runs down the
  // columns into 16 runs along the lines.
  __m128i v[kBlock];
  for (int i = 0; i < kBlock; ++i)
    v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + (c0 + i) * kScreenHeightLines + y0));
  for (int round = 0; round < 4; ++round) {
    __m128i t[kBlock];
    for (int i = 0; i < kBlock / 2; ++i) {
      t[2 * i] = _mm_unpacklo_epi8(v[i], v[i + kBlock / 2]);
      t[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + kBlock / 2]);
    }
    for (int i = 0; i < kBlock; ++i) v[i] = t[i];
  }
  // The last row of blocks read 8 lines into the next column: not stored.
  uint8_t* const top = picture + line_address(y0) + c0;  // y0 is even
  for (int j = 0; j < lines; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(top + line_step(j)), v[j]);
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
__attribute__((target("avx2"))) void move_block_pair_avx2(const uint8_t* columns, uint8_t* picture,
                                                          int block) {
  const int c0 = column_of(block), y0 = line_of(block);
  __m256i v[kBlock];
  for (int i = 0; i < kBlock; ++i)
    v[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + (c0 + i) * kScreenHeightLines + y0));
  for (int round = 0; round < 4; ++round) {
    __m256i t[kBlock];
    for (int i = 0; i < kBlock / 2; ++i) {
      t[2 * i] = _mm256_unpacklo_epi8(v[i], v[i + kBlock / 2]);
      t[2 * i + 1] = _mm256_unpackhi_epi8(v[i], v[i + kBlock / 2]);
    }
    for (int i = 0; i < kBlock; ++i) v[i] = t[i];
  }
  uint8_t* const top = picture + line_address(y0) + c0;  // y0 is even
#pragma GCC unroll 16
  for (int j = 0; j < kBlock; ++j) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(top + line_step(j)), _mm256_castsi256_si128(v[j]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(top + line_step(kBlock + j)), _mm256_extracti128_si256(v[j], 1));
  }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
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

void move_unit(const uint8_t* columns, uint8_t* picture, const MoveUnit& unit) {
#if defined(__x86_64__) || defined(__i386__)
  if (unit.blocks == 2 && kHasAvx2) {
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

// Writes total bytes of value at out, in whole 64-byte steps (one at least):
// out has room for 64 bytes, and for total rounded up to 64.
[[gnu::always_inline]] inline void fill_byte(uint8_t* out, size_t total, uint8_t value) {
#if defined(__SSE2__)
  // The byte through a word by one multiply, the word through the vector.
  const __m128i v = _mm_set1_epi64x(static_cast<long long>(value * 0x0101010101010101ull));
  uint8_t* const end = out + total;
  do {
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), v);
    out += 64;
  } while (out < end);
#else
  std::memset(out, value, total);
#endif
}

// 32 bytes from one place to another, as two 16-byte words where there are.
[[gnu::always_inline]] inline void copy32(uint8_t* to, const uint8_t* from) {
#if defined(__SSE2__)
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
#else
  for (int i = 0; i < 32; i += 8) store8(to + i, load8(from + i));
#endif
}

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

// The decoder's fast path: short literals, 8-bit repeats and 8-bit literals
// from in to out while in < in_stop and out < out_stop, where every word
// they move has room (see kFastStreamRoom), with no other checks. A code it
// leaves to the careful path (another class, or one that reaches the end of
// the picture or of the stream) stops it there: true then.
[[gnu::noinline]] bool fast_codes(const uint8_t*& in_at, uint8_t*& out_at, const uint8_t* in_stop,
                                  const uint8_t* out_stop, const uint8_t* picture_end, const uint8_t* data_end) {
  const uint8_t* in = in_at;
  uint8_t* out = out_at;
  bool stopped_at_code = false;
  for (;;) {
    if (in >= in_stop) [[unlikely]]
      break;
    if (out >= out_stop) [[unlikely]]
      break;
    const size_t first = *in;
    const size_t code_class = first >> 5;
    if (code_class == 0xC0 >> 5) {
      // Any short literal is one 32-byte copy.
      const size_t n = first & 0x1F;
      copy32(out, in + 1);
      in += 1 + n;
      out += n;
    } else if (first == 0x81) {
      // A run of one byte, the most common repeat: 64 bytes laid down at
      // once cover most of them.
      const size_t total = in[1];
      if (total >= static_cast<size_t>(picture_end - out)) {
        stopped_at_code = true;
        break;
      }
      fill_byte(out, total, in[2]);
      in += 3;
      out += total;
    } else if (code_class == 0x80 >> 5) {
      const size_t length = first & 0x0F;
      const size_t total = in[1] * length;
      if (total >= static_cast<size_t>(picture_end - out)) {  // the last code: the careful way
        stopped_at_code = true;
        break;
      }
      if (total > 0) fill_pattern(out, static_cast<int>(total), in + 2, static_cast<int>(length));
      in += 2 + length;
      out += total;
    } else if (code_class == 0x40 >> 5) {
      const size_t n = in[1];
      if (n >= static_cast<size_t>(picture_end - out) || n > static_cast<size_t>(data_end - in) - 2) {
        stopped_at_code = true;
        break;
      }
      std::memcpy(out, in + 2, n);
      in += 2 + n;
      out += n;
    } else {
      stopped_at_code = true;
      break;
    }
  }
  in_at = in;
  out_at = out;
  return stopped_at_code;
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
  return write_file_atomically(path, bytes.data(), bytes.size(), error);
}

void move_columns_to_lines(const uint8_t* columns, uint8_t* picture) {
  for (int u = 0; u < kUnits; ++u) move_unit(columns, picture, kMoveUnits[u]);
}

// Deviation: Picture decoder reads no further than its data
// Deviation: Picture decoder writes only into the picture
DecodeResult uncompress(std::span<const uint8_t> stream, uint8_t* picture) {
  ColumnBytes columns;
  std::fill(columns.end() - kColumnSpare, columns.end(), 0);
  uint8_t* const base = columns.data();
  uint8_t* const picture_end = base + kPictureBytes;
  // [base, out) is final. Until a code reaches the end of the picture,
  // out - base is also the decoder's count.
  uint8_t* out = base;
  const MoveUnit* unit = kMoveUnits.data();
  const uint8_t* next_move = base + unit->ready;
  const uint8_t* const data = stream.data();
  const uint8_t* const data_end = data + stream.size();
  const uint8_t* in = data;
  // The fast path runs while in < fast_in_stop and out <= fast_out_stop.
  const uint8_t* const fast_in_stop = stream.size() >= kFastStreamRoom ? data_end - (kFastStreamRoom - 1) : data;
  const uint8_t* const fast_out_stop = picture_end - kFastPictureRoom;

  auto move_ready = [&] {
    while (out >= next_move) {
      move_unit(base, picture, *unit);
      next_move = base + (++unit)->ready;
    }
  };
  // Deviation: Decoder count cannot wrap
  // The count is held wider than the PC's 16 bits, so a huge count cannot
  // wrap negative and keep a broken stream going.
  auto finish = [&](StreamEnd end, int count, int code) {
    const int filled = static_cast<int>(out - base);
    // Nothing written: the picture stays as it is. Otherwise the positions
    // no code reached keep what the picture holds.
    if (filled > 0) {
      for (int p = filled; p < kPictureBytes; ++p) base[p] = picture[stream_offset(p)];
      for (; unit < kMoveUnits.data() + kUnits; ++unit) move_unit(base, picture, *unit);
    }
    return DecodeResult{end, count, filled, static_cast<size_t>(in - data), code};
  };

  for (;;) {
    // The common codes, as long as the stream and the picture have room for
    // every word they move, in stretches up to the next block move.
    while (in < fast_in_stop && out <= fast_out_stop) {
      const uint8_t* const stop = std::min<const uint8_t*>(next_move, fast_out_stop + 1);
      const bool stopped_at_code = fast_codes(in, out, fast_in_stop, stop, picture_end, data_end);
      move_ready();
      if (stopped_at_code) break;
    }

    // Any code, with every check.
    const int filled = static_cast<int>(out - base);
    const size_t left = static_cast<size_t>(data_end - in);
    if (left == 0) return finish(StreamEnd::kRunsOut, filled, -1);
    const int first = *in++;
    const int code_class = first & 0xE0;
    // A count of one or two bytes, low byte first; false when the bytes run out.
    auto read_count = [&](int bytes, int& value) {
      if (data_end - in < bytes) return false;
      value = bytes == 1 ? in[0] : in[0] | in[1] << 8;
      in += bytes;
      return true;
    };
    if (code_class == 0xC0 || code_class == 0x40 || code_class == 0x60) {
      int n = first & 0x1F;
      if (code_class != 0xC0 && !read_count(code_class == 0x40 ? 1 : 2, n))
        return finish(StreamEnd::kRunsOut, filled, first);
      const int count = filled + n;
      const int there = static_cast<int>(std::min<ptrdiff_t>(n, data_end - in));
      const int kept = std::min(there, kPictureBytes - filled);
      std::memcpy(out, in, kept);
      in += there;
      out += kept;
      move_ready();
      if (there < n) return finish(StreamEnd::kRunsOut, count, first);
      if (count >= kPictureBytes) return finish(StreamEnd::kFull, count, -1);
    } else if (code_class == 0x80 || code_class == 0xA0) {
      const int length = first & 0x0F;
      int repeats = 0;
      if (!read_count(code_class == 0x80 ? 1 : 2, repeats)) return finish(StreamEnd::kRunsOut, filled, first);
      const int count = filled + repeats * length;
      if (data_end - in < length) {
        in = data_end;
        return finish(StreamEnd::kRunsOut, count, first);
      }
      // A zero count writes nothing; either way reading goes on behind the
      // pattern bytes.
      const int total = std::min(repeats * length, kPictureBytes - filled);
      if (total > 0) {
        uint8_t padded[8] = {};  // a short pattern at the very end of the stream, readable as a word
        const uint8_t* pattern = in;
        if (data_end - in < 8) pattern = static_cast<uint8_t*>(std::memcpy(padded, pattern, length));
        fill_pattern(out, total, pattern, length);
        out += total;
        move_ready();
      }
      in += length;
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

}  // namespace launcher
