// The hole screen: every hole of the three courses, and the cells of the
// pictures whose shapes depend on the green's row and on the two sides.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/golf/golf_test_support.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace {

using golf_test::GolfRig;

// Puts the reader on hole `hole` of `course`, as the game has it when that hole is set up.
void position_reader(GolfGame& g, int course, int hole) {
  // The course table is read strictly forwards, so the order matters: rewind, read past the hazard
  // names (which also fills the names the header prints), then move to the course. Skipping the
  // names would leave the reader out of step with the records.
  g.course_reader.reset();
  read_hazard_names(g);
  g.course_reader.skip_to_course(course);
  // Discards the records of the earlier holes, so that the next one read is the wanted one: for
  // hole 10 nine records are dropped, for hole 1 none.
  for (int i = 1; i < hole; ++i) g.course_reader.read_hole_record();
  g.st.current_hole = static_cast<float>(hole);
}

// Draws a picture from the three fields it uses, in the colour later holes start in.
void draw_picture(GolfRig& h, int left, int right, int fairway_end_row) {
  // The state keeps these small whole numbers as floats, hence the casts. The green's row is not
  // passed: it follows as fairway_end_row - 4, so 10 here puts the word GREEN on row 7.
  h.st().left_hazard = static_cast<float>(left);
  h.st().right_hazard = static_cast<float>(right);
  h.st().fairway_end_row = static_cast<float>(fairway_end_row);
  // The frame is drawn in whatever colour is in force, so this must come before the drawing. Two
  // pictures can only be compared cell by cell if both start from the same colour.
  h.con().set_colours(3, 0);
  draw_hole_picture(h.g);
}

// Takes an unsigned char so that line-drawing codes above 127, such as 196, can be written as
// plain numbers; the cast back to char keeps the byte that row_text is compared with.
std::string times(int n, unsigned char ch) { return std::string(static_cast<size_t>(n), static_cast<char>(ch)); }

// ------------------------------------------------------------ every hole

