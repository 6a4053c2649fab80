/*
 * Checks the picture compressor and its decoder byte by byte, first against streams written out by
 * hand, then against each other, and last through files on disk. Test pictures are filled by
 * stream position, 0 to 15999, and stream_offset turns a position into the place in the buffer.
 * The compressor tests put a short prefix or a closing run into a zero picture and join the
 * expected codes from pieces. The decoder tests look at how decoding ended, how much it claimed,
 * wrote and read, and which picture bytes stayed untouched. Made-up streams are also run through a
 * second, plain decoder, and the two must agree.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"
#include "tests/launcher/plain_decoder.h"
#include "launcher_test_support.h"

using namespace platform;
using namespace launcher;

namespace {

using Bytes = std::vector<uint8_t>;

// Every stream made here is checked against the size bound too, so each test that uses this helper
// checks it in passing. The check is an EXPECT because a gtest ASSERT cannot be used in a function
// that returns a value.
Bytes compressed(const PictureBuffer& picture, int longest_pattern = 15) {
  Bytes out = compress(picture.data(), longest_pattern).stream;
  EXPECT_LE(out.size(), kCompressBound);
  return out;
}

// A picture whose first stream positions hold the given bytes, the rest 0.
PictureBuffer picture_starting(const Bytes& prefix) {
  PictureBuffer picture = blank_picture();
  // The index p counts stream positions, not buffer offsets. Position 1 is the line below position
  // 0, in the other bank, so writing to picture[p] directly would spread the prefix along a line
  // instead.
  for (size_t p = 0; p < prefix.size(); ++p) picture[stream_offset(static_cast<int>(p))] = prefix[p];
  return picture;
}

// The code for the zero bytes from stream position start to the end, and the end code.
Bytes zero_tail(int start) {
  // The count goes low byte first: for start 4 it is 15996 = 0x3E7C, giving A1 7C 3E 00 00. This
  // 16-bit form is the right expectation only while more than 255 zeros are left, so start must
  // stay well short of the end.
  const int repeats = 16000 - start;
  return {0xA1, static_cast<uint8_t>(repeats & 0xFF), static_cast<uint8_t>(repeats >> 8), 0x00, 0x00};
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Distinct non-zero bytes: no pattern of up to 15 repeats in them.
Bytes distinct_bytes(int count) {
  Bytes bytes;
  // The values run from 1 to 251 and then start again. An equal byte is therefore 251 positions
  // away, far beyond a 15-byte pattern, and as 0 never occurs the run cannot merge with the zeros
  // around it.
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(i % 251 + 1));
  return bytes;
}

TEST(Compress, SingleColourIsOneRepeat) {
  // 16000 is 0x3E80, so the count bytes are 80 3E; then come the one pattern byte and the end
  // code.
  EXPECT_EQ(compressed(blank_picture()), (Bytes{0xA1, 0x80, 0x3E, 0x00, 0x00}));
  PictureBuffer white(kPictureBufferBytes, 0xFF);
  EXPECT_EQ(compressed(white), (Bytes{0xA1, 0x80, 0x3E, 0xFF, 0x00}));
}

// One literal run: its length, and the code bytes expected in front of its data.
struct LiteralCase {
  int length;
  Bytes code;
};

// Up to 31 the length sits in the low five bits of the code byte (0xC0 | 31 = 0xDF). From 32 to
// 255 it follows 0x40 as one byte, and from 256 on it follows 0x60 as two, low byte first: 1000 =
// 0x03E8 gives E8 03. The lengths sit on both sides of each change of form.
TEST(Compress, LiteralRunTakesTheFormOfItsLength) {
  const LiteralCase cases[] = {
      {1, {0xC1}}, {31, {0xDF}}, {32, {0x40, 0x20}}, {255, {0x40, 0xFF}}, {256, {0x60, 0x00, 0x01}},
      {1000, {0x60, 0xE8, 0x03}},
  };
  for (const LiteralCase& c : cases) {
    const Bytes run = distinct_bytes(c.length);
    EXPECT_EQ(compressed(picture_starting(run)), concat({c.code, run, zero_tail(c.length)}))
        << c.length << " bytes";
  }
}

// A run that reaches the end of the picture is coded differently from one in the middle: 31 bytes
// give 40 1F here, but DF when a repeat follows them.
TEST(Compress, ClosingRunNeverTakesTheShortForm) {
  const struct {
    int length;
    Bytes code;
  } cases[] = {{31, {0x40, 0x1F}}, {3, {0x40, 0x03}}, {255, {0x40, 0xFF}}, {256, {0x60, 0x00, 0x01}}};
  for (const auto& c : cases) {
    // The run is placed to end exactly at position 15999, and the zeros before it form a single
    // repeat. For 31 bytes that is 15969 = 0x3E61 zeros, so the head is A1 61 3E 00.
    const int start = 16000 - c.length;
    PictureBuffer picture = blank_picture();
    const Bytes run = distinct_bytes(c.length);
    for (int i = 0; i < c.length; ++i) picture[stream_offset(start + i)] = run[i];
    const int zeros = start;
    const Bytes head = {0xA1, static_cast<uint8_t>(zeros & 0xFF), static_cast<uint8_t>(zeros >> 8), 0x00};
    EXPECT_EQ(compressed(picture), concat({head, c.code, run, {0x00}})) << c.length << " bytes";
  }
}

// The size is three bytes for the 16-bit literal code, 16000 data bytes and one end code.
TEST(Compress, WithoutRepeatsThePictureTakes16004Bytes) {
  PictureBuffer picture = blank_picture();
  const Bytes all = distinct_bytes(16000);
  for (int p = 0; p < 16000; ++p) picture[stream_offset(p)] = all[p];
  const Bytes out = compressed(picture);
  ASSERT_EQ(out.size(), 16004u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{0x60, 0x80, 0x3E}));
  EXPECT_EQ(out.back(), 0x00);
}

// A prefix and the code it must give. The prefixes end in a non-zero byte, so that the repeat of
// zeros starts right behind them and zero_tail can supply the rest of the expected stream.
struct RepeatCase {
  const char* name;
  Bytes prefix;  // the stream's first bytes; zeros follow
  Bytes code;    // what the encoder writes for the prefix
  // The default lets a case leave the limit out; only the case about patterns beyond the limit
  // sets its own.
  int longest_pattern = 15;
};

// The product is pattern length times repeats, and the cases put the line between 4 and 5: 1 x 4
// and 2 x 2 stay literal, while 1 x 5 and 3 x 2 become repeats. Six equal bytes can be read as 1 x
// 6, 2 x 3 or 3 x 2, all 6, and length 1 is taken. For 1, 2 five times, 2 x 5 = 10 beats 4 x 2 =
// 8.
TEST(Compress, RepeatsAreChosenByTheirProduct) {
  const RepeatCase cases[] = {
      {"two equal bytes stay literal", {1, 2, 2, 3}, {0xC4, 1, 2, 2, 3}},
      {"a 2-byte pattern twice stays literal", {1, 4, 5, 4, 5, 2}, {0xC6, 1, 4, 5, 4, 5, 2}},
      {"four equal bytes stay literal", {1, 6, 6, 6, 6, 2}, {0xC6, 1, 6, 6, 6, 6, 2}},
      {"five equal bytes are a repeat", {1, 7, 7, 7, 7, 7, 2}, {0xC1, 1, 0x81, 5, 7, 0xC1, 2}},
      {"a 3-byte pattern twice is a repeat", {1, 2, 3, 1, 2, 3, 9}, {0x83, 2, 1, 2, 3, 0xC1, 9}},
      {"equal products: the shortest pattern wins", {8, 8, 8, 8, 8, 8, 9}, {0x81, 6, 8, 0xC1, 9}},
      {"a longer pattern with a larger product wins", {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 9},
       {0x82, 5, 1, 2, 0xC1, 9}},
      {"patterns longer than the longest stay literal", {1, 2, 3, 1, 2, 3, 9}, {0xC7, 1, 2, 3, 1, 2, 3, 9}, 2},
      {"a repeat of 300 takes the 16-bit count", concat({Bytes(300, 4), {9}}), {0xA1, 0x2C, 0x01, 4, 0xC1, 9}},
  };
  for (const RepeatCase& c : cases) {
    const int end = static_cast<int>(c.prefix.size());
    EXPECT_EQ(compressed(picture_starting(c.prefix), c.longest_pattern), concat({c.code, zero_tail(end)})) << c.name;
  }
}

// With patterns of 16 allowed, 16 x 3 = 48 would be coded as a repeat. The cap leaves one literal
// run of 3 x 16 + 1 = 49 bytes instead, which is over 31 and so takes the 8-bit form.
TEST(Compress, LongestPatternIsCappedAt15) {
  // A 16-byte pattern three times: out of reach even when 20 is asked for.
  Bytes pattern = distinct_bytes(16), prefix;
  for (int t = 0; t < 3; ++t) prefix.insert(prefix.end(), pattern.begin(), pattern.end());
  prefix.push_back(200);
  EXPECT_EQ(compressed(picture_starting(prefix), 20), concat({{0x40, 49}, prefix, zero_tail(49)}));
}

// Literal bytes and repeats of one byte must add up to the whole picture: 4 + 15996, and with two
// more bytes at the end 6 + 15994.
TEST(Compress, StatisticsCountEveryCodeWritten) {
  PictureBuffer closing = picture_starting({1, 2, 2, 3});
  closing[stream_offset(15998)] = 5;
  closing[stream_offset(15999)] = 6;
  const struct {
    const char* name;
    PictureBuffer picture;
    int longest_pattern, literal_bytes, repeats_of_1;
  } cases[] = {
      {"a literal run, then one repeat", picture_starting({1, 2, 2, 3}), 4, 4, 15996},
      // The closing run, written after the scan, counts too.
      {"with a closing literal run", closing, 15, 6, 15994},
  };
  for (const auto& c : cases) {
    const CompressStats stats = compress(c.picture.data(), c.longest_pattern).stats;
    EXPECT_EQ(stats.longest_pattern, c.longest_pattern) << c.name;
    EXPECT_EQ(stats.literal_bytes, c.literal_bytes) << c.name;
    EXPECT_EQ(stats.pattern_repeats[1], c.repeats_of_1) << c.name;
    // pattern_repeats is indexed by pattern length. The lengths above the limit in use are looked
    // at as well and must be 0.
    for (int length = 2; length < 16; ++length) EXPECT_EQ(stats.pattern_repeats[length], 0) << c.name;
    EXPECT_EQ(stats.total_bytes, 16000) << c.name;
  }
}

// The cases pin down the return value. It is -1 when position + 2 x length reaches 16000, even if
// two copies would just fit: 15996 + 4 gives -1, 15995 + 4 gives 2. Otherwise whole copies are
// counted up to the very end, so 15997 with length 1 gives 3. A pattern not followed by a copy of
// itself gives 0, not 1, as at position 10. From 14 on there are 15986 zeros, which hold 1065
// patterns of 15 with 11 bytes left over.
TEST(CountRepeats, NearTheEndOfThePicture) {
  PictureBuffer picture = blank_picture();
  picture[stream_offset(10)] = 1;
  picture[stream_offset(13)] = 1;
  const struct {
    int position, length, repeats;
  } cases[] = {
      {15999, 1, -1}, {15998, 1, -1}, {15997, 1, 3}, {15996, 2, -1}, {15995, 2, 2},
      {15970, 15, -1}, {15969, 15, 2}, {0, 1, 10}, {11, 1, 2}, {10, 1, 0}, {10, 3, 2},
      {14, 1, 15986}, {14, 15, 1065},
  };
  for (const auto& c : cases)
    EXPECT_EQ(count_repeats(picture.data(), c.position, c.length), c.repeats) << "position " << c.position << " length " << c.length;
}

// The zeros number 15997 = 0x3E7D. The last three bytes, the equal pair included, go into one
// closing run, 40 03.
TEST(Compress, NoRepeatStartsAtTheLastTwoPositions) {
  PictureBuffer picture = blank_picture();
  picture[stream_offset(15997)] = 1;
  picture[stream_offset(15998)] = 9;
  picture[stream_offset(15999)] = 9;
  EXPECT_EQ(compressed(picture), (Bytes{0xA1, 0x7D, 0x3E, 0x00, 0x40, 0x03, 1, 9, 9, 0x00}));
}

// A picture made of one segment over and over: literal_bytes distinct
// bytes, then a pattern of pattern_length distinct bytes pattern_times in a
// row. The bytes count on through 1 to 251, so no repeat forms by chance.
PictureBuffer segments_picture(int literal_bytes, int pattern_length, int pattern_times) {
  PictureBuffer picture = blank_picture();
  int p = 0, next = 0;
  // One counter feeds literals and patterns alike, so neighbouring bytes differ also where a
  // literal run meets a pattern and where one segment meets the next.
  auto fresh = [&] { return static_cast<uint8_t>(next++ % 251 + 1); };
  // Both copying loops check p, so the last segment is cut wherever the picture ends. A segment
  // must hold at least one byte, or p would not move and the loop would not end.
  while (p < 16000) {
    for (int i = 0; i < literal_bytes && p < 16000; ++i) picture[stream_offset(p++)] = fresh();
    Bytes pattern;
    for (int i = 0; i < pattern_length; ++i) pattern.push_back(fresh());
    for (int t = 0; t < pattern_times; ++t)
      for (int i = 0; i < pattern_length && p < 16000; ++i) picture[stream_offset(p++)] = pattern[i];
  }
  return picture;
}

// Values do come back every 251 bytes, but no pattern the encoder may use is that long, so the
// whole picture becomes one literal run.
PictureBuffer all_distinct_picture() {
  PictureBuffer picture = blank_picture();
  const Bytes all = distinct_bytes(16000);
  for (int p = 0; p < 16000; ++p) picture[stream_offset(p)] = all[p];
  return picture;
}

// A run of 32 is the first to need a two-byte code, so it costs 34 bytes, and the 3-byte pattern
// twice costs 5: together 39. The whole stream is 421 x 39 = 16419, plus 4 for the closing run of
// 2 and 1 for the end code, 16424. With 31 literals the code is 1 + 31 + 5 = 37 bytes for 37
// picture bytes, so nothing is lost; the other segments try the places near the changes of form.
TEST(Compress, PicturesBuiltToDefeatItStayWithinTheBoundAndComeBackExactly) {
  const struct {
    const char* name;
    PictureBuffer picture;
    size_t length;  // 0: any length within the bound
  } cases[] = {
      // 39 bytes of code for every 38 picture bytes: the longest stream there is
      // (421 such segments, then a closing run of 2 and the end code).
      {"32 distinct bytes, then a 3-byte pattern twice, over and over", segments_picture(32, 3, 2), 16424},
      {"31 distinct bytes, then a 3-byte pattern twice", segments_picture(31, 3, 2), 0},
      {"33 distinct bytes, then a 3-byte pattern twice", segments_picture(33, 3, 2), 0},
      {"32 distinct bytes, then a 2-byte pattern three times", segments_picture(32, 2, 3), 0},
      {"32 distinct bytes, then 5 equal bytes", segments_picture(32, 1, 5), 0},
      {"256 distinct bytes, then 5 equal bytes", segments_picture(256, 1, 5), 0},
      {"15 distinct bytes, then a 15-byte pattern twice", segments_picture(15, 15, 2), 0},
      {"all bytes distinct", all_distinct_picture(), 16004},
      {"one colour", blank_picture(), 5},
      {"random bytes, seed 1", random_picture(1), 0},
      {"random bytes, seed 2", random_picture(2), 0},
      {"random bytes, seed 3", random_picture(3), 0},
      {"random bytes of colour 0 to 3, seed 1", random_picture(1, 0, 3), 0},
      {"random bytes of colour 0 to 3, seed 2", random_picture(2, 0, 3), 0},
      {"random bytes of colour 0 to 3, seed 3", random_picture(3, 0, 3), 0},
      {"runs and short patterns, seed 1", patterned_picture(1), 0},
      {"runs and short patterns, seed 2", patterned_picture(2), 0},
      {"runs and short patterns, seed 3", patterned_picture(3), 0},
  };
  // The bound is one byte more than the 16424 of the longest case below. A change to the constant
  // has to be weighed against that case.
  EXPECT_EQ(kCompressBound, 16425u);
  for (const auto& c : cases) {
    const Bytes stream = compress(c.picture.data(), 15).stream;
    EXPECT_LE(stream.size(), kCompressBound) << c.name;
    if (c.length != 0) {
      EXPECT_EQ(stream.size(), c.length) << c.name;
    }
    PictureBuffer decoded = blank_picture();
    const DecodeResult result = uncompress(stream, decoded.data());
    EXPECT_EQ(result.end, StreamEnd::kFull) << c.name;
    EXPECT_EQ(result.covered, 16000) << c.name;
    EXPECT_EQ(result.read, stream.size() - 1) << c.name;  // the end code is not reached
    EXPECT_TRUE(shown_bytes_equal(decoded.data(), c.picture.data())) << c.name;
  }
}

// Pictures that cannot be loaded are passed over, and the count of those found keeps a run without
// any of them from looking like a pass: it is reported as skipped.
TEST(Compress, RoundTripsTheDiskPictures) {
  int found = 0;
  for (const char* name : {"emblem.cpr", "starburs.cpr", "sports.cpr"}) {
    std::string error;
    const auto file = load_file(std::string(SPORTS_DATA_DIR) + "/" + name, error);
    if (!file) continue;
    ++found;
    PictureBuffer picture = blank_picture();
    EXPECT_EQ(uncompress(*file, picture.data()).covered, 16000) << name;
    // The encoder gives back the very file.
    const Bytes again_stream = compressed(picture);
    // load_file puts two zero bytes behind the file's own, so they are taken off before comparing.
    EXPECT_EQ(again_stream, Bytes(file->begin(), file->end() - 2)) << name;
    PictureBuffer again = blank_picture();
    EXPECT_EQ(uncompress(again_stream, again.data()).covered, 16000) << name;
    EXPECT_TRUE(shown_bytes_equal(again.data(), picture.data())) << name;
  }
  if (found == 0) GTEST_SKIP() << "data/ holds no pictures yet";
}

// ---- decoding ----

struct DecodeCase {
  const char* name;
  Bytes stream;
  StreamEnd end;
  // count is what the codes claim and covered is what was written. They part when a stream is cut:
  // C5 1 2 claims 5 bytes but covers 2. A pattern cut short writes nothing, so 83 5 1 2 claims 15
  // and covers 0.
  int count, covered;
  // Stream bytes used, the end code or illegal code included. An incomplete count is not included:
  // C1 4 60 10 gives 3, up to and including the 0x60.
  size_t read;
  // The code byte that was illegal or whose data was cut off, or -1 when the stream ended between
  // codes or the picture was full.
  int code;
  Bytes first_bytes;  // stream positions 0.. after decoding
};

// The pattern may hold at most 15 bytes, because its length shares the code byte with the bits
// that select the form.
Bytes repeat_code_16(int repeats, Bytes pattern) {
  Bytes code = {static_cast<uint8_t>(0xA0 | pattern.size()), static_cast<uint8_t>(repeats & 0xFF),
                static_cast<uint8_t>(repeats >> 8)};
  code.insert(code.end(), pattern.begin(), pattern.end());
  return code;
}

TEST(Uncompress, CodesAndHowTheStreamEnds) {
  using enum StreamEnd;
  // The top three bits of a code byte pick its form, and the cases take values from the edges of
  // the groups: 0x1F still ends the stream, 0x20 and 0x3F are illegal, 0x5F is still an 8-bit
  // literal, and 0xE0 and 0xFF are illegal again. Counts and pattern lengths of 0 are valid and
  // write nothing, but their count and pattern bytes must still be stepped over, which the literal
  // behind them proves.
  const DecodeCase cases[] = {
      {"end code", {0x00, 0xC1, 5}, kEndCode, 0, 0, 1, -1, {0}},
      {"end code with low bits", {0x1F, 0xC1, 5}, kEndCode, 0, 0, 1, -1, {0}},
      {"short literal", {0xC3, 1, 2, 3, 0x00}, kEndCode, 3, 3, 5, -1, {1, 2, 3, 0}},
      {"8-bit literal ignores its low bits", {0x5F, 2, 7, 8, 0x00}, kEndCode, 2, 2, 5, -1, {7, 8, 0}},
      {"16-bit literal", {0x60, 2, 0, 7, 8, 0x00}, kEndCode, 2, 2, 6, -1, {7, 8, 0}},
      {"8-bit repeat ignores bit 4", {0x92, 3, 4, 5, 0x00}, kEndCode, 6, 6, 5, -1, {4, 5, 4, 5, 4, 5, 0}},
      {"16-bit repeat", {0xA1, 3, 0, 9, 0xC1, 1, 0x00}, kEndCode, 4, 4, 7, -1, {9, 9, 9, 1, 0}},
      {"repeat of count 0 writes nothing, reading goes on behind its pattern", {0x82, 0, 6, 6, 0xC1, 3, 0x00},
       kEndCode, 1, 1, 7, -1, {3, 0}},
      {"16-bit repeat of count 0", {0xA1, 0, 0, 6, 0xC1, 3, 0x00}, kEndCode, 1, 1, 7, -1, {3, 0}},
      {"pattern length 0", {0x80, 9, 0xC1, 3, 0x00}, kEndCode, 1, 1, 5, -1, {3, 0}},
      {"literal of count 0", {0x40, 0, 0xC0, 0xC1, 3, 0x00}, kEndCode, 1, 1, 6, -1, {3, 0}},
      {"illegal 0x20", {0xC1, 4, 0x20, 0xC1, 5}, kIllegalCode, 1, 1, 3, 0x20, {4, 0}},
      {"illegal 0x3F", {0x3F}, kIllegalCode, 0, 0, 1, 0x3F, {0}},
      {"illegal 0xE0", {0xC2, 4, 4, 0xE0}, kIllegalCode, 2, 2, 4, 0xE0, {4, 4, 0}},
      {"illegal 0xFF", {0x81, 200, 1, 0xFF}, kIllegalCode, 200, 200, 4, 0xFF, {1, 1}},
      {"empty stream", {}, kRunsOut, 0, 0, 0, -1, {0}},
      {"cut after a whole code", {0xC1, 7}, kRunsOut, 1, 1, 2, -1, {7, 0}},
      // What a cut stream covers is what it holds, not what its code claims.
      {"cut inside a literal", {0xC5, 1, 2}, kRunsOut, 5, 2, 3, 0xC5, {1, 2, 0}},
      {"cut inside a 16-bit literal", {0x60, 3, 0, 9}, kRunsOut, 3, 1, 4, 0x60, {9, 0}},
      {"cut inside a count", {0xC1, 4, 0x60, 0x10}, kRunsOut, 1, 1, 3, 0x60, {4, 0}},
      {"cut inside a repeat's count", {0xA1, 0x10}, kRunsOut, 0, 0, 1, 0xA1, {0}},
      {"cut inside a pattern", {0x83, 5, 1, 2}, kRunsOut, 15, 0, 4, 0x83, {0}},
      {"whole picture", {0xA1, 0x80, 0x3E, 0x55, 0x20}, kFull, 16000, 16000, 4, -1, {0x55, 0x55}},
  };
  for (const DecodeCase& c : cases) {
    PictureBuffer picture = blank_picture();
    const DecodeResult result = uncompress(c.stream, picture.data());
    EXPECT_EQ(result.end, c.end) << c.name;
    EXPECT_EQ(result.count, c.count) << c.name;
    EXPECT_EQ(result.covered, c.covered) << c.name;
    EXPECT_EQ(result.read, c.read) << c.name;
    EXPECT_EQ(result.code, c.code) << c.name;
    for (size_t p = 0; p < c.first_bytes.size(); ++p)
      EXPECT_EQ(picture[stream_offset(static_cast<int>(p))], c.first_bytes[p]) << c.name << " position " << p;
    // Only an illegal code gives a message; a stream that runs out gives an empty one. The number
    // shown is the count reached before the bad code.
    const std::string message =
        c.end == kIllegalCode ? "UNCOMPRESS: Illegal data format count = " + std::to_string(c.count) + "\n" : "";
    EXPECT_EQ(decode_message(result), message) << c.name;
  }
}

TEST(Uncompress, BytesNoCodeReachesKeepTheirValue) {
  // Every stream length from nothing to the whole picture, into a picture
  // that holds something everywhere, hidden bytes included.
  const PictureBuffer before = random_picture(9);
  PictureBuffer filled = before;
  // Each bank holds 100 lines of 80 bytes, 8000 in all, but the second bank starts at 8192. That
  // leaves 8000 to 8191 and everything from 16192 on hidden, and each gap gets its own marker
  // value.
  for (int offset = 8000; offset < 8192; ++offset) filled[offset] = 0xA5;
  for (int offset = 16192; offset < kPictureBufferBytes; ++offset) filled[offset] = 0x5A;
  // 199, 200 and 201 lie around the end of the first column, and 15999 and 16000 around the end of
  // the picture.
  for (int covered : {0, 1, 199, 200, 201, 3215, 15984, 15999, 16000}) {
    // The 16-bit form is used for each length, even 0, so that only the length varies between the
    // rounds.
    Bytes stream = {0x60, static_cast<uint8_t>(covered & 0xFF), static_cast<uint8_t>(covered >> 8)};
    for (int p = 0; p < covered; ++p) stream.push_back(static_cast<uint8_t>(p * 13 + 1));
    stream.push_back(0);
    PictureBuffer picture = filled;
    ASSERT_EQ(uncompress(stream, picture.data()).covered, covered);
    for (int p = 0; p < 16000; ++p)
      ASSERT_EQ(picture[stream_offset(p)], p < covered ? static_cast<uint8_t>(p * 13 + 1) : filled[stream_offset(p)])
          << covered << " bytes, position " << p;
    for (int offset = 8000; offset < 8192; ++offset) ASSERT_EQ(picture[offset], 0xA5) << covered << " bytes";
    for (int offset = 16192; offset < kPictureBufferBytes; ++offset) ASSERT_EQ(picture[offset], 0x5A) << covered;
  }
}

TEST(Uncompress, WritesInColumnOrder) {
  Bytes stream = {0x60, 0x92, 0x01};  // 402 bytes: two columns and two bytes
  for (int i = 0; i < 402; ++i) stream.push_back(static_cast<uint8_t>(i % 200 + i / 200));
  stream.push_back(0);
  PictureBuffer picture = blank_picture();
  ASSERT_EQ(uncompress(stream, picture.data()).covered, 402);
  EXPECT_EQ(picture[0], 0);                 // column 0, line 0
  EXPECT_EQ(picture[8192], 1);              // column 0, line 1
  EXPECT_EQ(picture[80 * 99 + 8192], 199);  // column 0, line 199
  EXPECT_EQ(picture[1], 1);                 // column 1, line 0
  EXPECT_EQ(picture[2], 2);                 // column 2, line 0
  EXPECT_EQ(picture[8194], 3);              // column 2, line 1
  EXPECT_EQ(picture[8195], 0);
}

TEST(Uncompress, StopsByCountWithoutAnEndCode) {
  // After exactly 16000 bytes the count ends decoding: the illegal code
  // behind them is never read.
  PictureBuffer picture = blank_picture();
  const Bytes repeat = {0xA1, 0x80, 0x3E, 0x55, 0x20};
  EXPECT_EQ(uncompress(repeat, picture.data()).end, StreamEnd::kFull);
  for (int p = 0; p < 16000; ++p) ASSERT_EQ(picture[stream_offset(p)], 0x55) << p;

  // This stream has neither an end code nor a spare byte, so the decoder must be finished with the
  // last data byte.
  Bytes literal = {0x60, 0x80, 0x3E};
  for (int p = 0; p < 16000; ++p) literal.push_back(static_cast<uint8_t>(p * 7));
  PictureBuffer from_literal = blank_picture();
  EXPECT_EQ(uncompress(literal, from_literal.data()).covered, 16000);
  for (int p = 0; p < 16000; ++p) ASSERT_EQ(from_literal[stream_offset(p)], static_cast<uint8_t>(p * 7)) << p;
}

// The count keeps the full claim, 65535 x 15 = 983025, while covered stops at 16000. The last byte
// shows that the cut falls in the right place within the pattern: 15999 % 15 = 9, the tenth byte,
// 10. In the third case positions 15996 to 15999 take 1 to 4 from the pattern, and the count is
// 15996 + 2 x 15 = 16026.
TEST(Uncompress, OverlongCodesWriteNothingOutsideThePicture) {
  Bytes long_literal = {0x60, 0xFF, 0xFF};
  // 20000 bytes are fewer than the code claims but enough to fill the picture, so the stream does
  // not run out first.
  long_literal.insert(long_literal.end(), 20000, 0x66);
  const struct {
    const char* name;
    Bytes stream;
    int count;
    uint8_t last_byte;
  } cases[] = {
      {"16-bit repeat of 65535 x 15", repeat_code_16(65535, distinct_bytes(15)), 65535 * 15, 10},
      {"16-bit literal of 65535", long_literal, 65535, 0x66},
      {"a repeat carrying past the end", concat({repeat_code_16(15996, {0}), {0x8F, 2}, distinct_bytes(15)}), 16026, 4},
  };
  for (const auto& c : cases) {
    PictureBuffer picture = blank_picture();
    const DecodeResult result = uncompress(c.stream, picture.data());
    EXPECT_EQ(result.count, c.count) << c.name;
    EXPECT_EQ(result.covered, 16000) << c.name;
    EXPECT_EQ(picture[stream_offset(15999)], c.last_byte) << c.name;
    for (int offset = 8000; offset < 8192; ++offset) ASSERT_EQ(picture[offset], 0) << c.name << " offset " << offset;
    for (int offset = 16192; offset < kPictureBufferBytes; ++offset)
      ASSERT_EQ(picture[offset], 0) << c.name << " offset " << offset;
  }
}

TEST(Uncompress, GivesWhatTheCodesReadOneByOneGive) {
  // Streams of the codes the decoder takes its short ways with (short
  // literals, runs of one byte, repeats of every pattern length, 8-bit
  // literals), ending in different codes past the end of the picture or,
  // every other one, exactly on it with illegal codes behind, whole and cut
  // at every length near their end.
  uint32_t state = 2024;
  // A fixed start value gives the same streams on every run, and the unsigned arithmetic wraps as
  // intended. The state carries over from seed to seed, so one more or one fewer call changes all
  // the streams after it.
  auto next = [&state](uint32_t below) {
    state = state * 1664525 + 1013904223;
    return (state >> 8) % below;
  };
  for (int seed = 0; seed < 24; ++seed) {
    Bytes stream;
    int covered = 0;
    const bool exact = seed % 2 == 1;
    // An exact stream ends in a code of its own kind, 200 bytes long (a
    // short literal: 20), from the place it takes.
    const int last_kind = seed / 2 % 4, last_length = last_kind == 0 ? 20 : 200;
    // An exact stream stops this loop at precisely 15980 or 15800 bytes, leaving room for its last
    // code. The others go on to at least 16040, past the end of the picture.
    while (covered < (exact ? kPictureBytes - last_length : kPictureBytes + 40)) {
      // Codes that would pass the end are made to reach it exactly.
      const int left = exact ? kPictureBytes - last_length - covered : 1 << 16;
      // For streams that are not exact, left is 65536 and no count here is ever cut down.
      auto up_to_left = [left](int n) { return std::min(n, left); };
      uint32_t kind = seed % 4 == 0 ? 4 : next(5);  // every 4th: short literals only
      // A pattern code covers up to 15 x 39 = 585 bytes and cannot simply be shortened to fit, so
      // with fewer than 600 left a run of one byte takes its place.
      if (kind == 2 && left < 15 * 40) kind = 1;
      if (kind == 0) {
        const int n = up_to_left(static_cast<int>(next(32)));
        stream.push_back(static_cast<uint8_t>(0xC0 | n));
        for (int i = 0; i < n; ++i) stream.push_back(static_cast<uint8_t>(next(256)));
        covered += n;
      } else if (kind == 1) {
        const int r = up_to_left(static_cast<int>(next(256)));
        stream.insert(stream.end(), {0x81, static_cast<uint8_t>(r), static_cast<uint8_t>(next(256))});
        covered += r;
      } else if (kind == 2) {
        // Either number may be 0. A length of 0 writes the code and count with no pattern behind
        // them.
        const int length = static_cast<int>(next(16)), r = static_cast<int>(next(40));
        stream.insert(stream.end(), {static_cast<uint8_t>(0x80 | length), static_cast<uint8_t>(r)});
        for (int i = 0; i < length; ++i) stream.push_back(static_cast<uint8_t>(next(256)));
        covered += r * length;
      } else if (kind == 3) {
        const int n = up_to_left(static_cast<int>(next(256)));
        stream.insert(stream.end(), {0x40, static_cast<uint8_t>(n)});
        for (int i = 0; i < n; ++i) stream.push_back(static_cast<uint8_t>(next(256)));
        covered += n;
      } else {
        const int n = up_to_left(static_cast<int>(next(32)));
        stream.push_back(static_cast<uint8_t>(0xC0 | n));
        for (int i = 0; i < n; ++i) stream.push_back(static_cast<uint8_t>(i + 1));
        covered += n;
      }
    }
    if (exact) {
      const Bytes pattern = distinct_bytes(8);
      // Each entry must cover exactly last_length bytes: 0xD4 is a short literal of 20, and the
      // others cover 200, the pattern as 25 x 8. Otherwise the stream would miss the end of the
      // picture.
      const Bytes codes[] = {concat({{0xD4}, distinct_bytes(20)}), {0x81, 200, 0x77},
                             concat({{0x88, 25}, pattern}), concat({{0x40, 200}, distinct_bytes(200)})};
      stream.insert(stream.end(), codes[last_kind].begin(), codes[last_kind].end());
      stream.insert(stream.end(), 40, 0xE0);  // never read
    }
    const size_t whole = stream.size();
    // In an exact stream the first 40 cuts only remove the illegal codes at the end, so the
    // picture must still come out full. Cuts 41 to 48 reach into the last code and the ones before
    // it.
    for (size_t cut = 0; cut <= 48 && cut < whole; ++cut) {
      const Bytes part(stream.begin(), stream.end() - static_cast<ptrdiff_t>(cut));
      // Both decoders start from the same random contents, so comparing the whole buffers also
      // finds a byte that only one of them wrote, hidden bytes included.
      PictureBuffer picture = random_picture(seed), expected = picture;
      const DecodeResult result = uncompress(part, picture.data());
      const auto [end, written] = decode_plainly(part, expected.data());
      ASSERT_EQ(result.end, end) << "seed " << seed << ", cut " << cut;
      ASSERT_EQ(result.covered, written) << "seed " << seed << ", cut " << cut;
      ASSERT_EQ(picture, expected) << "seed " << seed << ", cut " << cut;
    }
  }
}

// ---- files ----

TEST(Files, LoadAddsTwoZeroBytesAndSaveReplacesTheFile) {
  const auto dir = scratch_dir("files");
  const std::string path = (dir / "a.cpr").string();
  std::string error;
  ASSERT_TRUE(save_file(path, Bytes{0xC2, 1, 2, 0xFF, 7, 7}, error)) << error;
  ASSERT_TRUE(save_file(path, Bytes{0xC2, 1, 2, 0xFF}, error)) << error;  // shorter: nothing of the old left
  EXPECT_EQ(load_file(path, error), (Bytes{0xC2, 1, 2, 0xFF, 0, 0}));
  // Counts the folder's entries: a.cpr must be the only one after two saves.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary file left

  std::ofstream(dir / "empty.cpr").close();
  const auto empty = load_file((dir / "empty.cpr").string(), error);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, (Bytes{0, 0}));
  PictureBuffer picture = blank_picture();
  // The first of the two added zero bytes is read as an end code, so an empty file decodes to an
  // untouched picture.
  EXPECT_EQ(uncompress(*empty, picture.data()).end, StreamEnd::kEndCode);
  EXPECT_EQ(picture, blank_picture());

  // A file cut inside a literal: the two zero bytes are taken as its data,
  // and nothing behind them is read.
  ASSERT_TRUE(save_file((dir / "cut.cpr").string(), Bytes{0xC5, 1, 2}, error));
  // The loaded bytes are C5 1 2 0 0. The code asks for 5 and finds 4, so the stream still runs
  // out, with 4 covered instead of 2.
  const DecodeResult cut = uncompress(*load_file((dir / "cut.cpr").string(), error), picture.data());
  EXPECT_EQ(cut.end, StreamEnd::kRunsOut);
  EXPECT_EQ(cut.covered, 4);
  EXPECT_EQ(picture[stream_offset(1)], 2);

  EXPECT_FALSE(load_file((dir / "missing.cpr").string(), error));
  EXPECT_EQ(error, "cannot read " + (dir / "missing.cpr").string() + ": No such file or directory");
  // Saving does not create a missing folder; it fails and names the path.
  EXPECT_FALSE(save_file((dir / "no-such-folder" / "b.cpr").string(), Bytes{1}, error));
  EXPECT_EQ(error, "cannot write " + (dir / "no-such-folder" / "b.cpr").string() + ": No such file or directory");
  // A name's control characters are shown escaped.
  EXPECT_FALSE(load_file((dir / "a\nb\x1b]0;x\x07.cpr").string(), error));
  // The newline appears as \n, the escape character as \e and the bell as \x07, each spelled out
  // in plain characters, so a file name cannot control the terminal that shows the message.
  EXPECT_EQ(error, "cannot read " + (dir / "a\\nb\\e]0;x\\x07.cpr").string() + ": No such file or directory");
  std::filesystem::remove_all(dir);
}

}  // namespace
