// Scoring a hole against its par (message, tally, tune), the report after
// each hole, and the round's summary with play again and goodbye.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/golf/golf_test_support.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace golf_test {
namespace {

// The values index st.tally, so their order matters: awful is slot 0 and hole_in_one slot 7, the
// same order in which the round summary lists its eight lines. none comes last and marks a score
// that raises no slot.
enum Tally { awful, double_bogey, bogey, par, birdie, eagle, double_eagle, hole_in_one, none };

using Tune = std::vector<std::pair<int, int>>;  // (hertz, ticks)

Tune repeat(int times, const Tune& notes) {
  Tune tune;
  for (int i = 0; i < times; ++i) tune.insert(tune.end(), notes.begin(), notes.end());
  return tune;
}

// A case with tally none carries an empty message and an empty tune, which the test takes as
// nothing shown and nothing played.
struct ScoreCase {
  float par, strokes;
  Tally tally;
  const char* message;
  Tune tune;
};

// The leading blanks belong to the expected text, because the comparison starts at column 15. This
// message begins with two, so its first letter stands in column 17.
const char* kDoubleBogey = "  A Double Bogey. Let The Next Foursome Play Through ";
const char* kBogey = "      A Bogey. Maybe The Next Hole Will Be Better.";
const char* kPar = "            A Par. Keep Up The Good Work.";
const char* kAwful = "       Maybe You Had Better Get Your Money Back.";
const char* kBirdie = "                Alright ! A Birdie.";
const char* kHoleInOne = "A Hole In One !!!!";
const char* kEagle = "      An Eagle. WOW !! You Should Be On The Tour.";
const char* kDoubleEagle = "YEE-HAA!!! A Double Eagle !!! Your Name Must Be Bart Greenley";

const Tune kDoubleBogeyTune = repeat(8, {{100, 1}, {50, 1}});
const Tune kBogeyTune = repeat(5, {{500, 2}, {100, 2}});
const Tune kParTune = {{2000, 15}};
const Tune kAwfulTune = {{100, 19}};
const Tune kBirdieTune = repeat(5, {{2000, 1}, {1000, 1}, {2000, 1}, {1000, 1}});
const Tune kHoleInOneTune = repeat(7, {{2000, 1}, {1000, 1}});
const Tune kEagleTune = repeat(7, {{3000, 1}, {500, 1}});
const Tune kDoubleEagleTune = repeat(7, {{3000, 1}, {1000, 1}, {5000, 2}, {500, 1}});

// Covers scores from 1 to four over par: 7 cases for par 3, 8 for par 4 and 9 for par 5. Floats
// hold these small whole numbers exactly, so the differences can be compared with ==.
std::vector<ScoreCase> score_cases() {
  std::vector<ScoreCase> cases;
  for (float p : {3.0f, 4.0f, 5.0f}) {
    for (float strokes = 1; strokes <= p + 4; ++strokes) {
      float d = strokes - p;
      // Just one score keeps this empty case: 1 on a par 5, where d is -4 and no branch below
      // matches.
      ScoreCase c{p, strokes, none, "", {}};
      // Order matters at two under: the par 3 test must precede the plain d == -2, or a 1 on a par
      // 3 would be expected as an eagle. A 1 on a par 4 is three under and counts as a double
      // eagle.
      if (d > 2) c = {p, strokes, awful, kAwful, kAwfulTune};
      else if (d == 2) c = {p, strokes, double_bogey, kDoubleBogey, kDoubleBogeyTune};
      else if (d == 1) c = {p, strokes, bogey, kBogey, kBogeyTune};
      else if (d == 0) c = {p, strokes, par, kPar, kParTune};
      else if (d == -1) c = {p, strokes, birdie, kBirdie, kBirdieTune};
      else if (d == -2 && p == 3) c = {p, strokes, hole_in_one, kHoleInOne, kHoleInOneTune};
      else if (d == -2) c = {p, strokes, eagle, kEagle, kEagleTune};
      else if (d == -3) c = {p, strokes, double_eagle, kDoubleEagle, kDoubleEagleTune};
      cases.push_back(c);
    }
  }
  return cases;
}

class AnnounceScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(AnnounceScore, MessageTallyAndTune) {
  const ScoreCase& c = GetParam();
  GolfRig rig;
  rig.g.st.par = c.par;
  rig.g.st.strokes = c.strokes;
  rig.g.st.tally.fill(2);  // a round already under way
  ASSERT_EQ(rig.run([](GolfGame& g) { announce_score(g); }), Ending::returned);

  // Every slot started at 2, so a wrong slot raised shows up as well as a missing one. For none,
  // no t matches and all eight must still be 2.
  for (int t = awful; t <= hole_in_one; ++t)
    EXPECT_EQ(rig.g.st.tally[t], t == c.tally ? 3 : 2) << "tally " << t;

