#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"
#include "launcher_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes compressed(const PictureBuffer& picture, int longest_pattern = 15) {
  Bytes out(kCompressOutputBytes, 0xEE);
  const int length = compress(picture.data(), out.data(), longest_pattern);
  EXPECT_GT(length, 0);
  EXPECT_LE(static_cast<size_t>(length), kCompressOutputBytes);
  out.resize(length);
  return out;
}

// A picture whose first stream positions hold the given bytes, the rest 0.
PictureBuffer picture_starting(const Bytes& prefix) {
  PictureBuffer picture = blank_picture();
  for (size_t p = 0; p < prefix.size(); ++p) picture[stream_offset(static_cast<int>(p))] = prefix[p];
  return picture;
}

// The code for the zero bytes from stream position start to the end, and the end code.
Bytes zero_tail(int start) {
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
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(i % 251 + 1));
  return bytes;
}

TEST(Compress, SingleColourIsOneRepeat) {
  build_screen_tables();
  const PictureBuffer zero = blank_picture();
  Bytes out(kCompressOutputBytes);
  EXPECT_EQ(compress(zero.data(), out.data(), 15), 5);
  out.resize(5);
  EXPECT_EQ(out, (Bytes{0xA1, 0x80, 0x3E, 0x00, 0x00}));

  PictureBuffer white(kPictureBufferBytes, 0xFF);
  EXPECT_EQ(compressed(white), (Bytes{0xA1, 0x80, 0x3E, 0xFF, 0x00}));
}

struct LiteralCase {
  int length;
  Bytes code;
};

TEST(Compress, LiteralRunTakesTheFormOfItsLength) {
  build_screen_tables();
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

TEST(Compress, ClosingRunNeverTakesTheShortForm) {
  build_screen_tables();
  const struct {
    int length;
    Bytes code;
  } cases[] = {{31, {0x40, 0x1F}}, {3, {0x40, 0x03}}, {255, {0x40, 0xFF}}, {256, {0x60, 0x00, 0x01}}};
  for (const auto& c : cases) {
    const int start = 16000 - c.length;
    PictureBuffer picture = blank_picture();
    const Bytes run = distinct_bytes(c.length);
    for (int i = 0; i < c.length; ++i) picture[stream_offset(start + i)] = run[i];
    const int zeros = start;
    const Bytes head = {0xA1, static_cast<uint8_t>(zeros & 0xFF), static_cast<uint8_t>(zeros >> 8), 0x00};
    EXPECT_EQ(compressed(picture), concat({head, c.code, run, {0x00}})) << c.length << " bytes";
  }
}

TEST(Compress, WithoutRepeatsThePictureTakes16004Bytes) {
  build_screen_tables();
  PictureBuffer picture = blank_picture();
  const Bytes all = distinct_bytes(16000);
  for (int p = 0; p < 16000; ++p) picture[stream_offset(p)] = all[p];
  const Bytes out = compressed(picture);
  ASSERT_EQ(out.size(), 16004u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{0x60, 0x80, 0x3E}));
  EXPECT_EQ(out.back(), 0x00);
}

struct RepeatCase {
  const char* name;
  Bytes prefix;  // the stream's first bytes; zeros follow
  Bytes code;    // what the encoder writes for the prefix
  int longest_pattern = 15;
};

