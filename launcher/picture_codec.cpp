#include "launcher/picture_codec.h"

#include <cerrno>
#include <cstdio>

#include "launcher/cga_screen.h"

namespace {

constexpr int kPictureStreamBytes = 16000;  // 80 byte columns of 200 lines
constexpr int kColumnLines = 200;
constexpr int kLongestPatternCap = 15;
constexpr int kShortestRepeatBytes = 5;  // a repeat below this costs more than the literal

// The line pointer table: the start of each line in the picture that the
// codec is walking. Filled by uncompress and compress on entry; it stays
// filled afterwards, so count_repeats searches the last picture compress saw.
std::array<uint8_t*, 200> line_pointer{};
const uint8_t* compress_picture = nullptr;

void fill_line_pointers(uint8_t* picture) {
  for (int y = 0; y < kColumnLines; ++y) line_pointer[y] = picture + line_offset[y];
}

// The picture byte at a stream position (column order).
inline uint8_t& picture_byte(int position) {
  return line_pointer[position % kColumnLines][position / kColumnLines];
}

// Deviation: Picture decoder reads no further than its data
// Reads the stream without ever going past its end: running out of data
// is taken as an end code (the PC read on into whatever memory followed).
class StreamReader {
 public:
  explicit StreamReader(const std::vector<uint8_t>& stream) : stream_(stream) {}
  bool byte(int& value) {
    if (at_ >= stream_.size()) return false;
    value = stream_[at_++];
    return true;
  }
  bool word(int& value) {
    int low = 0, high = 0;
    if (!byte(low) || !byte(high)) return false;
    value = low | high << 8;
    return true;
  }
  size_t at() const { return at_; }
  size_t left() const { return stream_.size() - at_; }
  const uint8_t* here() const { return stream_.data() + at_; }
  void skip(size_t count) { at_ += count; }

 private:
  const std::vector<uint8_t>& stream_;
  size_t at_ = 0;
};

// Deviation: Picture decoder writes only into the picture
// Writes at consecutive stream positions; nothing beyond the picture's
// 16000 bytes is written, whatever a stream's counts claim.
class PictureWriter {
 public:
  void put(uint8_t value) {
    if (position_ >= kPictureStreamBytes) return;
    line_pointer[line_][column_] = value;
    ++position_;
    if (++line_ == kColumnLines) {
      line_ = 0;
      ++column_;
    }
  }
  bool full() const { return position_ >= kPictureStreamBytes; }

 private:
  int position_ = 0;
  int line_ = 0;
  int column_ = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> load_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
  const bool failed = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);
  if (failed) {
    errno = read_errno;  // the caller names the reason
    return std::nullopt;
  }
  // Two zero bytes behind the data: an end code for a stream without one.
  data.push_back(0);
  data.push_back(0);
  return data;
}

bool save_file(const std::string& path, const uint8_t* data, size_t length) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, length, file) == length;
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

int uncompress(const std::vector<uint8_t>& stream, uint8_t* picture) {
  fill_line_pointers(picture);
  StreamReader in(stream);
  PictureWriter out;
  // Deviation: Decoder count cannot wrap
  // Held wider than the PC's 16 bits, so a huge count cannot wrap negative
  // and keep a broken stream going.
  int count = 0;
  for (;;) {
    int first = 0;
    if (!in.byte(first)) return count;
    switch (first & 0xE0) {
      case 0x00:
        return count;
      case 0x40:
      case 0x60:
      case 0xC0: {
        int n = first & 0x1F;
        if ((first & 0xE0) == 0x40 && !in.byte(n)) return count;
        if ((first & 0xE0) == 0x60 && !in.word(n)) return count;
        count += n;
        for (int i = 0; i < n; ++i) {
          int value = 0;
          if (!in.byte(value)) return count;
          out.put(static_cast<uint8_t>(value));
        }
        break;
      }
      case 0x80:
      case 0xA0: {
        const int length = first & 0x0F;
        int repeats = 0;
        if ((first & 0xE0) == 0x80 && !in.byte(repeats)) return count;
        if ((first & 0xE0) == 0xA0 && !in.word(repeats)) return count;
        count += repeats * length;
        if (in.left() < static_cast<size_t>(length)) return count;
        const uint8_t* pattern = in.here();
        // A zero count writes nothing; either way reading goes on behind the
        // pattern bytes.
        for (int r = 0; r < repeats && !out.full(); ++r) {
          for (int i = 0; i < length; ++i) out.put(pattern[i]);
        }
        in.skip(length);
        break;
      }
      default:  // 0x20 and 0xE0
        std::printf("UNCOMPRESS: Illegal data format count = %i\n", count);
        std::fflush(stdout);
        return count;
    }
    if (count >= kPictureStreamBytes) return count;
  }
}

