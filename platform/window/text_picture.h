// The 80 x 25 text screen as the PC's text mode drew it: 8 x 16 glyphs in
// cells 9 pixels wide, in the sixteen colours, blinking text and the
// blinking underline cursor. Pure, so the window's picture can be checked
// without a desktop.
#pragma once

#include <cstdint>

#include "platform/text_screen.h"
#include "platform/screen_size.h"

namespace platform {

constexpr int kGlyphWidth = platform::kGlyphPixelsWide;   // the font's glyphs
constexpr int kGlyphHeight = platform::kGlyphPixelsHigh;
constexpr int kCellWidth = platform::kCellPixelsWide;     // a cell on the screen: the glyph and a ninth column
constexpr int kTextPictureWidth = platform::kTextPixelsWide;    // 720
constexpr int kTextPictureHeight = platform::kTextPixelsHigh;  // 400
static_assert(kTextPictureWidth == kTextCols * kCellWidth && kTextPictureHeight == kTextRows * kGlyphHeight);

// The display's two blink clocks, counted in frames of its 60 Hz refresh:
// blinking text shows for 16 frames and hides for 16, the cursor shows for
// 8 and hides for 8.
struct BlinkPhase {
  bool text_on = true;
  bool cursor_on = true;
  bool operator==(const BlinkPhase&) const = default;
};
BlinkPhase blink_phase_at(int64_t now_us);
// The first time after now_us at which either phase flips.
int64_t next_blink_flip_us(int64_t now_us);

// The cursor: the glyph's lines 13 and 14 in the cell's foreground colour.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;

// A glyph line (8 pixels, bit 7 leftmost) as the 9 pixels of its cell (bit 8
// leftmost): the ninth column is blank, except for the line-drawing codes
// 0xC0 to 0xDF, which repeat their eighth column so that frames join.
uint16_t nine_pixel_line(uint8_t ch, uint8_t glyph_line);

// What a cell shows: its glyph in its colours, the blink and the cursor
// applied; `line` 0-15 of the cell as 9 pixels, bit 8 leftmost, set = foreground.
uint16_t shown_cell_line(const TextScreen& screen, int row, int col, int line, BlinkPhase phase);

// Keeps a 720 x 400 picture (0xAARRGGBB) in step with the screen, drawing
// only the cells whose look changed since the last update.
class TextPicture {
 public:
  // Returns the number of cells drawn (all of them the first time).
  int update(const TextScreen& screen, BlinkPhase phase, uint32_t* pixels);
  // The screen rows (1-25) the last update drew, first > last when none.
  int first_drawn_row() const { return first_drawn_; }
  int last_drawn_row() const { return last_drawn_; }
  // True when the screen has something that blinks (text or a shown cursor).
  static bool has_blinking(const TextScreen& screen);

 private:
  bool drawn_ = false;
  int first_drawn_ = 1, last_drawn_ = 0;
  TextScreen last_;
  BlinkPhase last_phase_;
};

}  // namespace platform
