// The launcher's compressed pictures: loading, decoding, encoding, saving.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The whole file followed by 2 zero bytes; nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> load_file(const std::string& path);

// Decodes a stream into a picture (at least kPictureBufferBytes); returns
// the count of stream bytes consumed. Prints the illegal-code message on stdout.
int uncompress(const std::vector<uint8_t>& stream, uint8_t* picture);

struct CompressStats {
  int longest_pattern;
  std::array<int, 16> pattern_repeats;
  int literal_bytes;
  int total_bytes;
};
using CompressStatsCallback = std::function<void(const CompressStats&)>;

// Encodes the 16000 picture bytes into out (kCompressOutputBytes); returns
// the length written.
int compress(const uint8_t* picture, uint8_t* out, int longest_pattern,
             const CompressStatsCallback& on_step = {});

// Over the picture compress is working on.
int count_repeats(int position, int length);

bool save_file(const std::string& path, const uint8_t* data, size_t length);

constexpr size_t kCompressOutputBytes = 16004 + 64;  // enough for any picture
