// The text window's picture: the font, colours, blink and cursor of the
// PC's colour display, on the virtual clock (phases are pure functions of
// the time).
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/text_picture.h"

#include "platform/window/cp437_font.h"

using namespace platform;

namespace {

constexpr int64_t kFrameUs = 1000000 / 60;  // rounded down: frame n starts at ceil(n * 1e6 / 60)

uint32_t pixel(const std::vector<uint32_t>& p, int x, int y) {
  return p[static_cast<size_t>(y) * kTextPictureWidth + x];
}

TEST(BlinkPhase, TextSixteenFramesAndCursorEightFrames) {
  struct Case {
    int64_t at_us;
    bool text_on, cursor_on;
  } cases[] = {
      {0, true, true},
      {8 * 1000000 / 60 - 1, true, true},       // the end of frame 7
      {(8 * 1000000 + 59) / 60, true, false},   // frame 8: the cursor hides
      {(16 * 1000000 + 59) / 60, false, true},  // frame 16: the text hides, the cursor is back
      {(24 * 1000000 + 59) / 60, false, false},
      {(32 * 1000000 + 59) / 60, true, true},   // a whole text period: about 0.53 s
      {3600LL * 1000000, true, true},           // an hour is 216000 frames, a multiple of 32
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blink_phase_at(c.at_us), (BlinkPhase{c.text_on, c.cursor_on})) << c.at_us << " us";
  }
}

TEST(BlinkPhase, NextFlipIsTheFirstMomentThePhaseChanges) {
  for (int64_t t : {int64_t{0}, int64_t{5}, kFrameUs * 7, int64_t{133333}, int64_t{133334}, int64_t{999999}}) {
    const int64_t flip = next_blink_flip_us(t);
    ASSERT_GT(flip, t);
    EXPECT_NE(blink_phase_at(flip), blink_phase_at(flip - 1)) << "from " << t;
    EXPECT_EQ(blink_phase_at(flip - 1), blink_phase_at(t)) << "no flip between " << t << " and " << flip;
    EXPECT_LE(flip - t, 133334) << "from " << t;  // at most one cursor half period away
  }
}

// Every code has its own glyph from the font, the blanks excepted; a code
// that lost its mapping would show empty.
TEST(Cp437Font, EveryGlyphButTheBlanksHasPixels) {
  for (int code = 0; code < 256; ++code) {
    int lit = 0;
    for (uint8_t line : kCp437Font[static_cast<size_t>(code)]) lit += __builtin_popcount(line);
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(lit == 0, blank) << "code " << code;
  }
  for (uint8_t line : kCp437Font[219]) EXPECT_EQ(line, 0xFF);  // the full block fills the cell
  // The line-drawing glyphs reach the cell's edges, so frames join up.
  int full_lines = 0;
  for (uint8_t line : kCp437Font[205]) full_lines += line == 0xFF;  // double horizontal: two lines
  EXPECT_EQ(full_lines, 2);
  EXPECT_NE(kCp437Font[186][0] & 0x3C, 0);                        // double vertical, top line
  EXPECT_NE(kCp437Font[186][15] & 0x3C, 0);                       // and bottom line
  // The PC's heavy strokes: the letters' stems are two pixels wide.
  EXPECT_EQ(kCp437Font['l'][8] & 0x18, 0x18);
}

// The ninth column of a cell: blank, but for the line-drawing codes 0xC0 to
// 0xDF, which repeat the eighth so that frames and bars join.
TEST(NinePixelCells, OnlyLineDrawingRepeatsTheEighthColumn) {
  struct Case {
    uint8_t ch, line;
    uint16_t want;
  } cases[] = {
      {'A', 0xFF, 0x1FE},   // a letter: the ninth column stays blank
      {0xBF, 0xFF, 0x1FE},  // the last code before the range
      {0xC0, 0x01, 0x003},  // the first in it
      {0xC4, 0xFF, 0x1FF},  // single horizontal
      {0xCD, 0xFF, 0x1FF},  // double horizontal
      {0xDB, 0xFF, 0x1FF},  // the full block
      {0xDF, 0x80, 0x100},  // the last in it: nothing in the eighth column to repeat
      {0xE0, 0xFF, 0x1FE},  // the first after it
      {0xB3, 0x18, 0x030},  // a vertical line in the middle: nothing to repeat
  };
  for (const Case& c : cases)
    EXPECT_EQ(nine_pixel_line(c.ch, c.line), c.want) << "code 0x" << std::hex << int(c.ch);
}