int count_repeats(int position, int length) {
  if (compress_picture == nullptr || position < 0 || length < 1) return -1;
  if (position + 2 * length > kPictureStreamBytes - 1) return -1;
  int matches = 0;
  int block = position + length;
  for (;;) {
    for (int i = 0; i < length; ++i) {
      if (picture_byte(position + i) != picture_byte(block + i)) return matches == 0 ? 0 : matches + 1;
    }
    ++matches;
    block += length;
    if (block + length - 1 > kPictureStreamBytes - 1) return matches + 1;
  }
}

namespace {

class CodeWriter {
 public:
  explicit CodeWriter(uint8_t* out) : out_(out) {}
  void byte(int value) { out_[written_++] = static_cast<uint8_t>(value); }
  void word(int value) {
    byte(value & 0xFF);
    byte(value >> 8 & 0xFF);
  }
  int written() const { return written_; }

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
    for (int i = 0; i < count; ++i) byte(picture_byte(start + i));
  }

  void repeat(int start, int repeats, int length) {
    if (repeats < 256) {
      byte(0x80 | length);
      byte(repeats);
    } else {
      byte(0xA0 | length);
      word(repeats);
    }
    for (int i = 0; i < length; ++i) byte(picture_byte(start + i));
  }

 private:
  uint8_t* out_;
  int written_ = 0;
};

}  // namespace

int compress(const uint8_t* picture, uint8_t* out, int longest_pattern,
             const CompressStatsCallback& on_step) {
  // The table holds writable pointers; the encoder only reads through them.
  fill_line_pointers(const_cast<uint8_t*>(picture));
  compress_picture = picture;
  if (longest_pattern > kLongestPatternCap) longest_pattern = kLongestPatternCap;

  CompressStats stats{};
  stats.longest_pattern = longest_pattern;
  CodeWriter writer(out);
  int scan = 0;
  int literal_start = 0;
  while (scan / kColumnLines < kLineBytes) {
    int best_repeats = 0, best_length = 0;
    for (int length = 1; length <= longest_pattern; ++length) {
      const int repeats = count_repeats(scan, length);
      if (repeats == -1) break;
      // Strictly larger only: among equal products the shortest pattern wins.
      if (repeats * length > best_repeats * best_length) {
        best_repeats = repeats;
        best_length = length;
      }
    }
    if (best_repeats * best_length >= kShortestRepeatBytes) {
      if (literal_start < scan) {
        writer.literal(literal_start, scan - literal_start, false);
        stats.literal_bytes += scan - literal_start;
        stats.total_bytes += scan - literal_start;
      }
      writer.repeat(scan, best_repeats, best_length);
      stats.pattern_repeats[best_length] += best_repeats;
      stats.total_bytes += best_repeats * best_length;
      scan += best_repeats * best_length;
      literal_start = scan;
    } else {
      ++scan;
    }
    if (on_step) on_step(stats);
  }
  if (literal_start < kPictureStreamBytes) {
    writer.literal(literal_start, kPictureStreamBytes - literal_start, true);
  }
  writer.byte(0x00);
  return writer.written();
}
