// The PC's two screens the disk shows: the 80 x 25 text screen drawn in
// 8 x 16 glyphs in cells 9 pixels wide, and the 320 x 200 four-colour
// graphics screen.
#pragma once

namespace platform {

constexpr int kTextCols = 80;
constexpr int kTextRows = 25;
// A terminal of one row fewer (80 x 24, where most terminals open) still
// plays the text screen: it shows 24 of the 25 rows.
constexpr int kFewestTerminalTextRows = kTextRows - 1;
constexpr int kGlyphPixelsWide = 8;
constexpr int kGlyphPixelsHigh = 16;
constexpr int kCellPixelsWide = 9;  // the glyph and a ninth column
constexpr int kTextPixelsWide = kTextCols * kCellPixelsWide;    // 720
constexpr int kTextPixelsHigh = kTextRows * kGlyphPixelsHigh;   // 400
constexpr int kGraphicsPixelsWide = 320;
constexpr int kGraphicsPixelsHigh = 200;

}  // namespace platform
