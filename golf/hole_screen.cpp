// The hole screen: the hole's record is read, the right half shows the hole
// drawn in block characters, the left half a box naming the hole.
#include <string>
#include <string_view>

#include "golf/golf.h"
#include "golf/golf_text.h"

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace golf {

namespace {

void colour(GolfGame& g, int fg, int bg) { g.con.set_colours(fg, bg); }

// Rough and trees share one shape; only the glyphs and the colour differ.
void draw_rough_like(GolfGame& g, bool right, int g_row, unsigned char light, unsigned char fill, int body_len,
                     int body_col_left, int tip_col_left) {
  // The shape covers the fairway's edge row by row: the slanted strokes on rows 20 to 18, the
  // upright line above them and the bend on g_row - 1. The two column parameters serve the left
  // side alone.
  if (right) {
    line_at(g, 20, 62, one_char(light));
    line_at(g, 19, 63, repeat(fill, 3));
    line_at(g, 18, 64, repeat(fill, 4));
    for (int r = 17; r >= g_row + 1; --r) line_at(g, r, 65, repeat(fill, body_len));
    line_at(g, g_row, 65, repeat(fill, 4));
    line_at(g, g_row - 1, 64, repeat(fill, 4));
  } else {
    line_at(g, 20, 58, one_char(light));
    line_at(g, 19, 55, repeat(fill, 3));
    line_at(g, 18, 53, repeat(fill, 4));
    // The left body has to end on the edge in column 55, so its start depends on its width: 51
    // with 5 glyphs for rough, 52 with 4 for trees.
    for (int r = 17; r >= g_row + 1; --r) line_at(g, r, body_col_left, repeat(fill, body_len));
    line_at(g, g_row, tip_col_left, repeat(fill, 4));
    line_at(g, g_row - 1, tip_col_left + 1, repeat(fill, 4));
  }
}

// Needs the fairway drawn first, since every shape but the out of bounds letters overwrites its
// edge. Each hazard sets its own colour, and 3 on 0 is put back for the text that follows.
void draw_side(GolfGame& g, int code, bool right, int g_row) {
  switch (code) {
    case kDeepRough:
      colour(g, 6, 0);
      draw_rough_like(g, right, g_row, 177, 176, 5, 51, 53);
      break;
    case kTrees:
      colour(g, 2, 0);
      draw_rough_like(g, right, g_row, 5, 5, 4, 52, 52);
      break;
    case kSandTrap: {
      // The left trap is white and its top row sits a column further left, as drawn on the disk.
      colour(g, right ? 14 : 15, 0);
      const int col = right ? 65 : 54;
      for (int r = 17; r >= 14; --r) line_at(g, r, col, "[[[[");
      // The second patch takes rows 11 to 7, so it is drawn when the fairway reaches up to row 8
      // or higher; a shorter one gets the lower patch alone.
      if (g_row <= 8) {
        for (int r = 11; r >= 8; --r) line_at(g, r, col, "[[[[");
        line_at(g, 7, right ? 65 : 53, "[[[[");
      }
      break;
    }
    case kBigLake: {
      colour(g, 1, 0);
      // Water fills the rows between the banks on row 17 and g_row. With g_row 16 the loop runs
      // zero times and the banks touch.
      for (int r = 16; r >= g_row + 1; --r) line_at(g, r, right ? 64 : 50, repeat(247, 7));
      colour(g, 6, 0);
      const int bank_col = right ? 65 : 51;
      line_at(g, 17, bank_col, repeat(178, 5));
      line_at(g, g_row, bank_col, repeat(178, 5));
      break;
    }
    case kOutOfBounds: {
      colour(g, 4, 0);
      constexpr std::string_view kText = "OUT OF BOUNDS";
      for (int r = 7; r <= 21; ++r) {
        const size_t index = static_cast<size_t>(r - 7);
        // The 13 characters take rows 7 to 19; on rows 20 and 21 the index is past the text and
        // nothing is written.
        if (index < kText.size()) line_at(g, r, right ? 70 : 50, kText.substr(index, 1));
      }
      break;
    }
    default:
      return;  // Fairway and Adjacent Fairway sides draw nothing
  }
  colour(g, 3, 0);
}

void draw_header(GolfGame& g) {
  line_at(g, 1, 1, one_char(201) + repeat(205, 26) + one_char(187));

  at(g, 2, 1, ":    You Are At No.");
  g.con.write_number(g.st.current_hole);
  g.con.write_text("Tee");
  g.con.end_line();
  // Placed separately at column 28, because the width of the number before it varies.
  line_at(g, 2, 28, ":");

  at(g, 3, 1, ":     Distance");
  colour(g, 15, 0);
  g.con.write_number(g.st.distance_to_green);
  colour(g, 3, 0);
  g.con.write_text("Yards");
  g.con.end_line();
  line_at(g, 3, 28, ":");

  number_line(g, 4, 1, ":         Par", g.st.par);
  line_at(g, 4, 28, ":");

  line_at(g, 5, 1, one_char(200) + repeat(205, 26) + one_char(188));
  g.con.end_line();
  g.con.write_text("On Your Left Is ");
  g.con.write_text(hazard_name_of(g.st, g.st.left_hazard));
  g.con.end_line();
  g.con.write_text("On Your Right Is ");
  g.con.write_text(hazard_name_of(g.st, g.st.right_hazard));
  g.con.end_line();
}

}  // namespace

// The picture comes before the header because draw_hole_picture clears the whole screen. Call this
// once per hole: each call reads a record and adds its par to total_par.
void set_up_hole(GolfGame& g) {
  g.con.clear_screen();
  const HoleRecord record = g.course_reader.read_hole_record();
  g.st.par = record.par;
  g.st.distance_to_green = record.yards;
  g.st.left_hazard = record.left_hazard;
  g.st.right_hazard = record.right_hazard;
  g.st.fairway_tolerance = record.fairway_tolerance;
  g.st.fairway_end_row = record.green_row + 4;
  g.st.spare = record.spare;
  draw_hole_picture(g);
  draw_header(g);
  g.st.total_par += g.st.par;
}

void draw_hole_picture(GolfGame& g) {
  // The table keeps the fairway's end between rows 6 and 16; a record outside
  // that would draw off the top, so the row is held inside it.
  int g_row = static_cast<int>(g.st.fairway_end_row);
  // Example: green_row 5 gives fairway end 9, so the edges run from row 17 up to 9, with the bend
  // on row 8, the turf on 7 and the word GREEN on 6. At the limit of 6 that word is on row 3,
  // still inside the frame.
  if (g_row < 6) g_row = 6;
  if (g_row > 16) g_row = 16;

  g.con.clear_screen();
  line_at(g, 1, 41, one_char(218) + repeat(196, 37) + one_char(191));
  for (int r = 2; r <= 22; ++r) {
    line_at(g, r, 41, one_char(179));
    line_at(g, r, 79, one_char(179));
  }
  // Two 19-column halves leave column 60 for the star; the tee and fairway are centred on that
  // column too.
  at(g, 23, 41, one_char(192) + repeat(196, 17) + one_char(217));
  colour(g, 4, 0);
  g.con.write_text("*");
  colour(g, 7, 0);
  g.con.write_text(one_char(192) + repeat(196, 17) + one_char(217));
  g.con.end_line();

  colour(g, 14, 0);
  line_at(g, 22, 59, repeat(223, 3));
  at(g, 21, 58, repeat(219, 2));
  colour(g, 12, 0);
  g.con.write_text(one_char(24));
  colour(g, 14, 0);
  g.con.write_text(repeat(219, 2));
  g.con.end_line();

  colour(g, 7, 0);
  line_at(g, 20, 58, "\\   /");
  line_at(g, 19, 57, "\\     /");
  line_at(g, 18, 56, "\\       /");
  for (int r = 17; r >= g_row; --r) {
    line_at(g, r, 55, one_char(179));
    line_at(g, r, 65, one_char(179));
  }
  line_at(g, g_row - 1, 56, "/       \\");
  colour(g, 10, 0);
  line_at(g, g_row - 2, 57, blanks(1).append(repeat(177, 5)).append(1, ' '));
  line_at(g, g_row - 3, 58, "GREEN");
  colour(g, 3, 0);

  draw_side(g, static_cast<int>(g.st.right_hazard), true, g_row);
  draw_side(g, static_cast<int>(g.st.left_hazard), false, g_row);
}

}  // namespace golf
