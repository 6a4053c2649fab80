/*
 * Checks the block copy between CGA-layout picture buffers, the line offset table it relies on and
 * the switching of video modes. The copy is judged against a slow pixel-by-pixel model run on the
 * same random pictures, then by tests with hand-worked bytes at the edges, screen memory at either
 * end and rectangles that must be refused. Byte-for-byte comparison of the destination shows stray
 * writes as well as wrong pixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "launcher/cga_screen.h"
#include "launcher/testing/headless_display.h"
#include "launcher_test_support.h"

using namespace platform;
using namespace launcher;

namespace {

TEST(LineOffsets, FollowTheBankInterleave) {
  const uint16_t first[] = {0, 8192, 80, 8272, 160, 8352};
  for (int y = 0; y < 6; ++y) EXPECT_EQ(line_offset[y], first[y]) << "line " << y;
  EXPECT_EQ(line_offset[198], 7920);
  EXPECT_EQ(line_offset[199], 16112);
  for (int y = 0; y + 1 < 200; ++y) {
    const int step = line_offset[y + 1] - line_offset[y];
    // From an even line to the odd one below is one bank up; from odd to even is back a bank and
    // on one line, 80 - 8192 = -8112.
    EXPECT_EQ(step, y % 2 == 0 ? 8192 : -8112) << "line " << y;
  }
}

// The x positions count pixels, but the width counts bytes of four pixels each; heights are in
// lines.
struct BlitCase {
  const char* name;
  int sx, sy, dx, dy, width_bytes, height;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// BlitCase.
void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.name; }

// Pixel by pixel: what the copy must leave in the destination.
PictureBuffer expected_after_blit(const PictureBuffer& source, PictureBuffer destination, const BlitCase& c) {
  // The source x drops to a byte boundary, 30 to 28, while the destination x keeps its exact
  // pixel.
  const int source_x0 = c.sx / 4 * 4;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < 4 * c.width_bytes; ++x)
      set_pixel(destination.data(), c.dx + x, c.dy + y, pixel_of(source.data(), source_x0 + x, c.sy + y));
  return destination;
}

class BlitCopies : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BlitCopies, WritesTheRectangleAndNothingElse) {
  const BlitCase& c = GetParam();
  const PictureBuffer source = random_picture(7);
  PictureBuffer destination = random_picture(8);
  // The hidden bytes too must come through untouched.
  for (int offset = 8000; offset < 8192; ++offset) destination[offset] = 0xA5;
  // Must come before the copy, since the model starts from the destination's old contents.
  const PictureBuffer expected = expected_after_blit(source, destination, c);
  ASSERT_TRUE(blit(source.data(), destination.data(), c.sx, c.sy, c.dx, c.dy, c.width_bytes, c.height));
  for (int offset = 0; offset < kPictureBufferBytes; ++offset)
    ASSERT_EQ(destination[offset], expected[offset]) << "offset " << offset;
}

// The names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlitCopies,
    ::testing::Values(BlitCase{"odd_line_to_odd_line", 0, 1, 8, 11, 6, 22},
                      BlitCase{"odd_line_to_even_line", 0, 23, 224, 14, 6, 22},
                      BlitCase{"even_line_to_odd_line", 48, 44, 140, 19, 6, 22},
                      BlitCase{"phase_3_even_line_height_7", 0, 67, 91, 38, 7, 7},
                      BlitCase{"phase_3_odd_line_height_7", 28, 67, 91, 39, 7, 7},
                      BlitCase{"phase_1", 4, 2, 89, 50, 7, 7},
                      BlitCase{"phase_2_height_22", 8, 3, 90, 3, 5, 22},
                      BlitCase{"source_x_not_a_byte", 30, 10, 40, 20, 3, 7},
                      BlitCase{"single_line", 0, 0, 1, 0, 2, 1},
                      BlitCase{"to_the_right_edge_shifted", 0, 0, 291, 0, 7, 3},
                      BlitCase{"to_the_bottom_line", 0, 0, 0, 193, 80, 7},
                      BlitCase{"whole_picture", 0, 0, 0, 0, 80, 200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Blit, PointerAtX91KeepsTheNeighbouringPixels) {
  PictureBuffer source = blank_picture();      // colour 0 everywhere
  PictureBuffer destination(kPictureBufferBytes, 0xFF);  // colour 3 everywhere
  // 91 is 22 * 4 + 3, so the 28 pixels run from 91 to 118: the last pixel of column 22, all of
  // columns 23 to 28 and the first three of column 29.
  ASSERT_TRUE(blit(source.data(), destination.data(), 0, 67, 91, 38, 7, 7));
  for (int y = 38; y < 45; ++y) {
    EXPECT_EQ(destination[layout_offset(21, y)], 0xFF) << "line " << y;
    EXPECT_EQ(destination[layout_offset(22, y)], 0xFC) << "line " << y;  // left 3 pixels kept
    for (int column = 23; column <= 28; ++column) EXPECT_EQ(destination[layout_offset(column, y)], 0x00);
    EXPECT_EQ(destination[layout_offset(29, y)], 0x03) << "line " << y;  // rightmost pixel kept
    EXPECT_EQ(destination[layout_offset(30, y)], 0xFF) << "line " << y;
  }
  EXPECT_EQ(destination[layout_offset(22, 37)], 0xFF);
  EXPECT_EQ(destination[layout_offset(22, 45)], 0xFF);
}

TEST(Blit, SourceXIsTakenInWholeBytes) {
  const PictureBuffer source = random_picture(3);
  PictureBuffer from_30 = blank_picture(), from_28 = blank_picture();
  ASSERT_TRUE(blit(source.data(), from_30.data(), 30, 5, 92, 9, 4, 9));
  ASSERT_TRUE(blit(source.data(), from_28.data(), 28, 5, 92, 9, 4, 9));
  EXPECT_EQ(from_30, from_28);
}

TEST(Blit, CopiesIntoAndOutOfTheScreenMemory) {
  CgaMemory screen{};
  const PictureBuffer source = random_picture(11);
  screen.fill(0);
  ASSERT_TRUE(blit(source.data(), screen.data(), 0, 1, 8, 11, 6, 22));
  EXPECT_EQ(screen[layout_offset(2, 11)], source[layout_offset(0, 1)]);
  PictureBuffer back = blank_picture();
  ASSERT_TRUE(blit(screen.data(), back.data(), 8, 11, 0, 1, 6, 22));
  for (int y = 1; y < 23; ++y)
    for (int column = 0; column < 6; ++column)
      EXPECT_EQ(back[layout_offset(column, y)], source[layout_offset(column, y)]);
}

TEST(Blit, RefusesCallsOutsideEitherPicture) {
  // With x 293 the copy starts in column 73 at phase 1, so seven bytes spill into an eighth,
  // column 80. The last case has zero width, yet its x alone gets it refused.
  const BlitCase refused[] = {
      {"negative source x", -4, 0, 0, 0, 2, 2},
      {"negative destination y", 0, 0, 0, -1, 2, 2},
      {"negative width", 0, 0, 0, 0, -1, 2},
      {"negative height", 0, 0, 0, 0, 1, -2},
      {"source past column 79", 300, 0, 0, 0, 6, 2},
      {"destination past column 79", 0, 0, 304, 0, 6, 2},
      {"shifted byte past column 79", 0, 0, 293, 0, 7, 2},
      {"source past line 199", 0, 190, 0, 0, 1, 11},
      {"destination past line 199", 0, 0, 0, 199, 1, 2},
      {"destination x past the screen", 0, 0, 320, 0, 0, 1},
  };
  const PictureBuffer source = random_picture(5);
  for (const BlitCase& c : refused) {
    PictureBuffer destination = random_picture(6);
    // A refusal must come before the first write, leaving no partial copy.
    const PictureBuffer before = destination;
    EXPECT_FALSE(blit(source.data(), destination.data(), c.sx, c.sy, c.dx, c.dy, c.width_bytes, c.height))
        << c.name;
    EXPECT_EQ(destination, before) << c.name;
  }
}

TEST(VideoMode, Mode4ClearsTheMemoryAndMode3LeavesIt) {
  CgaMemory screen{};
  HeadlessDisplay display;
  // A non-zero fill makes the clearing visible.
  screen.fill(0x5A);
  set_video_mode(display, screen, 4);
  EXPECT_EQ(screen, CgaMemory{});
  screen[100] = 7;
  select_palette(display, 1);
  set_video_mode(display, screen, 3);
  EXPECT_EQ(screen[100], 7);
  EXPECT_EQ(display.modes(), (std::vector<int>{4, 3}));
  // Only the explicit selection is recorded; neither mode change adds a palette entry.
  EXPECT_EQ(display.palettes(), (std::vector<int>{1}));
}

}  // namespace