  const ScreenModel& sc = rig.screen();
  std::string message = c.message;
  // The last column is inclusive: n characters from column 15 end in column 14 + n.
  EXPECT_EQ(sc.row_text(10, 15, 14 + static_cast<int>(message.size())), message);
  if (!message.empty()) {
    EXPECT_EQ(attr_foreground(sc.at(10, 15 + static_cast<int>(message.find_first_not_of(' '))).attr), 15);
    EXPECT_EQ(sc.cursor_row, 11) << "the message ends its line";
  } else {
    EXPECT_EQ(row_text(sc, 10), "");
  }

  const std::vector<Tone>& tones = rig.tc.speaker.tones;
  // Fatal on a mismatch, because the loop below reads c.tune with the index of a played tone.
  ASSERT_EQ(tones.size(), c.tune.size());
  // The first tone's own start is the origin, so the spacing of the notes is checked but not the
  // moment the tune begins.
  int64_t expected_start = tones.empty() ? 0 : tones[0].start_us;
  for (size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].freq_hz, c.tune[i].first) << i;
    double ticks = tones[i].duration_us / (kTickSeconds * 1e6);
    EXPECT_NEAR(ticks, c.tune[i].second, 0.04) << i;
    // The notes follow one another without a gap.
    EXPECT_NEAR(static_cast<double>(tones[i].start_us), static_cast<double>(expected_start), 2.0) << i;
    // Built from the measured tone rather than a running sum of expected ticks, so small rounding
    // errors do not add up over a long tune.
    expected_start = tones[i].start_us + tones[i].duration_us;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ParThreeFourFive, AnnounceScore, ::testing::ValuesIn(score_cases()), [](const auto& info) {
      // Test names may not contain a dot, and to_string of a float would give "4.000000"; the
      // casts give names such as par4_in_7.
      return "par" + std::to_string(static_cast<int>(info.param.par)) + "_in_" +
             std::to_string(static_cast<int>(info.param.strokes));
    });

TEST(AnnounceScore, TheLastNoteSoundsOnWhileTheGameGoesOn) {
  GolfRig rig;
  rig.g.st.par = 4;
  rig.g.st.strokes = 7;  // awful: one note of 19 ticks
  // Time is read from the rig's clock, so waiting out the 19 ticks would show as a jump far above
  // the limit.
  int64_t before = rig.tc.clock.now_us();
  rig.run([](GolfGame& g) { announce_score(g); });
  EXPECT_LT(rig.tc.clock.now_us() - before, 10000) << "tone requests return at once";
}

TEST(AnnounceScore, TheBreakKeyDuringATuneEndsTheGame) {
  GolfRig rig;
  rig.g.st.par = 4;
  rig.g.st.strokes = 5;  // a bogey: ten notes of 2 ticks
  // The key is queued before the run and has to arrive while the ten notes are playing; after the
  // tune, announce_score would simply return.
  rig.keys().push_break(300000);
  ASSERT_EQ(rig.run([](GolfGame& g) { announce_score(g); }), Ending::program_end);
  EXPECT_EQ(rig.program_end.status, 0);
  EXPECT_LT(rig.tc.speaker.tones.size(), 10u) << "the tune is cut short";
  bool shown = false;
  // Searches the rows below the score message on row 10 and accepts the text on whichever of them
  // it lands.
  for (int r = 11; r <= 13; ++r) shown = shown || row_text(rig.screen(), r) == "*Break*";
  EXPECT_TRUE(shown);
}

TEST(EndOfHoleReport, TotalsTheHoleAndWaitsForAKey) {
  GolfRig rig;
  golf_state& s = rig.g.st;
  s.current_hole = 1;
  s.par = 4;
  s.strokes = 6;
  s.putts = 3;
  // The par of this hole is already in the total, and the report must show it unchanged as 4; the
  // score total is still 0 and must grow by the 6 strokes.
  s.total_par = 4;
  s.total_score = 0;
  rig.tc.console.locate(10, 15);
  rig.tc.console.write_text("  A Double Bogey. Let The Next Foursome Play Through ");
  // The filler shows how far the report blanks its rows: in rows 1 to 4 columns 1 to 70 are
  // overwritten and the last five z remain.
  for (int r = 1; r <= 9; ++r) {
    rig.tc.console.locate(r, 1);
    rig.tc.console.write_text(std::string(75, 'z'));
  }
  rig.keys().push_text(1000000, "q");
  ASSERT_EQ(rig.run([](GolfGame& g) { end_of_hole_report(g); }), Ending::returned);
  const ScreenModel& sc = rig.screen();
  // The hole number moves on only after row 1 has been written, which still names hole 1.
  EXPECT_EQ(s.current_hole, 2);
  EXPECT_EQ(s.strokes, 0);
  EXPECT_EQ(s.putts, 0);
  EXPECT_EQ(s.total_score, 6);
  EXPECT_EQ(row_text(sc, 1), std::string(27, ' ') + "Your Score On Hole 1 Was 6" + std::string(17, ' ') + "zzzzz");
  EXPECT_EQ(row_text(sc, 2), std::string(70, ' ') + "zzzzz");
  EXPECT_EQ(row_text(sc, 3), std::string(29, ' ') + "Total Par So Far Is 4" + std::string(20, ' ') + "zzzzz");
  EXPECT_EQ(row_text(sc, 4), std::string(28, ' ') + "Your Current Score Is 6" + std::string(19, ' ') + "zzzzz");
  // The message was written with a trailing blank, but the row_text helper drops blanks at the end
  // of a row. The screen's own row_text, used for row 25, keeps them.
  EXPECT_EQ(row_text(sc, 10, 15), "  A Double Bogey. Let The Next Foursome Play Through")
      << "the score message stays";
  EXPECT_EQ(sc.row_text(25, 25, 56), "    Strike Any Key To Continue  ");
  EXPECT_EQ(sc.at(25, 30).attr, 0x0F);
  EXPECT_EQ(attr_foreground(sc.at(1, 28).attr), 7);
}

