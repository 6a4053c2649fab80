/*
 * Paints a text screen cell by cell into a pixel buffer, repainting just the cells whose look
 * changed. The caller's time becomes a pair of blink phases; update compares screen and phases
 * with the copies kept from its previous call, and shown_cell_line builds each line of a stale
 * cell from glyph, blink and cursor. Skipped cells keep their old pixels, so successive calls need
 * the same buffer with its contents intact.
 */
#include "platform/window/text_picture.h"

#include <algorithm>
#include <cstddef>

#include "platform/window/cp437_font.h"
#include "platform/pc_palette.h"

namespace platform {

namespace {

constexpr int64_t kFrameHz = 60;
constexpr int64_t kTextHalfFrames = 16;
constexpr int64_t kCursorHalfFrames = 8;

int64_t frame_at(int64_t now_us) { return now_us * kFrameHz / 1000000; }

bool is_cursor_cell(const TextScreen& s, int row, int col) {
  return s.cursor_visible && s.cursor_row == row && s.cursor_col == col;
}

// The cell's look depends on the phases only where it blinks or holds the cursor.
bool looks_the_same(const TextScreen& a, const TextScreen& b, int row, int col, BlinkPhase pa,
                    BlinkPhase pb) {
  const TextCell& ca = a.at(row, col);
  if (!(ca == b.at(row, col))) return false;
  // A moved cursor fails this test at both the cell it left and the one it entered, so the old
  // underline is erased.
  const bool cursor_a = is_cursor_cell(a, row, col), cursor_b = is_cursor_cell(b, row, col);
  if (cursor_a != cursor_b) return false;
  if (cursor_a && pa.cursor_on != pb.cursor_on) return false;
  if (attr_blink(ca.attr) && pa.text_on != pb.text_on) return false;
  return true;
}

}  // namespace

BlinkPhase blink_phase_at(int64_t now_us) {
  const int64_t frame = frame_at(now_us);
  // Even half periods show: at frame 20 the text is hidden (20 / 16 = 1) and the cursor shown (20
  // / 8 = 2).
  return BlinkPhase{(frame / kTextHalfFrames) % 2 == 0, (frame / kCursorHalfFrames) % 2 == 0};
}

// Rounding up matters: from time 0 the flip is frame 8, and 133334 is its first microsecond, while
// 133333 still counts as frame 7.
int64_t next_blink_flip_us(int64_t now_us) {
  // The cursor's half period divides the text's: its flips are all flips.
  const int64_t next_frame = (frame_at(now_us) / kCursorHalfFrames + 1) * kCursorHalfFrames;
  // The first microsecond that counts as that frame.
  return (next_frame * 1000000 + kFrameHz - 1) / kFrameHz;
}

uint16_t nine_pixel_line(uint8_t ch, uint8_t glyph_line) {
  const bool line_drawing = ch >= 0xC0 && ch <= 0xDF;
  // A glyph line of 0xFF becomes 0x1FF for code 0xC4 but 0x1FE for a letter.
  return static_cast<uint16_t>(glyph_line << 1 | (line_drawing ? (glyph_line & 1) : 0));
}

uint16_t shown_cell_line(const TextScreen& screen, int row, int col, int line, BlinkPhase phase) {
  const TextCell& cell = screen.at(row, col);
  uint16_t bits = nine_pixel_line(cell.ch, kCp437Font[cell.ch][static_cast<size_t>(line)]);
  // Blanked before the cursor is applied, so the cursor still shows on hidden text.
  if (attr_blink(cell.attr) && !phase.text_on) bits = 0;
  // The underline spans the whole cell, the ninth column too.
  if (is_cursor_cell(screen, row, col) && phase.cursor_on && line >= kCursorFirstLine &&
      line <= kCursorLastLine)
    bits = 0x1FF;
  return bits;
}

int TextPicture::update(const TextScreen& screen, BlinkPhase phase, uint32_t* pixels) {
  int drawn = 0;
  // These starting values leave first > last if no cell is drawn.
  first_drawn_ = kTextRows + 1;
  last_drawn_ = 0;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int col = 1; col <= kTextCols; ++col) {
      if (drawn_ && looks_the_same(screen, last_, row, col, phase, last_phase_)) continue;
      const uint8_t attr = screen.at(row, col).attr;
      const uint32_t fg = pc_pixel(attr_foreground(attr)), bg = pc_pixel(attr_background(attr));
      // Rows and columns count from 1: row 2, column 3 starts at pixel 16 * 720 + 2 * 9 = 11538.
      uint32_t* cell = pixels + static_cast<ptrdiff_t>(row - 1) * kGlyphHeight * kTextPictureWidth +
                       (col - 1) * kCellWidth;
      for (int line = 0; line < kGlyphHeight; ++line) {
        const uint16_t bits = shown_cell_line(screen, row, col, line, phase);
        uint32_t* out = cell + static_cast<ptrdiff_t>(line) * kTextPictureWidth;
        for (int x = 0; x < kCellWidth; ++x) out[x] = (bits & (0x100 >> x)) ? fg : bg;
      }
      ++drawn;
      first_drawn_ = std::min(first_drawn_, row);
      last_drawn_ = row;
    }
  }
  drawn_ = true;
  last_ = screen;
  last_phase_ = phase;
  return drawn;
}

bool TextPicture::has_blinking(const TextScreen& screen) {
  if (screen.cursor_visible) return true;
  for (const TextCell& c : screen.cells)
    if (attr_blink(c.attr)) return true;
  return false;
}

}  // namespace platform