TEST(Compress, RepeatsAreChosenByTheirProduct) {
  build_screen_tables();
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

TEST(Compress, LongestPatternIsCappedAt15) {
  build_screen_tables();
  // A 16-byte pattern three times: out of reach even when 20 is asked for.
  Bytes pattern = distinct_bytes(16), prefix;
  for (int t = 0; t < 3; ++t) prefix.insert(prefix.end(), pattern.begin(), pattern.end());
  prefix.push_back(200);
  EXPECT_EQ(compressed(picture_starting(prefix), 20), concat({{0x40, 49}, prefix, zero_tail(49)}));
}

TEST(Compress, StatisticsGoToTheCallback) {
  build_screen_tables();
  std::vector<CompressStats> steps;
  Bytes out(kCompressOutputBytes);
  const PictureBuffer picture = picture_starting({1, 2, 2, 3});
  compress(picture.data(), out.data(), 4, [&](const CompressStats& s) { steps.push_back(s); });
  ASSERT_EQ(steps.size(), 5u);  // four literal steps, then the repeat
  EXPECT_EQ(steps[3].literal_bytes, 0);  // a pending run is not written yet
  const CompressStats& last = steps.back();
  EXPECT_EQ(last.longest_pattern, 4);
  EXPECT_EQ(last.literal_bytes, 4);
  EXPECT_EQ(last.pattern_repeats[1], 15996);
  EXPECT_EQ(last.pattern_repeats[2], 0);
  EXPECT_EQ(last.total_bytes, 16000);
}

TEST(CountRepeats, NearTheEndOfThePicture) {
  build_screen_tables();
  PictureBuffer picture = blank_picture();
  picture[stream_offset(10)] = 1;
  picture[stream_offset(13)] = 1;
  Bytes out(kCompressOutputBytes);
  compress(picture.data(), out.data(), 15);  // the search works on this picture now
  const struct {
    int position, length, repeats;
  } cases[] = {
      {15999, 1, -1}, {15998, 1, -1}, {15997, 1, 3}, {15996, 2, -1}, {15995, 2, 2},
      {15970, 15, -1}, {15969, 15, 2}, {0, 1, 10}, {11, 1, 2}, {10, 1, 0}, {10, 3, 2},
      {14, 1, 15986}, {14, 15, 1065},
  };
  for (const auto& c : cases)
    EXPECT_EQ(count_repeats(c.position, c.length), c.repeats) << "position " << c.position << " length " << c.length;
}

TEST(Compress, NoRepeatStartsAtTheLastTwoPositions) {
  build_screen_tables();
  PictureBuffer picture = blank_picture();
  picture[stream_offset(15997)] = 1;
  picture[stream_offset(15998)] = 9;
  picture[stream_offset(15999)] = 9;
  EXPECT_EQ(compressed(picture), (Bytes{0xA1, 0x7D, 0x3E, 0x00, 0x40, 0x03, 1, 9, 9, 0x00}));
}

TEST(Compress, TheOutputBufferHoldsTheLongestStream) {
  build_screen_tables();
  // Literal runs just long enough for the 16-bit form, each broken by the
  // shortest repeat: every such pair costs one byte more than it covers.
  PictureBuffer picture = blank_picture();
  const Bytes run = distinct_bytes(256);
  int p = 0;
  while (p < 16000) {
    for (int i = 0; i < 256 && p < 16000; ++i) picture[stream_offset(p++)] = run[i];
    for (int i = 0; i < 5 && p < 16000; ++i) picture[stream_offset(p++)] = 0;
  }
  const Bytes stream = compressed(picture);
  EXPECT_GT(stream.size(), 16004u);
  PictureBuffer decoded = blank_picture();
  EXPECT_EQ(uncompress(stream, decoded.data()), 16000);
  EXPECT_TRUE(shown_bytes_equal(decoded.data(), picture.data()));
}

TEST(Compress, RoundTripsRandomPictures) {
  build_screen_tables();
  for (uint32_t seed : {1u, 2u, 3u}) {
    for (const PictureBuffer& picture : {random_picture(seed), random_picture(seed, 0, 3), patterned_picture(seed)}) {
      Bytes stream = compressed(picture);
      PictureBuffer decoded = blank_picture();
      EXPECT_EQ(uncompress(stream, decoded.data()), 16000) << "seed " << seed;
      EXPECT_TRUE(shown_bytes_equal(decoded.data(), picture.data())) << "seed " << seed;
    }
  }
}

TEST(Compress, RoundTripsTheDiskPictures) {
  build_screen_tables();
  int found = 0;
  for (const char* name : {"emblem.cpr", "starburs.cpr", "sports.cpr"}) {
    const auto file = load_file(std::string(SPORTS_DATA_DIR) + "/" + name);
    if (!file) continue;
    ++found;
    PictureBuffer picture = blank_picture();
    EXPECT_EQ(uncompress(*file, picture.data()), 16000) << name;
    PictureBuffer again = blank_picture();
    EXPECT_EQ(uncompress(compressed(picture), again.data()), 16000) << name;
    EXPECT_TRUE(shown_bytes_equal(again.data(), picture.data())) << name;
  }
  if (found == 0) GTEST_SKIP() << "data/ holds no pictures yet";
}

// ---- decoding ----

struct DecodeCase {
  const char* name;
  Bytes stream;
  int count;
  Bytes first_bytes;  // stream positions 0.. after decoding
  std::string printed = "";
};

Bytes repeat_code_16(int repeats, Bytes pattern) {
  Bytes code = {static_cast<uint8_t>(0xA0 | pattern.size()), static_cast<uint8_t>(repeats & 0xFF),
                static_cast<uint8_t>(repeats >> 8)};
  code.insert(code.end(), pattern.begin(), pattern.end());
  return code;
}

TEST(Uncompress, CodesAndTheirEdgeCases) {
  build_screen_tables();
  const DecodeCase cases[] = {
      {"end code", {0x00, 0xC1, 5}, 0, {0}},
      {"end code with low bits", {0x1F, 0xC1, 5}, 0, {0}},
      {"short literal", {0xC3, 1, 2, 3, 0x00}, 3, {1, 2, 3, 0}},
      {"8-bit literal ignores its low bits", {0x5F, 2, 7, 8, 0x00}, 2, {7, 8, 0}},
      {"16-bit literal", {0x60, 2, 0, 7, 8, 0x00}, 2, {7, 8, 0}},
      {"8-bit repeat ignores bit 4", {0x92, 3, 4, 5, 0x00}, 6, {4, 5, 4, 5, 4, 5, 0}},
      {"16-bit repeat", {0xA1, 3, 0, 9, 0xC1, 1, 0x00}, 4, {9, 9, 9, 1, 0}},
      {"repeat of count 0 writes nothing, reading goes on behind its pattern", {0x82, 0, 6, 6, 0xC1, 3, 0x00}, 1, {3, 0}},
      {"16-bit repeat of count 0", {0xA1, 0, 0, 6, 0xC1, 3, 0x00}, 1, {3, 0}},
      {"pattern length 0", {0x80, 9, 0xC1, 3, 0x00}, 1, {3, 0}},
      {"literal of count 0", {0x40, 0, 0xC0, 0xC1, 3, 0x00}, 1, {3, 0}},
      {"illegal 0x20", {0xC1, 4, 0x20, 0xC1, 5}, 1, {4, 0}, "UNCOMPRESS: Illegal data format count = 1\n"},
      {"illegal 0x3F", {0x3F}, 0, {0}, "UNCOMPRESS: Illegal data format count = 0\n"},
      {"illegal 0xE0", {0xC2, 4, 4, 0xE0}, 2, {4, 4, 0}, "UNCOMPRESS: Illegal data format count = 2\n"},
      {"illegal 0xFF", {0x81, 200, 1, 0xFF}, 200, {1, 1}, "UNCOMPRESS: Illegal data format count = 200\n"},
      {"empty stream", {}, 0, {0}},
      {"cut inside a literal: the bytes that are there", {0xC5, 1, 2}, 5, {1, 2, 0}},
      {"cut inside a count", {0x60, 0x10}, 0, {0}},
      {"cut inside a pattern", {0x83, 5, 1, 2}, 15, {0}},
      {"cut after a whole code", {0xC1, 7}, 1, {7, 0}},
  };
  for (const DecodeCase& c : cases) {
    PictureBuffer picture = blank_picture();
    ::testing::internal::CaptureStdout();
    const int count = uncompress(c.stream, picture.data());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(printed, c.printed) << c.name;
    for (size_t p = 0; p < c.first_bytes.size(); ++p)
      EXPECT_EQ(picture[stream_offset(static_cast<int>(p))], c.first_bytes[p]) << c.name << " position " << p;
  }
}

TEST(Uncompress, WritesInColumnOrder) {
  build_screen_tables();
  Bytes stream = {0x60, 0x92, 0x01};  // 402 bytes: two columns and two bytes
  for (int i = 0; i < 402; ++i) stream.push_back(static_cast<uint8_t>(i % 200 + i / 200));
  stream.push_back(0);
  PictureBuffer picture = blank_picture();
  ASSERT_EQ(uncompress(stream, picture.data()), 402);
  EXPECT_EQ(picture[0], 0);                 // column 0, line 0
  EXPECT_EQ(picture[8192], 1);              // column 0, line 1
  EXPECT_EQ(picture[80 * 99 + 8192], 199);  // column 0, line 199
  EXPECT_EQ(picture[1], 1);                 // column 1, line 0
  EXPECT_EQ(picture[2], 2);                 // column 2, line 0
  EXPECT_EQ(picture[8194], 3);              // column 2, line 1
  EXPECT_EQ(picture[8195], 0);
}

TEST(Uncompress, StopsByCountWithoutAnEndCode) {
  build_screen_tables();
  // After exactly 16000 bytes the count ends decoding: the illegal code
  // behind them is never read.
  PictureBuffer picture = blank_picture();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(uncompress({0xA1, 0x80, 0x3E, 0x55, 0x20}, picture.data()), 16000);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  for (int p = 0; p < 16000; ++p) ASSERT_EQ(picture[stream_offset(p)], 0x55) << p;

  Bytes literal = {0x60, 0x80, 0x3E};
  for (int p = 0; p < 16000; ++p) literal.push_back(static_cast<uint8_t>(p * 7));
  PictureBuffer from_literal = blank_picture();
  EXPECT_EQ(uncompress(literal, from_literal.data()), 16000);
  for (int p = 0; p < 16000; ++p) ASSERT_EQ(from_literal[stream_offset(p)], static_cast<uint8_t>(p * 7)) << p;
}

TEST(Uncompress, OverlongCodesWriteNothingOutsideThePicture) {
  build_screen_tables();
  Bytes long_literal = {0x60, 0xFF, 0xFF};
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
    EXPECT_EQ(uncompress(c.stream, picture.data()), c.count) << c.name;
    EXPECT_EQ(picture[stream_offset(15999)], c.last_byte) << c.name;
    for (int offset = 8000; offset < 8192; ++offset) ASSERT_EQ(picture[offset], 0) << c.name << " offset " << offset;
    for (int offset = 16192; offset < kPictureBufferBytes; ++offset)
      ASSERT_EQ(picture[offset], 0) << c.name << " offset " << offset;
  }
}

