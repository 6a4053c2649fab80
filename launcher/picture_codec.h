// The launcher's compressed pictures: loading, decoding, encoding, saving.
// A stream of codes rebuilds a picture's 16000 bytes down its byte columns
// (stream position p is line p % 200 of column p / 200).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "launcher/screen_layout.h"

namespace launcher {

// The whole file followed by 2 zero bytes, which end a stream that has no
// end code; nullopt with error "cannot read PATH: REASON" when the file is
// not a plain file, cannot be read, or is far longer than any picture.
std::optional<std::vector<uint8_t>> load_file(const std::string& path, std::string& error);

// Replaces the file with the bytes; false with error "cannot write PATH: REASON".
bool save_file(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

// How a stream ended.
enum class StreamEnd {
  kEndCode,      // an end code
  kFull,         // its codes reached the picture's 16000 bytes
  kIllegalCode,  // a code of neither class
  kRunsOut,      // the bytes ran out before either, between codes or inside one
};

struct DecodeResult {
  StreamEnd end;
  // The decoder's count: the full length of every code read, raised before
  // its bytes are written, as the illegal-code message gives it.
  int count;
  // The picture bytes written from bytes the stream really holds (at most 16000).
  int covered;
  // Stream bytes read.
  size_t read;
  // The first byte of the code at fault: the illegal code, or the code the
  // stream ran out inside; -1 for none.
  int code;
};

// Decodes a stream into a picture buffer (kPictureBufferBytes, screen
// layout). Bytes no code reaches keep their value; nothing outside the 16000
// shown bytes is written, whatever the stream's counts claim.
DecodeResult uncompress(std::span<const uint8_t> stream, uint8_t* picture);

// The decoder builds a picture down its columns (stream order) and moves it
// to its lines in blocks as they complete. That move on its own, for a whole
// picture: columns holds the 16000 bytes in stream order and is readable
// kColumnBufferBytes long. Here for measuring the decoder against.
constexpr int kColumnBufferBytes = kPictureBytes + 64;
void move_columns_to_lines(const uint8_t* columns, uint8_t* picture);

// "UNCOMPRESS: Illegal data format count = N\n" for an illegal code, else "".
std::string decode_message(const DecodeResult& result);

struct CompressStats {
  int longest_pattern;
  std::array<int, 16> pattern_repeats;  // repeat counts written, by pattern length
  int literal_bytes;                    // closing literal run included
  int total_bytes;                      // picture bytes covered
};

struct Compressed {
  std::vector<uint8_t> stream;  // end code included
  CompressStats stats;
};

// Every repeat the encoder writes saves at least one byte (a 3-byte pattern
// twice: 5 bytes of code for 6), while a literal run between two repeats
// costs a byte more than the shortest form only from 32 bytes on (two more
// only from 256 on). So each byte beyond the picture's 16000 needs at least
// 38 picture bytes; the closing run's count (up to 3 bytes) and the end code
// come on top.
constexpr size_t kCompressBound = kPictureBytes + kPictureBytes / 38 + 3 + 1;

// Encodes the 16000 bytes of a picture buffer, trying patterns of 1 to
// longest_pattern bytes (capped at 15). The stream is never longer than
// kCompressBound.
Compressed compress(const uint8_t* picture, int longest_pattern);

// The encoder's pattern search in a picture buffer: the number of
// back-to-back copies of the length bytes at stream position p (itself
// included), 0 when the first copy is missing, -1 when fewer than
// 2 x length + 1 positions are left.
int count_repeats(const uint8_t* picture, int position, int length);

}  // namespace launcher