TEST(TextPicture, GlyphsInTheirColours) {
  TextScreen s;
  s.at(1, 1) = TextCell{219, 0x06};  // brown full block on black
  s.at(2, 80) = TextCell{219, 0x1E}; // yellow on blue, the last column
  s.at(25, 1) = TextCell{' ', 0x40}; // red background
  s.at(1, 3) = TextCell{'H', 0x07};  // a letter: its ninth column is background
  std::vector<uint32_t> p(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight);
  TextPicture picture;
  EXPECT_EQ(picture.update(s, BlinkPhase{}, p.data()), kTextRows * kTextCols);
  EXPECT_EQ(kTextPictureWidth, 720);
  EXPECT_EQ(pixel(p, 0, 0), 0xFFAA5500u);
  EXPECT_EQ(pixel(p, 7, 15), 0xFFAA5500u);
  EXPECT_EQ(pixel(p, 8, 0), 0xFFAA5500u);   // the block's ninth column repeats its eighth
  EXPECT_EQ(pixel(p, 9, 0), 0xFF000000u);   // the next cell: a blank on black
  for (int y = 0; y < 16; ++y) EXPECT_EQ(pixel(p, 2 * 9 + 8, y), 0xFF000000u) << "line " << y;
  int lit = 0;
  for (int y = 0; y < 16; ++y) lit += pixel(p, 2 * 9 + 7, y) != 0xFF000000u;
  EXPECT_EQ(lit, 0) << "the font's H leaves its eighth column blank too";
  EXPECT_EQ(pixel(p, 719, 16), 0xFFFFFF55u);
  EXPECT_EQ(pixel(p, 3, 24 * 16 + 5), 0xFFAA0000u);
}

TEST(TextPicture, RedrawsOnlyWhatChangedAndWhatBlinks) {
  TextScreen s;
  s.at(3, 4) = TextCell{'A', 0x87};  // blinking
  std::vector<uint32_t> p(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight);
  TextPicture picture;
  picture.update(s, BlinkPhase{true, true}, p.data());
  EXPECT_EQ(picture.update(s, BlinkPhase{true, true}, p.data()), 0);
  EXPECT_EQ(picture.update(s, BlinkPhase{true, false}, p.data()), 0);  // no cursor shown: nothing

  // The text's off half: only the blinking cell, which shows its background alone.
  EXPECT_EQ(picture.update(s, BlinkPhase{false, false}, p.data()), 1);
  for (int y = 32; y < 48; ++y)
    for (int x = 27; x < 36; ++x) ASSERT_EQ(pixel(p, x, y), 0xFF000000u) << x << "," << y;

  s.at(10, 10).ch = 'B';
  EXPECT_EQ(picture.update(s, BlinkPhase{false, false}, p.data()), 1);
  EXPECT_TRUE(TextPicture::has_blinking(s));
}

TEST(TextPicture, TheCursorIsABlinkingUnderline) {
  TextScreen s;
  s.at(5, 6) = TextCell{' ', 0x1E};  // yellow on blue
  s.cursor_visible = true;
  s.cursor_row = 5;
  s.cursor_col = 6;
  std::vector<uint32_t> p(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight);
  TextPicture picture;
  picture.update(s, BlinkPhase{true, true}, p.data());
  const int x0 = 5 * 9, y0 = 4 * 16;
  for (int line = 0; line < 16; ++line) {
    const bool underline = line >= kCursorFirstLine && line <= kCursorLastLine;
    for (int x = 0; x < 9; ++x)
      ASSERT_EQ(pixel(p, x0 + x, y0 + line), underline ? 0xFFFFFF55u : 0xFF0000AAu) << "line " << line;
  }
  // Its off half redraws that one cell, without the underline.
  EXPECT_EQ(picture.update(s, BlinkPhase{true, false}, p.data()), 1);
  EXPECT_EQ(pixel(p, x0, y0 + kCursorFirstLine), 0xFF0000AAu);
  // Moving it redraws the cell it left and the cell it reached.
  s.cursor_col = 7;
  EXPECT_EQ(picture.update(s, BlinkPhase{true, true}, p.data()), 2);
}

}  // namespace
