// Compares a screenshot of a text window with the 80 x 25 screen it must
// show, cell by cell: every pixel of a cell must be the cell's glyph in its
// foreground and background colours (with the blink and the cursor in
// either phase), sampled at its centre.
//
//   text_screen_check SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H WHAT OUT_PREFIX
//
// WHAT is one of
//   cells:CHARS:COLOURS  the screen as UTF-8 lines and as two hex digits
//                        (foreground, background) per cell
//   instructions:N       the viewer's screen after N key presses (0: the title)
//   golf:KEYS            golf's screen after the keys, a second apart, each
//                        group of KEYS between bars typed as one entry
//                        (e.g. "n|ann\r": N, then "ann" and Enter)
//   football:KEYS        the football game's screen after the keys, as golf's
//   text:STRING          the string anywhere on the screen, in any colours
//   ninth:CHARS:COLOURS  the screen of cells: the ninth column of every cell,
//                        lit for the line-drawing codes 0xC0-0xDF where
//                        their eighth is (frames join), blank for letters
// Exit 0 when it shows, 1 when not (the pictures are then written beside
// each other as OUT_PREFIX-actual.ppm and OUT_PREFIX-expected.ppm), 2 on
// bad input.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/window/text_picture.h"
#include "console/testing/test_platform.h"
#include "football/football.h"
#include "golf/golf.h"
#include "instructions/viewer.h"
#include "platform/window/cp437_font.h"
#include "platform/pc_palette.h"
#include "platform/window/scaling.h"
#include "tests/console/backend/text_screens.h"
#include "tests/platform/window/window_shot.h"

using namespace platform;
using namespace console;
using namespace golf;
using namespace instructions;

namespace {

// The cell's pixels sampled from the shot: 9 x 16, row after row.
std::vector<uint32_t> shot_cell(const WindowShot& shot, int row, int col) {
  const SDL_Rect p = shot_picture_rect(shot, kTextPictureWidth, kTextPictureHeight);
  std::vector<uint32_t> out;
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const int px = (col - 1) * kCellWidth + x, py = (row - 1) * kGlyphHeight + y;
      const int sx = shot.win_x + p.x + static_cast<int>((px + 0.5) * p.w / kTextPictureWidth);
      const int sy = shot.win_y + p.y + static_cast<int>((py + 0.5) * p.h / kTextPictureHeight);
      uint32_t v = 0;
      if (sx >= 0 && sy >= 0 && sx < shot.screen_w && sy < shot.screen_h) {
        const uint8_t* s = &shot.rgb[(static_cast<size_t>(sy) * shot.screen_w + sx) * 3];
        v = static_cast<uint32_t>(s[0] << 16 | s[1] << 8 | s[2]);
      }
      out.push_back(v);
    }
  }
  return out;
}

// How many of the cell's pixels disagree with the glyph: the commonest
// colour of the cell counts as its background, a pixel far from it as lit.
int glyph_misses(const std::vector<uint32_t>& pixels, uint8_t ch) {
  std::map<uint32_t, int> counts;
  for (uint32_t v : pixels) ++counts[v];
  uint32_t bg = 0;
  int most = -1;
  for (auto [v, n] : counts)
    if (n > most) most = n, bg = v;
  auto far_from_bg = [bg](uint32_t v) {
    int d = 0;
    for (int shift : {16, 8, 0})
      d = std::max(d, std::abs(static_cast<int>(v >> shift & 0xFF) - static_cast<int>(bg >> shift & 0xFF)));
    return d > 60;
  };
  int misses = 0;
  for (int y = 0; y < kGlyphHeight; ++y) {
    const uint16_t bits = nine_pixel_line(ch, kCp437Font[ch][static_cast<size_t>(y)]);
    for (int x = 0; x < kCellWidth; ++x) {
      const bool lit = (bits & (0x100 >> x)) != 0;
      if (lit != far_from_bg(pixels[static_cast<size_t>(y * kCellWidth + x)])) ++misses;
    }
  }
  return ch == 219 ? 0 : misses;
}

// The text anywhere on the screen. At the picture's own size the smooth
// 4:3 step blurs the glyphs' edges, so a few pixels in a hundred may miss.
int find_text(const WindowShot& shot, const std::string& text) {
  std::vector<uint8_t> codes;
  for (char32_t cp : utf8_code_points(text)) codes.push_back(unicode_to_cp437(cp).value_or('?'));
  const int allowed = static_cast<int>(codes.size()) * kCellWidth * kGlyphHeight * 4 / 100;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col + static_cast<int>(codes.size()) - 1 <= kScreenCols; ++col) {
      int misses = 0;
      for (size_t i = 0; i < codes.size() && misses <= allowed; ++i)
        misses += glyph_misses(shot_cell(shot, row, col + static_cast<int>(i)), codes[i]);
      if (misses <= allowed) return 0;
    }
  }
  std::printf("\"%s\" is not on the screen\n", text.c_str());
  return 1;
}

