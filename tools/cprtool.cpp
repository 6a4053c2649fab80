// cprtool: the launcher's compressed pictures to and from PNG (or the raw
// 16384-byte screen-layout buffer).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "launcher/file_io.h"
#include "launcher/picture_codec.h"
#include "tools/png_picture.h"

namespace {

constexpr int kRawBytes = kCgaMemoryBytes;  // the screen memory, without the spare bytes

const cli::Program kProgram = {
    "cprtool",
    "[--raw] decode IN.cpr OUT.png\n[--raw] [--longest N] [--stats] encode IN.png OUT.cpr",
    "Converts the sports disk's compressed pictures to and from 320 x 200 PNGs\n"
    "in the four colours of the menu.",
    {{"--raw", "", "OUT (decode) or IN (encode) is the 16384-byte screen-layout buffer"},
     {"--longest", "N", "longest repeated pattern the encoder tries, 1-15 (default 15)"},
     {"--stats", "", "print the encoder's statistics when it is done"}},
    3};

bool write_raw(const std::string& path, const uint8_t* picture, std::string& error) {
  return replace_file(path, picture, kRawBytes, error);
}

// What the stream held and how it ended, on standard error; the status.
int report_decoding(const std::string& in_path, const std::string& out_path, const DecodeResult& result) {
  char code[8] = "";
  if (result.code >= 0) std::snprintf(code, sizeof code, "0x%02X", result.code);
  switch (result.end) {
    case StreamEnd::kIllegalCode:
      std::fprintf(stderr, "cprtool: %s: illegal code %s after %d picture bytes; the part decoded is in %s\n",
                   in_path.c_str(), code, result.covered, out_path.c_str());
      return 1;
    case StreamEnd::kRunsOut:
      if (result.code >= 0)
        std::fprintf(stderr, "cprtool: %s: the file ends inside a code (%s) after %d of the %d picture bytes; "
                     "the part decoded is in %s\n",
                     in_path.c_str(), code, result.covered, kPictureBytes, out_path.c_str());
      else
        std::fprintf(stderr, "cprtool: %s: the file ends without an end code after %d of the %d picture bytes; "
                     "the part decoded is in %s\n",
                     in_path.c_str(), result.covered, kPictureBytes, out_path.c_str());
      return 1;
    case StreamEnd::kEndCode:
      if (result.covered < kPictureBytes)
        std::fprintf(stderr, "cprtool: %s: the stream covers %d of the %d picture bytes; the rest is colour 0\n",
                     in_path.c_str(), result.covered, kPictureBytes);
      return 0;
    case StreamEnd::kFull:
      return 0;
  }
  return 1;
}

int decode(const std::string& in_path, const std::string& out_path, bool raw) {
  std::string error;
  const std::optional<std::vector<uint8_t>> file = load_file(in_path, error);
  if (!file) {
    std::fprintf(stderr, "cprtool: %s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> picture(kPictureBufferBytes, 0);
  // The file's own bytes, without the two zero bytes the launcher reads
  // behind them, so that a cut stream is told as what it is.
  const DecodeResult result = uncompress(std::span(*file).first(file->size() - 2), picture.data());
  // The launcher's message, where the launcher would print it.
  std::fputs(decode_message(result).c_str(), stdout);
  std::fflush(stdout);

  if (raw ? !write_raw(out_path, picture.data(), error) : !write_picture_png(out_path, picture.data(), error)) {
    std::fprintf(stderr, "cprtool: %s\n", error.c_str());
    return 1;
  }
  return report_decoding(in_path, out_path, result);
}

std::optional<std::vector<uint8_t>> read_raw(const std::string& path, std::string& error) {
  auto bytes = read_whole_file(path, kLongestInputFile, error);
  if (!bytes) return std::nullopt;
  if (bytes->size() != static_cast<size_t>(kRawBytes)) {
    error = path + ": " + std::to_string(bytes->size()) + " bytes, not the 16384 of a screen buffer";
    return std::nullopt;
  }
  bytes->resize(kPictureBufferBytes, 0);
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
  const Compressed compressed = compress(picture->data(), longest);
  if (!save_file(out_path, compressed.stream, error)) {
    std::fprintf(stderr, "cprtool: %s\n", error.c_str());
    return 1;
  }
  if (stats) {
    // Deviation: cprtool's statistics
    const CompressStats& totals = compressed.stats;
    std::printf("NC[%i] \n", totals.literal_bytes);
    for (int i = 1; i <= longest; ++i) std::printf("PS%i[%i] \n", i, totals.pattern_repeats[i]);
    std::printf("Total[%i] \n", totals.total_bytes);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  cli::Parsed options;
  if (auto status = cli::read_command_line(kProgram, argc, argv, options)) return *status;
  // A write past the file-size limit then fails with its error, and the
  // old output stays, instead of the signal ending the program mid-write.
  std::signal(SIGXFSZ, SIG_IGN);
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
