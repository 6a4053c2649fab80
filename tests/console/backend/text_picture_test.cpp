// The text window's picture: the font, colours, blink and cursor of the
// PC's colour display, on the virtual clock (phases are pure functions of
// the time).
#include <gtest/gtest.h>

#include <vector>

#include "console/backend/text_picture.h"
#include "platform/window/cp437_font.h"

using namespace platform;
using namespace console;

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
  EXPECT_NE(kCp437Font[205][8] & 0x81, 0);                        // double horizontal
  EXPECT_NE(kCp437Font[186][0] & 0x3C, 0);                        // double vertical, top line
  EXPECT_NE(kCp437Font[186][15] & 0x3C, 0);                       // and bottom line
}

TEST(TextPicture, GlyphsInTheirColours) {
  ScreenModel s;
  s.at(1, 1) = Cell{219, 0x06};  // brown full block on black
  s.at(2, 80) = Cell{219, 0x1E}; // yellow on blue, the last column
  s.at(25, 1) = Cell{' ', 0x40}; // red background
  std::vector<uint32_t> p(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight);
  TextPicture picture;
  EXPECT_EQ(picture.update(s, BlinkPhase{}, p.data()), kScreenRows * kScreenCols);
  EXPECT_EQ(pixel(p, 0, 0), 0xFFAA5500u);
  EXPECT_EQ(pixel(p, 7, 15), 0xFFAA5500u);
  EXPECT_EQ(pixel(p, 8, 0), 0xFF000000u);  // the next cell: a blank on black
  EXPECT_EQ(pixel(p, 639, 16), 0xFFFFFF55u);
  EXPECT_EQ(pixel(p, 3, 24 * 16 + 5), 0xFFAA0000u);
}

TEST(TextPicture, RedrawsOnlyWhatChangedAndWhatBlinks) {
  ScreenModel s;
  s.at(3, 4) = Cell{'A', 0x87};  // blinking
  std::vector<uint32_t> p(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight);
  TextPicture picture;
  picture.update(s, BlinkPhase{true, true}, p.data());
  EXPECT_EQ(picture.update(s, BlinkPhase{true, true}, p.data()), 0);
  EXPECT_EQ(picture.update(s, BlinkPhase{true, false}, p.data()), 0);  // no cursor shown: nothing

  // The text's off half: only the blinking cell, which shows its background alone.
  EXPECT_EQ(picture.update(s, BlinkPhase{false, false}, p.data()), 1);
  for (int y = 32; y < 48; ++y)
    for (int x = 24; x < 32; ++x) ASSERT_EQ(pixel(p, x, y), 0xFF000000u) << x << "," << y;

  s.at(10, 10).ch = 'B';
  EXPECT_EQ(picture.update(s, BlinkPhase{false, false}, p.data()), 1);
  EXPECT_TRUE(TextPicture::has_blinking(s));
}

TEST(TextPicture, TheCursorIsABlinkingUnderline) {
  ScreenModel s;
  s.at(5, 6) = Cell{' ', 0x1E};  // yellow on blue
  s.cursor_visible = true;
  s.cursor_row = 5;
  s.cursor_col = 6;
  std::vector<uint32_t> p(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight);
  TextPicture picture;
  picture.update(s, BlinkPhase{true, true}, p.data());
  const int x0 = 5 * 8, y0 = 4 * 16;
  for (int line = 0; line < 16; ++line) {
    const bool underline = line >= kCursorFirstLine && line <= kCursorLastLine;
    for (int x = 0; x < 8; ++x)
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
