// cprtool: the launcher's compressed pictures to and from PNG (or the raw
// 16384-byte screen-layout buffer).
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/plain_file.h"
#include "platform/printable.h"
#include "launcher/picture_codec.h"
#include "tools/png_picture.h"

using namespace platform;
using namespace launcher;
using namespace tools;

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

// A message on standard error, names and all made printable.
// Every name in it has been made printable where the message was made.
void complain(const std::string& message) { std::fprintf(stderr, "cprtool: %s\n", message.c_str()); }

std::string formatted(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

bool write_output(const std::string& path, const uint8_t* data, size_t length, std::string& error) {
  return write_file_atomically(path, data, length, error);
}

// What the stream held and how it ended, on standard error; the status.
int report_decoding(const std::string& in_path, const std::string& out_path, const DecodeResult& result) {
  const std::string code = result.code >= 0 ? formatted("0x%02X", result.code) : "";
  const std::string in = printable_name(in_path);
  const std::string out = printable_name(out_path);
  switch (result.end) {
    case StreamEnd::kIllegalCode:
      complain(in + ": illegal code " + code + " after " + std::to_string(result.covered) +
               " picture bytes; the part decoded is in " + out);
      return 1;
    case StreamEnd::kRunsOut:
      if (result.code >= 0)
        complain(in + ": the file ends inside a code (" + code + ") after " +
                 formatted("%d of the %d picture bytes; the part decoded is in ", result.covered, kPictureBytes) +
                 out);
      else
        complain(in + ": the file ends without an end code after " +
                 formatted("%d of the %d picture bytes; the part decoded is in ", result.covered, kPictureBytes) +
                 out);
      return 1;
    case StreamEnd::kEndCode:
      if (result.covered < kPictureBytes)
        complain(in + formatted(": the stream covers %d of the %d picture bytes; the rest is colour 0",
                                result.covered, kPictureBytes));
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
    complain(error);
    return 1;
  }
  std::vector<uint8_t> picture(kPictureBufferBytes, 0);
  // The file's own bytes, without the two zero bytes the launcher reads
  // behind them, so that a cut stream is told as what it is.
  const DecodeResult result = uncompress(std::span(*file).first(file->size() - 2), picture.data());
  // The launcher's message, where the launcher would print it.
  std::fputs(decode_message(result).c_str(), stdout);
  std::fflush(stdout);

  std::optional<std::vector<uint8_t>> png;
  if (!raw && !(png = picture_png_bytes(picture.data(), error))) {
    complain("cannot write " + printable_name(out_path) + ": " + error);
    return 1;
  }
  if (!(raw ? write_output(out_path, picture.data(), kRawBytes, error)
            : write_output(out_path, png->data(), png->size(), error))) {
    complain(error);
    return 1;
  }
  return report_decoding(in_path, out_path, result);
}

std::optional<std::vector<uint8_t>> read_raw(const std::string& path, std::string& error) {
  auto bytes = read_whole_file(path, kLongestInputFile, error);
  if (!bytes) return std::nullopt;
  if (bytes->size() != static_cast<size_t>(kRawBytes)) {
    error = printable_name(path) + ": " + std::to_string(bytes->size()) + " bytes, not the 16384 of a screen buffer";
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
    complain(error);
    return 1;
  }
  const Compressed compressed = compress(picture->data(), longest);
  if (!write_output(out_path, compressed.stream.data(), compressed.stream.size(), error)) {
    complain(error);
    return 1;
  }
  if (stats) {
    // Deviation: cprtool's statistics
    // Each figure with what it counts and, in brackets, its short name.
    const CompressStats& totals = compressed.stats;
    std::printf("%-44s %5d\n", "literal bytes [NC]:", totals.literal_bytes);
    for (int i = 1; i <= longest; ++i)
      std::printf("%-44s %5d\n",
                  formatted("copies of repeated %d-byte patterns [PS%d]:", i, i).c_str(),
                  totals.pattern_repeats[i]);
    std::printf("%-44s %5d\n", "picture bytes covered [Total]:", totals.total_bytes);
  }
  return 0;
}

// Whether the output named is the input itself (the same name, a hard link
// or a symbolic link to it): writing it would replace the picture being read.
bool is_the_input(const std::string& in_path, const std::string& out_path) {
  struct stat in {}, out {};
  return stat(in_path.c_str(), &in) == 0 && stat(out_path.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino;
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
  if (is_the_input(words[1], words[2])) {
    complain(printable_name(words[2]) + " is the input file " + printable_name(words[1]) +
             ": give the output another name");
    return 1;
  }
  return words[0] == "decode" ? decode(words[1], words[2], raw)
                              : encode(words[1], words[2], raw, longest, stats);
}