TEST(HoleScreen, EveryHoleOfEveryCourseKeepsItsShape) {
  for (int course = 1; course <= 3; ++course) {
    for (int hole = 1; hole <= 18; ++hole) {
      // EXPECT failures do not stop the loop, so the trace is what tells which of the 54 holes a
      // failed line belongs to.
      SCOPED_TRACE("course " + std::to_string(course) + " hole " + std::to_string(hole));
      // A fresh rig for each hole starts with an empty screen; otherwise the blank-cell check at
      // the end could trip over cells left by an earlier hole.
      GolfRig h;
      position_reader(h.g, course, hole);
      const HoleRecord record = course_hole_record(course, hole);
      // A start value other than zero tells adding from assigning: a par 4 hole must leave 15, not
      // 4.
      h.st().total_par = 11;
      // The first hole is entered from the course menu, which leaves white (7); later ones follow
      // the end-of-hole report, which leaves cyan (3).
      h.con().set_colours(hole == 1 ? 7 : 3, 0);
      set_up_hole(h.g);

      EXPECT_EQ(h.st().par, record.par);
      EXPECT_EQ(h.st().distance_to_green, record.yards);
      // The record gives the green's row and the state holds the row where the straight fairway
      // ends, four rows lower: green row 2 gives 6, green row 12 gives 16.
      EXPECT_EQ(h.st().fairway_end_row, record.green_row + 4);
      EXPECT_EQ(h.st().total_par, 11 + record.par);

      // Frame, tee and ball.
      EXPECT_EQ(h.ch(1, 41), 218);
      EXPECT_EQ(h.row(1, 42, 78), times(37, 196));
      EXPECT_EQ(h.ch(1, 79), 191);
      for (int r = 2; r <= 22; ++r) {
        EXPECT_EQ(h.ch(r, 41), 179) << "row " << r;
        EXPECT_EQ(h.ch(r, 79), 179) << "row " << r;
      }
      // The bottom line is 39 cells wide: corner, 17 dashes and corner fill columns 41 to 59, the
      // ball is at 60, and the same pattern mirrored fills 61 to 79.
      EXPECT_EQ(h.row(23, 41, 79),
                "\xC0" + times(17, 196) + "\xD9*\xC0" + times(17, 196) + "\xD9");
      EXPECT_EQ(h.fg(23, 60), 4);
      // Column 70 stands for the right half of the bottom line, which is white on every hole, even
      // when the rest of the frame is cyan.
      EXPECT_EQ(h.fg(23, 70), 7);
      EXPECT_EQ(h.row(22, 59, 61), times(3, 223));
      EXPECT_EQ(h.ch(21, 60), 24);
      EXPECT_EQ(h.fg(21, 60), 12);

      // The green and its word.
      const int green = static_cast<int>(record.green_row);
      EXPECT_EQ(h.text_at(green + 1, 58, 5), "GREEN");
      EXPECT_EQ(h.fg(green + 1, 58), 10);
      EXPECT_EQ(h.row(green + 2, 58, 62), times(5, 177));

      // The header names the hole and both sides.
      EXPECT_EQ(h.text_at(2, 1, 19), ":    You Are At No.");
      EXPECT_EQ(h.ch(2, 28), ':');
      EXPECT_EQ(h.ch(3, 28), ':');
      EXPECT_EQ(h.ch(4, 28), ':');
      EXPECT_EQ(h.ch(1, 1), 201);
      EXPECT_EQ(h.ch(5, 28), 188);
      // The name is padded to column 40, which proves that nothing follows it. "On Your Left Is "
      // takes 16 cells, so "Deep Rough" (10) needs 14 blanks. The subtraction is unsigned, so a
      // name must not exceed 24 characters.
      EXPECT_EQ(h.row(7, 1, 40),
                ("On Your Left Is " + h.st().hazard_name[static_cast<size_t>(record.left_hazard)]) +
                    std::string(40 - 16 - h.st().hazard_name[static_cast<size_t>(record.left_hazard)].size(), ' '));
      EXPECT_EQ(h.text_at(8, 1, 17), "On Your Right Is ");

      // Nothing lands outside the two halves' areas, nor on rows 24 and 25.
      for (int r = 1; r <= 25; ++r) {
        // Only characters are compared, so a blank in another colour passes. Column 80 belongs to
        // neither area and has to stay blank on every row.
        for (int c = 1; c <= 80; ++c) {
          const bool left_area = r <= 8 && c <= 40;
          const bool right_area = r <= 23 && c >= 41 && c <= 79;
          if (!left_area && !right_area) {
            EXPECT_EQ(h.ch(r, c), ' ') << "cell " << r << ", " << c;
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------- the header

TEST(HoleScreen, FirstHoleOfTheGameHeaderAndWhiteFrame) {
  GolfRig h;
  h.profile("ann", "10", '3', '1');
  // The ten queued keys lead as far as the first club prompt. There the script runs out, run()
  // catches the exception, and the screen stays as the player would see it; the returned Ending is
  // not checked.
  h.run_game();  // waits for the first club
  EXPECT_EQ(h.row(1, 1, 28), "\xC9" + times(26, 205) + "\xBB");
  EXPECT_EQ(h.row(2, 1, 28), ":    You Are At No. 1 Tee  :");
  EXPECT_EQ(h.row(3, 1, 28), ":     Distance 501 Yards   :");
  EXPECT_EQ(h.row(4, 1, 28), ":         Par 5            :");
  EXPECT_EQ(h.row(5, 1, 28), "\xC8" + times(26, 205) + "\xBC");
  EXPECT_EQ(h.fg(3, 7), 3);    // "Distance"
  EXPECT_EQ(h.fg(3, 16), 15);  // the yards
  EXPECT_EQ(h.fg(3, 18), 15);
  EXPECT_EQ(h.fg(3, 20), 3);   // "Yards"
  EXPECT_EQ(h.row(6, 1, 40), std::string(40, ' '));
  EXPECT_EQ(h.text_at(7, 1, 26), "On Your Left Is Deep Rough");
  EXPECT_EQ(h.text_at(8, 1, 22), "On Your Right Is Trees");
  // The course menu leaves white: the frame drawn in the colour in force is white.
  for (auto [r, c] : {std::pair{1, 41}, {1, 79}, {2, 41}, {22, 79}, {23, 41}, {23, 59}}) {
    EXPECT_EQ(h.fg(r, c), 7) << r << ", " << c;
  }
  // The whole game was started here, so the total is the first hole's par alone.
  EXPECT_EQ(h.st().total_par, 5);
}

TEST(HoleScreen, LaterHolesDrawTheFrameInCyanButTheBottomRightStaysWhite) {
  GolfRig h;
  position_reader(h.g, 1, 10);
  h.con().set_colours(3, 0);  // as the end-of-hole report leaves it
  set_up_hole(h.g);
  for (auto [r, c] : {std::pair{1, 41}, {1, 60}, {1, 79}, {2, 41}, {22, 79}, {23, 41}, {23, 59}}) {
    EXPECT_EQ(h.fg(r, c), 3) << r << ", " << c;
  }
  // Starts right of the ball: column 59, the last cyan cell, and column 61, the first white one,
  // lie on either side of it.
  for (int c = 61; c <= 79; ++c) EXPECT_EQ(h.fg(23, c), 7) << c;
  // The two-digit number takes one of the two blanks that follow "Tee" on hole 1, so the closing
  // colon stays in column 28.
  EXPECT_EQ(h.row(2, 1, 28), ":    You Are At No. 10 Tee :");
  // The colour left in force is cyan on black.
  h.con().locate(24, 1);
  // The colours in force are read by writing a character and looking at its cell. Row 24 lies
  // outside the picture, so the probe covers nothing that was drawn.
  h.con().write_text("x");
  EXPECT_EQ(h.fg(24, 1), 3);
  EXPECT_EQ(h.bg(24, 1), 0);
}

// ------------------------------------------------------- fairway length

TEST(HoleScreen, GreenOnRowTwoRunsTheFairwayUpToRowSix) {
  GolfRig h;
  // End row 6 means green row 2. The straight edges then fill rows 6 to 17, the slanted ones row
  // 5, the shaded strip row 4 and the word row 3, which leaves row 2 itself empty.
  draw_picture(h, 1, 1, 6);
  for (int r = 6; r <= 17; ++r) {
    EXPECT_EQ(h.ch(r, 55), 179) << r;
    EXPECT_EQ(h.ch(r, 65), 179) << r;
  }
  EXPECT_EQ(h.text_at(5, 56, 9), "/       \\");
  EXPECT_EQ(h.row(4, 57, 63), " " + times(5, 177) + " ");
  EXPECT_EQ(h.text_at(3, 58, 5), "GREEN");
  EXPECT_EQ(h.row(2, 42, 78), std::string(37, ' '));
}

TEST(HoleScreen, GreenOnRowTwelveLeavesTwoFairwayRows) {
  GolfRig h;
  position_reader(h.g, 2, 10);
  h.con().set_colours(3, 0);
  set_up_hole(h.g);
  for (int r : {16, 17}) {
    EXPECT_EQ(h.ch(r, 55), 179) << r;
    EXPECT_EQ(h.ch(r, 65), 179) << r;
  }
  // Above the end row the edge moves one column inwards, from 55 to 56, so the straight line must
  // not reach row 15.
  EXPECT_EQ(h.ch(15, 55), ' ');
  EXPECT_EQ(h.text_at(15, 56, 9), "/       \\");
  EXPECT_EQ(h.text_at(13, 58, 5), "GREEN");
  // Left side Fairway: nothing of a hazard left of the fairway.
  for (int r = 2; r <= 22; ++r) EXPECT_EQ(h.row(r, 42, 54), std::string(13, ' ')) << r;
  EXPECT_EQ(h.text_at(7, 1, 23), "On Your Left Is Fairway");
  EXPECT_EQ(h.text_at(8, 1, 30), "On Your Right Is Out Of Bounds");
}

TEST(HoleScreen, OutOfBoundsIsWrittenDownwardsInRed) {
  for (bool right : {true, false}) {
    GolfRig h;
    // Hazard 7 is out of bounds; 1 is plain fairway and draws nothing, which keeps the other side
    // empty.
    draw_picture(h, right ? 1 : 7, right ? 7 : 1, 10);
    const int col = right ? 70 : 50;
    const std::string text = "OUT OF BOUNDS";
    for (int r = 7; r <= 19; ++r) {
      // The 13 characters fill rows 7 to 19, one per row: row 7 takes index 0, row 19 index 12.
      EXPECT_EQ(h.ch(r, col), static_cast<uint8_t>(text[static_cast<size_t>(r - 7)])) << r;
      EXPECT_EQ(h.fg(r, col), 4) << r;  // the blanks of rows 10 and 13 too
    }
    for (int r : {20, 21}) {
      EXPECT_EQ(h.ch(r, col), ' ');
      EXPECT_NE(h.fg(r, col), 4);
    }
  }
}

TEST(HoleScreen, BothSidesAdjacentFairwayIsTheBarePicture) {
  GolfRig bare;
  // End row 12 matches the green of course 2, hole 13, the hole set up below. The comparison
  // starts at column 41 because draw_picture writes no header, while set_up_hole does.
  draw_picture(bare, 1, 1, 12);
  GolfRig h;
  position_reader(h.g, 2, 13);
  h.con().set_colours(3, 0);
  set_up_hole(h.g);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 41; c <= 80; ++c) EXPECT_EQ(h.cell(r, c), bare.cell(r, c)) << r << ", " << c;
  }
  EXPECT_EQ(h.text_at(7, 1, 32), "On Your Left Is Adjacent Fairway");
  EXPECT_EQ(h.text_at(8, 1, 33), "On Your Right Is Adjacent Fairway");
}

// ----------------------------------------------------------- side drawings

struct CellRun {
  // A horizontal run of characters in a single colour, starting at col and going right. A vertical
  // shape is therefore a list of runs, one per row.
  int row, col;
  std::string chars;
  int fg;
};

// One picture to draw and the cells to check in it. The label becomes part of the test's name, so
// it must be unique and use only letters, digits and underscores.
struct SideCase {
  const char* label;
  int left, right, fairway_end_row;
  std::vector<CellRun> runs;       // what must be there
  std::vector<CellRun> untouched;  // cells the drawing must leave as the bare picture has them
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failed case
// instead of the raw bytes of the struct; it has to stay in the same namespace as SideCase.
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.label; }

class SideDrawing : public ::testing::TestWithParam<SideCase> {};

TEST_P(SideDrawing, CellsAndColours) {
  const SideCase& c = GetParam();
  GolfRig h;
  draw_picture(h, c.left, c.right, c.fairway_end_row);
  for (const CellRun& run : c.runs) {
    EXPECT_EQ(h.text_at(run.row, run.col, run.chars.size()), run.chars) << "at " << run.row << ", " << run.col;
    for (size_t i = 0; i < run.chars.size(); ++i) {
      EXPECT_EQ(h.fg(run.row, run.col + static_cast<int>(i)), run.fg) << "at " << run.row << ", " << run.col + i;
    }
  }
  GolfRig bare;
  draw_picture(bare, 1, 1, c.fairway_end_row);
  // Only the position and length of these runs count. Their chars and fg are never compared: the
  // expected cell, colour included, comes from the bare picture with the same fairway length.
  for (const CellRun& run : c.untouched) {
    for (size_t i = 0; i < run.chars.size(); ++i) {
      const int col = run.col + static_cast<int>(i);
      EXPECT_EQ(h.cell(run.row, col), bare.cell(run.row, col)) << "at " << run.row << ", " << col;
    }
  }
  // Every side drawing hands back cyan on black.
  h.con().locate(24, 1);
  h.con().write_text("x");
  EXPECT_EQ(h.fg(24, 1), 3);
}

// Goes up the screen, so from_row is the larger number and both ends are included: 17 to 11 gives
// seven runs. With from_row below to_row the list is empty.
std::vector<CellRun> body(int from_row, int to_row, int col, const std::string& chars, int fg) {
  std::vector<CellRun> runs;
  for (int r = from_row; r >= to_row; --r) runs.push_back(CellRun{r, col, chars, fg});
  return runs;
}

std::vector<CellRun> join(std::vector<CellRun> a, const std::vector<CellRun>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Strings rather than single characters, so that n_of can repeat them and a case can use one
// directly as a run.
const std::string kLight = "\xB0", kMedium = "\xB1", kDark = "\xB2", kClub = "\x05", kWave = "\xF7";
std::string n_of(int n, const std::string& one) {
  std::string s;
  for (int i = 0; i < n; ++i) s += one;
  return s;
}

// Hazard codes here are 2 rough, 3 trees, 5 sand and 6 lake. Rough and trees taper on rows 18 to
// 20 and at the fairway's end. A lake has banks on row 17 and on the end row with waves between,
// so end row 16 leaves two banks and no water. Sand has a trap on rows 14 to 17; on the right a
// second one appears with end row 8 but not with 9. Sand is colour 14 on the right and 15 on the
// left.
INSTANTIATE_TEST_SUITE_P(
    Sides, SideDrawing,
    ::testing::Values(
        SideCase{"rough_right", 1, 2, 10,
                 join({{20, 62, kMedium, 6}, {19, 63, n_of(3, kLight), 6}, {18, 64, n_of(4, kLight), 6},
                       {10, 65, n_of(4, kLight), 6}, {9, 64, n_of(4, kLight), 6}},
                      body(17, 11, 65, n_of(5, kLight), 6)),
                 {{10, 69, " ", 7}, {9, 56, "/", 7}, {20, 58, "\\", 7}, {17, 55, "\xB3", 7}}},
        SideCase{"rough_left", 2, 1, 10,
                 join({{20, 58, kMedium, 6}, {19, 55, n_of(3, kLight), 6}, {18, 53, n_of(4, kLight), 6},
                       {10, 53, n_of(4, kLight), 6}, {9, 54, n_of(4, kLight), 6}},
                      body(17, 11, 51, n_of(5, kLight), 6)),
                 {{10, 57, " ", 7}, {20, 62, "/", 7}, {17, 65, "\xB3", 7}, {16, 50, " ", 7}}},
        SideCase{"trees_right", 1, 3, 10,
                 join({{20, 62, kClub, 2}, {19, 63, n_of(3, kClub), 2}, {18, 64, n_of(4, kClub), 2},
                       {10, 65, n_of(4, kClub), 2}, {9, 64, n_of(4, kClub), 2}},
                      body(17, 11, 65, n_of(4, kClub), 2)),
                 {{11, 69, " ", 7}, {10, 69, " ", 7}, {20, 58, "\\", 7}}},
        SideCase{"trees_left", 3, 1, 10,
                 join({{20, 58, kClub, 2}, {19, 55, n_of(3, kClub), 2}, {18, 53, n_of(4, kClub), 2},
                       {10, 52, n_of(4, kClub), 2}, {9, 53, n_of(4, kClub), 2}},
                      body(17, 11, 52, n_of(4, kClub), 2)),
                 {{11, 51, " ", 7}, {10, 56, " ", 7}, {20, 62, "/", 7}}},
        SideCase{"lake_right", 1, 6, 10,
                 join({{17, 65, n_of(5, kDark), 6}, {10, 65, n_of(5, kDark), 6}}, body(16, 11, 64, n_of(7, kWave), 1)),
                 {{17, 64, " ", 7}, {10, 64, " ", 7}, {18, 64, " ", 7}, {9, 64, "\\", 7}}},
        SideCase{"lake_left", 6, 1, 10,
                 join({{17, 51, n_of(5, kDark), 6}, {10, 51, n_of(5, kDark), 6}}, body(16, 11, 50, n_of(7, kWave), 1)),
                 {{17, 50, " ", 7}, {10, 50, " ", 7}, {9, 56, "/", 7}}},
        SideCase{"lake_right_short_fairway", 1, 6, 16,
                 {{17, 65, n_of(5, kDark), 6}, {16, 65, n_of(5, kDark), 6}},
                 {{15, 64, "\\      ", 7}, {14, 64, "       ", 7}}},
        SideCase{"lake_left_short_fairway", 6, 1, 16,
                 {{17, 51, n_of(5, kDark), 6}, {16, 51, n_of(5, kDark), 6}},
                 {{15, 50, "       ", 7}, {14, 50, "       ", 7}}},
        SideCase{"sand_right_long_fairway", 1, 5, 8,
                 join(body(17, 14, 65, "[[[[", 14), body(11, 7, 65, "[[[[", 14)),
                 {{13, 65, "    ", 7}, {12, 65, "    ", 7}, {6, 65, "    ", 7}}},
        SideCase{"sand_left_long_fairway", 5, 1, 6,
                 join(join(body(17, 14, 54, "[[[[", 15), body(11, 8, 54, "[[[[", 15)), {{7, 53, "[[[[", 15}}),
                 {{7, 57, " ", 7}, {13, 54, " ", 7}, {6, 53, "    ", 7}}},
        SideCase{"sand_right_short_fairway", 1, 5, 9,
                 body(17, 14, 65, "[[[[", 14),
                 {{11, 65, "\xB3   ", 7}, {7, 65, "    ", 7}}},
        SideCase{"sand_left_short_fairway", 5, 1, 16,
                 body(17, 14, 54, "[[[[", 15),
                 {{11, 54, "    ", 7}, {7, 53, "     ", 7}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SideDrawing, AdjacentFairwayDrawsNothingOnEitherSide) {
  GolfRig bare;
  draw_picture(bare, 1, 1, 10);
  GolfRig h;
  draw_picture(h, 4, 4, 10);
  // Compares the whole screen, colours included, since neither rig has a header: hazard 4 on both
  // sides must equal hazard 1 on both.
  EXPECT_EQ(h.screen().cells, bare.screen().cells);
}

TEST(SideDrawing, RightSideIsDrawnFirstSoTheLeftWins) {
  // Both lakes meet nowhere, but the left rough and the right rough share
  // nothing either; the order shows where the left body overwrites the fan.
  GolfRig h;
  draw_picture(h, 2, 3, 10);
  // 177 is the rough's medium shade and 5 the trees' club sign: each side keeps the lowest cell it
  // has when drawn alone in the cases above.
  EXPECT_EQ(h.ch(20, 58), 177);
  EXPECT_EQ(h.ch(20, 62), 5);
  EXPECT_EQ(h.fg(17, 55), 6);  // the left rough covers the fairway's left line
  EXPECT_EQ(h.fg(17, 65), 2);  // the right trees cover its right line
}

}  // namespace