// How far apart two colours are (the largest of the three differences).
int distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0})
    d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return d;
}

// Every line of every cell's ninth column shows the colour the rule gives
// (nearer to it than to the other of the cell's two colours): the window
// shows the screen's 720 columns one to one, so the ninth column is a
// column of screen pixels of its own.
int check_ninth_column(const WindowShot& shot, const ScreenModel& screen) {
  int line_cells = 0, letter_cells = 0, misses = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = screen.at(row, col);
      const bool line_drawing = cell.ch >= 0xC0 && cell.ch <= 0xDF;
      const bool letter = std::isalpha(cell.ch) != 0;
      if (!line_drawing && !letter) continue;
      bool reaches_the_edge = false;
      for (uint8_t bits : kCp437Font[cell.ch]) reaches_the_edge |= (bits & 1) != 0;
      if (line_drawing && !reaches_the_edge) continue;
      (line_drawing ? line_cells : letter_cells)++;
      const uint32_t fg = pc_pixel(attr_foreground(cell.attr)) & 0xFFFFFF;
      const uint32_t bg = pc_pixel(attr_background(cell.attr)) & 0xFFFFFF;
      const std::vector<uint32_t> seen = shot_cell(shot, row, col);
      for (int y = 0; y < kGlyphHeight; ++y) {
        const bool lit = (nine_pixel_line(cell.ch, kCp437Font[cell.ch][static_cast<size_t>(y)]) & 1) != 0;
        const uint32_t v = seen[static_cast<size_t>(y * kCellWidth + kCellWidth - 1)];
        if (distance(v, lit ? fg : bg) > distance(v, lit ? bg : fg)) {
          if (misses < 10)
            std::printf("row %d column %d (code %d), line %d: the ninth column is %06X, not %s\n", row, col,
                        cell.ch, y, v, lit ? "lit" : "blank");
          ++misses;
        }
      }
    }
  }
  std::printf("ninth columns of %d line-drawing cells and %d letters: %d lines wrong\n", line_cells, letter_cells,
              misses);
  return misses == 0 && line_cells > 0 && letter_cells > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: text_screen_check SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H WHAT OUT_PREFIX\n");
    return 2;
  }
  WindowShot shot;
  if (!read_window_shot(argv, 1, shot)) return 2;
  const std::string what = argv[8], out_prefix = argv[9];

  ScreenModel screen;
  if (what.rfind("text:", 0) == 0) return find_text(shot, what.substr(5));
  if (what.rfind("ninth:", 0) == 0) {
    const size_t colon = what.find(':', 6);
    if (colon == std::string::npos || !read_cells(what.substr(6, colon - 6), what.substr(colon + 1), screen)) {
      std::fprintf(stderr, "text_screen_check: cannot read the cells of %s\n", what.c_str());
      return 2;
    }
    return check_ninth_column(shot, screen);
  }
  if (!text_screen_named(what, screen)) {
    std::fprintf(stderr, "text_screen_check: no screen %s can be made\n", what.c_str());
    return 2;
  }

  // Enlarged twice or more, every pixel spans two screen pixels or more and
  // its middle is untouched by the linear step; below that the step tints
  // the pixels next to an edge (areas of one colour must still match).
  const SDL_Rect p = shot_picture_rect(shot, kTextPictureWidth, kTextPictureHeight);
  const bool twice = p.w >= 2 * kTextPictureWidth && p.h >= 2 * kTextPictureHeight;
  const double edge_percent = twice ? 0.0 : 15.0;
  // The blink and the cursor may be caught in either half.
  int result = 1;
  for (BlinkPhase phase : {BlinkPhase{true, true}, BlinkPhase{true, false}, BlinkPhase{false, true},
                           BlinkPhase{false, false}}) {
    std::vector<uint32_t> expected(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight);
    TextPicture picture;
    picture.update(screen, phase, expected.data());
    result = compare_window_shot(shot, expected, kTextPictureWidth, kTextPictureHeight, edge_percent, out_prefix);
    if (result == 0) break;
  }
  return result;
}