// ---- files ----

TEST(Files, LoadAddsTwoZeroBytesAndSaveWritesTheBytes) {
  const auto dir = scratch_dir("files");
  const Bytes data = {0xC2, 1, 2, 0xFF};
  ASSERT_TRUE(save_file((dir / "a.cpr").string(), data.data(), data.size()));
  EXPECT_EQ(load_file((dir / "a.cpr").string()), (Bytes{0xC2, 1, 2, 0xFF, 0, 0}));

  std::ofstream(dir / "empty.cpr").close();
  const auto empty = load_file((dir / "empty.cpr").string());
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, (Bytes{0, 0}));
  build_screen_tables();
  PictureBuffer picture = blank_picture();
  EXPECT_EQ(uncompress(*empty, picture.data()), 0);
  EXPECT_EQ(picture, blank_picture());

  // A file cut inside a literal: the two zero bytes are taken as its data.
  const Bytes cut = {0xC5, 1, 2};
  ASSERT_TRUE(save_file((dir / "cut.cpr").string(), cut.data(), cut.size()));
  EXPECT_EQ(uncompress(*load_file((dir / "cut.cpr").string()), picture.data()), 5);
  EXPECT_EQ(picture[stream_offset(1)], 2);

  errno = 0;
  EXPECT_FALSE(load_file((dir / "missing.cpr").string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(load_file(dir.string()));  // a folder is not a picture
  EXPECT_FALSE(save_file((dir / "no-such-folder" / "b.cpr").string(), data.data(), data.size()));
  std::filesystem::remove_all(dir);
}

}  // namespace