TEST(EndOfHoleReport, KeepsCountingAcrossHoles) {
  GolfRig rig;
  golf_state& s = rig.g.st;
  s.current_hole = 17;
  s.total_par = 68;
  s.total_score = 80;
  s.strokes = 5;
  rig.keys().push_text(0, " ");
  ASSERT_EQ(rig.run([](GolfGame& g) { end_of_hole_report(g); }), Ending::returned);
  EXPECT_EQ(row_text(rig.screen(), 1, 28), "Your Score On Hole 17 Was 5");
  EXPECT_EQ(row_text(rig.screen(), 4, 29), "Your Current Score Is 85");
  EXPECT_EQ(s.current_hole, 18);
}

// The tallies follow the order of Tally and add up to 18 holes. The totals are set separately and
// are not derived from them.
void fill_round(golf_state& s) {
  s.tally = {1, 2, 3, 4, 5, 1, 0, 2};
  s.total_par = 72;
  s.total_score = 77;
}

TEST(RoundSummary, ShowsTheTalliesAndAsksToPlayAgain) {
  GolfRig rig;
  fill_round(rig.g.st);
  rig.tc.console.set_colours(7, 0);
  // These keys and the extended one after them must be passed over; only the Y ends the wait. The
  // final check on pending keys shows that all were read.
  rig.keys().push_text(0, "xq1");
  rig.keys().push_extended(0, 72);
  rig.keys().push_text(0, "Y");
  ASSERT_EQ(rig.run([](GolfGame& g) { round_summary(g); }), Ending::returned);
  const ScreenModel& sc = rig.screen();
  EXPECT_EQ(row_text(sc, 1, 27), "Your Score Is As Follows:");
  const char* labels[] = {" 1 Awful Shots", " 2 Double Bogeys", " 3 Bogeys", " 4 Pars",
                          " 5 Birdies",     " 1 Eagles",        " 0 Double Eagle", " 2 Hole In One"};
  // Column 30 holds the blank in front of the number, so the colour is read in column 31, on the
  // digit.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(row_text(sc, 3 + i), std::string(29, ' ') + labels[i]);
    EXPECT_EQ(attr_foreground(sc.at(3 + i, 31).attr), 2);
  }
  EXPECT_EQ(row_text(sc, 12), std::string(26, ' ') + "Par For This Course Is 72");
  EXPECT_EQ(row_text(sc, 13), std::string(30, ' ') + "Your Score Was 77");
  EXPECT_EQ(sc.row_text(15, 23, 59), " Would You Like To Play Again? <Y/N> ");
  EXPECT_EQ(sc.at(15, 23).attr, 0x70);
  EXPECT_EQ(rig.keys().pending(), 0u);
}

TEST(RoundSummary, OtherKeysChangeNothing) {
  GolfRig rig;
  fill_round(rig.g.st);
  rig.keys().push_text(0, "abc\r 7");
  // Running out of keys is the expected ending: it shows that the prompt was still waiting after
  // the last one. The empty rows 14 and 16 show that nothing was echoed or asked again around it.
  EXPECT_EQ(rig.run([](GolfGame& g) { round_summary(g); }), Ending::script_exhausted);
  EXPECT_EQ(row_text(rig.screen(), 14), "");
  EXPECT_EQ(row_text(rig.screen(), 16), "");
  EXPECT_EQ(row_text(rig.screen(), 15, 23), " Would You Like To Play Again? <Y/N>");
}

TEST(RoundSummary, LowerCaseYesPlaysAgainAndNoSaysGoodbye) {
  {
    GolfRig rig;
    fill_round(rig.g.st);
    rig.keys().push_text(0, "y");
    EXPECT_EQ(rig.run([](GolfGame& g) { round_summary(g); }), Ending::returned);
  }
  // Each answer needs a fresh rig, because this one ends the program instead of returning to the
  // caller.
  for (const char* no : {"n", "N"}) {
    GolfRig rig;
    fill_round(rig.g.st);
    rig.keys().push_text(0, no);
    ASSERT_EQ(rig.run([](GolfGame& g) { round_summary(g); }), Ending::program_end) << no;
    EXPECT_EQ(rig.program_end.status, 0);
    EXPECT_EQ(rig.program_end.message, "");
    EXPECT_EQ(row_text(rig.screen(), 12, 27), "Thank You For Playing");
  }
}

}  // namespace
}  // namespace golf_test
