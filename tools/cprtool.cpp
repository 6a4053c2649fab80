// cprtool: the launcher's compressed pictures to and from PNG (or the raw
// 16384-byte screen-layout buffer).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"
#include "tools/png_picture.h"

namespace {

constexpr int kRawBytes = 16384;
constexpr int kPictureStreamBytes = 16000;

const cli::Program kProgram = {
    "cprtool",
    "[--raw] decode IN.cpr OUT.png\n[--raw] [--longest N] [--stats] encode IN.png OUT.cpr",
    "Converts the sports disk's compressed pictures to and from 320 x 200 PNGs\n"
    "in the four colours of the menu.",
    {{"--raw", "", "OUT (decode) or IN (encode) is the 16384-byte screen-layout buffer"},
     {"--longest", "N", "longest repeated pattern the encoder tries, 1-15 (default 15)"},
     {"--stats", "", "print the encoder's statistics when it is done"}},
    3};

enum class StreamEnd { kEndCode, kFull, kIllegal, kRunsOut };

// Follows the codes as the decoder does, only to learn how the stream ends:
// the decoder's count alone does not tell an illegal code from an end code.
StreamEnd how_stream_ends(const std::vector<uint8_t>& s) {
  size_t at = 0;
  long count = 0;
  auto byte = [&](long& v) {
    if (at >= s.size()) return false;
    v = s[at++];
    return true;
  };
  auto word = [&](long& v) {
    long lo = 0, hi = 0;
    if (!byte(lo) || !byte(hi)) return false;
    v = lo | hi << 8;
    return true;
  };
  for (;;) {
    long first = 0, n = 0;
    if (!byte(first)) return StreamEnd::kRunsOut;
    switch (first & 0xE0) {
      case 0x00:
        return StreamEnd::kEndCode;
      case 0x20:
      case 0xE0:
        return StreamEnd::kIllegal;
      case 0x40:
        if (!byte(n)) return StreamEnd::kRunsOut;
        break;
      case 0x60:
        if (!word(n)) return StreamEnd::kRunsOut;
        break;
      case 0xC0:
        n = first & 0x1F;
        break;
      default: {  // 0x80, 0xA0: a repeat; n is the pattern length here
        long repeats = 0;
        if (!((first & 0xE0) == 0x80 ? byte(repeats) : word(repeats))) return StreamEnd::kRunsOut;
        n = first & 0x0F;
        count += repeats * n;
        if (s.size() - at < static_cast<size_t>(n)) return StreamEnd::kRunsOut;
        at += n;
        if (count >= kPictureStreamBytes) return StreamEnd::kFull;
        continue;
      }
    }
    count += n;
    if (s.size() - at < static_cast<size_t>(n)) return StreamEnd::kRunsOut;
    at += n;
    if (count >= kPictureStreamBytes) return StreamEnd::kFull;
  }
}

bool write_raw(const std::string& path, const uint8_t* picture) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(picture), kRawBytes);
  out.close();
  return static_cast<bool>(out);
}

int decode(const std::string& in_path, const std::string& out_path, bool raw) {
  const std::optional<std::vector<uint8_t>> stream = load_file(in_path);
  if (!stream) {
    std::fprintf(stderr, "cprtool: cannot read %s\n", in_path.c_str());
    return 1;
  }
  std::vector<uint8_t> picture(kPictureBufferBytes, 0);
  const int count = uncompress(*stream, picture.data());  // prints its own message on a bad code
  const StreamEnd end = how_stream_ends(*stream);

  std::string error;
  if (raw ? !write_raw(out_path, picture.data()) : !write_picture_png(out_path, picture.data(), error)) {
    std::fprintf(stderr, "cprtool: %s\n", raw ? ("cannot write " + out_path).c_str() : error.c_str());
    return 1;
  }
  if (end == StreamEnd::kIllegal) {
    std::fprintf(stderr, "cprtool: %s: illegal code after %d picture bytes; the part decoded is in %s\n",
                 in_path.c_str(), count, out_path.c_str());
    return 1;
  }
  if (count < kPictureStreamBytes)
    std::fprintf(stderr, "cprtool: %s: the stream covers %d of the 16000 picture bytes; the rest is colour 0\n",
                 in_path.c_str(), count);
  return 0;
}

std::optional<std::vector<uint8_t>> read_raw(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != static_cast<size_t>(kRawBytes)) {
    error = path + ": " + std::to_string(bytes.size()) + " bytes, not the 16384 of a screen buffer";
    return std::nullopt;
  }
  bytes.resize(kPictureBufferBytes, 0);
  return bytes;
}

int encode(const std::string& in_path, const std::string& out_path, bool raw, int longest, bool stats) {
  std::string error;
  const std::optional<std::vector<uint8_t>> picture =
      raw ? read_raw(in_path, error) : read_picture_png(in_path, error);
  if (!picture) {
    std::fprintf(stderr, "cprtool: %s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> stream(kCompressOutputBytes);
  CompressStats last{};
  const int length = compress(picture->data(), stream.data(), longest,
                              [&](const CompressStats& s) { last = s; });
  if (!save_file(out_path, stream.data(), static_cast<size_t>(length))) {
    std::fprintf(stderr, "cprtool: cannot write %s\n", out_path.c_str());
    return 1;
  }
  // Deviation: cprtool's statistics
  if (stats) {
    std::printf("NC[%i] \n", last.literal_bytes);
    for (int i = 1; i <= longest; ++i) std::printf("PS%i[%i] \n", i, last.pattern_repeats[i]);
    std::printf("Total[%i] \n", last.total_bytes);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  cli::Parsed options;
  if (auto status = cli::read_command_line(kProgram, argc, argv, options)) return *status;
  build_screen_tables();  // the codec walks pictures through the line table
  const bool raw = options.has("--raw"), stats = options.has("--stats");
  const bool longest_given = options.has("--longest");
  int longest = 15;
  if (longest_given) {
    const std::string& text = options.values["--longest"];
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > 15)
      return cli::usage_error(kProgram, "--longest takes a number from 1 to 15");
    longest = static_cast<int>(value);
  }
  const std::vector<std::string>& words = options.words;
  if (words.empty()) return cli::usage_error(kProgram, "give decode or encode, and the two files");
  if (words[0] != "decode" && words[0] != "encode")
    return cli::usage_error(kProgram, "unknown command " + words[0] + " (decode or encode)");
  if (words.size() != 3) return cli::usage_error(kProgram, words[0] + " takes two files");
  if (words[0] == "decode" && (stats || longest_given))
    return cli::usage_error(kProgram, "--longest and --stats are for encode");
  return words[0] == "decode" ? decode(words[1], words[2], raw)
                              : encode(words[1], words[2], raw, longest, stats);
}
