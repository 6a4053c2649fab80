// The putting green: arrival, putt factors, the distance rules, the drop
// tolerance, the putt limits, and the roll paced on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/golf/golf_test_support.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace golf_test {
namespace {

constexpr uint8_t kBall = 2;

struct GreenSetUp {
  float feet = 30;
  float handicap = 10;
  float weakness = 3;
  float strokes = 2;
  float par = 4;
};

void set_up(GolfRig& rig, const GreenSetUp& u) {
  golf_state& s = rig.g.st;
  s.new_distance = u.feet;
  s.handicap = u.handicap;
  s.weakness = u.weakness;
  s.strokes = u.strokes;
  s.par = u.par;
  s.putts = 0;
  s.target_column = 0;
}

// Keys of one putt: the green drops one waiting key before every putt (and
// on arrival), so each putt starts with a key for it to drop.
std::string putt(const std::string& factor) { return "x" + factor + " "; }

// Runs play_green with all keys waiting from the start, so no key wait
// re-seeds the generator and the arranged draws are the ones used.
Ending run_green(GolfRig& rig, const std::string& keys) {
  rig.keys().push_text(0, keys);
  return rig.run([](GolfGame& g) { play_green(g); });
}

std::vector<int> ball_columns(GolfRig& rig) { return columns_of(rig.screen(), 22, kBall); }

std::string green_line(GolfRig& rig) { return row_text(rig.screen(), 1, 21); }

TEST(Arrival, DrawsTheGreenAndRollsTheBallFromColumnTwo) {
  GolfRig rig;
  set_up(rig, {.feet = 30});
  EXPECT_EQ(run_green(rig, "x"), Ending::script_exhausted);
  const ScreenModel& sc = rig.screen();
  for (int c = 1; c <= 78; ++c) {
    ASSERT_EQ(sc.at(23, c).ch, c == 40 ? ' ' : 176) << c;
    ASSERT_EQ(attr_foreground(sc.at(23, c).attr), c == 40 ? 3 : 2) << c;
  }
  EXPECT_EQ(sc.at(23, 79).ch, ' ');
  EXPECT_EQ(ball_columns(rig), std::vector<int>{10});
  EXPECT_EQ(sc.at(22, 10).attr, 0x8F) << "the ball blinks bright white";
  EXPECT_EQ(rig.g.st.strokes, 3) << "the approach is counted on arrival";
  EXPECT_EQ(green_line(rig), " You're On The Green 30 Feet From The Pin");
  EXPECT_EQ(row_text(sc, 3, 38), " Par 4");
  EXPECT_EQ(row_text(sc, 5, 36), " Strokes 3");
  EXPECT_EQ(row_text(sc, 8, 22), " Enter A Putt Factor Between .5 and 10");
  EXPECT_EQ(row_text(sc, 9, 28), " Strike Space Bar To Putt");
  EXPECT_EQ(row_text(sc, 25, 26), "Strike <F10> To Leave This Game");
  // The flag over the cup.
  EXPECT_EQ(sc.at(22, 40).ch, 202);
  for (int r = 19; r <= 21; ++r) EXPECT_EQ(sc.at(r, 40).ch, 186);
  EXPECT_EQ(sc.row_text(18, 40, 44), "\xcc\xf0\xf0\xf0\xf0");
  EXPECT_EQ(sc.row_text(17, 40, 44), "\xc9\xf0\xf0\xf0\xf0");
  EXPECT_EQ(attr_foreground(sc.at(17, 40).attr), 12);
}

struct PuttCase {
  const char* name;
  float feet, weakness;
  const char* factor;
  float draw_from, draw_to;
  float shown_feet;       // after the putt
  int ball_column;        // where the ball rests; 0 when the roll draws nothing
  float direction;
};

class OnePutt : public ::testing::TestWithParam<PuttCase> {};

TEST_P(OnePutt, NewDistanceAndBall) {
  const PuttCase& c = GetParam();
  GolfRig rig;
  set_up(rig, {.feet = c.feet, .weakness = c.weakness});
  ASSERT_FALSE(arrange_draws(rig.tc.console, 1, [&](const std::vector<float>& d) {
                 return d[0] >= c.draw_from && d[0] < c.draw_to;
               }).empty());
  EXPECT_EQ(run_green(rig, "x" + putt(c.factor)), Ending::script_exhausted);
  const golf_state& s = rig.g.st;
  EXPECT_EQ(s.new_distance, c.shown_feet);
  EXPECT_EQ(s.putts, 1);
  EXPECT_EQ(s.strokes, 4);
  EXPECT_EQ(s.putt_direction, c.direction);
  EXPECT_EQ(ball_columns(rig), c.ball_column ? std::vector<int>{c.ball_column} : std::vector<int>{});
  EXPECT_EQ(green_line(rig), " You're On The Green" + format_number(c.shown_feet) + "Feet From The Pin");
  EXPECT_EQ(row_text(rig.screen(), 10), "") << "the typed factor is wiped";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnePutt,
    ::testing::Values(
        // 30 - 5 x 5 + 1.5 = 6.5, shown as 6; target 33.5, the ball rests in 33
        PuttCase{"thirty_feet_factor_five", 30, 3, "5", 0.495f, 0.505f, 6, 33, 1},
        // 6 - 15 + 1.5 = -7.5: past the cup to 47.5, then 8 feet back the other way
        PuttCase{"six_feet_past_the_cup", 6, 3, "3", 0.495f, 0.505f, 8, 47, -1},
        // the poor putter: 10 - 2 x 4 + 1 = 3
        PuttCase{"poor_putter", 10, 5, "2", 0.0f, 0.05f, 3, 37, 1},
        // a factor of 0 moves the ball 1.5 feet away; a roll backwards runs no
        // pass, so the ball is not drawn until a later putt
        PuttCase{"empty_factor", 10, 3, "", 0.0f, 1.0f, 11, 0, 1},
        PuttCase{"empty_factor_poor_putter", 10, 5, "", 0.0f, 1.0f, 11, 0, 1},
        // the factor text's leading number: a second point ends it
        PuttCase{"second_point_ends_factor", 30, 3, "1.5.9", 0.0f, 0.05f, 25, 14, 1},
        // more than 40 feet past the cup is put back 40 feet short (column 3)
        PuttCase{"far_past_is_forty_short", 10, 3, "10", 0.9f, 1.0f, 40, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every product and every sum of the putt's rule is rounded to single
// precision on its own. These putts are ones where a build that fused the
// multiply and the subtraction into one rounding (a multiply-add instruction)
// would end a little elsewhere.
struct RoundingCase {
  const char* name;
  float feet, draw, factor;
  bool poor_putter;
};

class PuttRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(PuttRounding, EachStepRoundedOnItsOwn) {
  const RoundingCase& c = GetParam();
  // volatile: each step is stored, so rounded, whatever this file is built with.
  volatile float speed = c.poor_putter ? c.draw + 4.0f : 2.0f * c.draw + 4.0f;
  volatile float travel = speed * c.factor;
  volatile float left = c.feet - travel;
  const float offset = c.poor_putter ? 1.0f : 1.5f;
  const float stepwise = left + offset;
  const float fused = std::fma(-speed, c.factor, c.feet) + offset;
  ASSERT_NE(fused, stepwise) << "not a case that tells the two apart";
  EXPECT_EQ(distance_after_putt(c.feet, c.draw, c.factor, c.poor_putter), stepwise);
}

INSTANTIATE_TEST_SUITE_P(Cases, PuttRounding,
                         ::testing::Values(RoundingCase{"thirty_feet", 30, 0.777f, 5.5f, false},
                                           RoundingCase{"past_the_cup", 12, 0.123f, 3.3f, false},
                                           RoundingCase{"poor_putter", 30, 0.3f, 5.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drop tolerance on arrival: within 1.4 feet either way the ball drops.
struct DropCase {
  float feet;
  bool drops;
};

class DropTolerance : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropTolerance, OnArrival) {
  const DropCase& c = GetParam();
  GolfRig rig;
  set_up(rig, {.feet = c.feet});
  Ending end = run_green(rig, "x");
  if (c.drops) {
    EXPECT_EQ(end, Ending::returned);
    EXPECT_EQ(rig.g.st.new_distance, 0);
    EXPECT_EQ(cell_char(rig.screen(), 23, 40), kBall) << "the ball in the cup";
    EXPECT_TRUE(ball_columns(rig).empty());
    EXPECT_EQ(green_line(rig), "") << "no putting texts for a ball that drops at once";
  } else {
    EXPECT_EQ(end, Ending::script_exhausted);
    EXPECT_NE(rig.g.st.new_distance, 0);
  }
  EXPECT_EQ(rig.g.st.strokes, 3);
}

INSTANTIATE_TEST_SUITE_P(Bounds, DropTolerance,
                         ::testing::Values(DropCase{0, true}, DropCase{1, true}, DropCase{1.4f, true},
                                           DropCase{-1.4f, true}, DropCase{1.5f, false},
                                           DropCase{-1.5f, false}, DropCase{2, false}),
                         [](const auto& info) {
                           // The feet to the tenth: -1.4 is "FeetMinus1_4".
                           const float feet = info.param.feet;
                           const long tenths = std::lround(std::fabs(feet) * 10);
                           return std::string("Feet") + (feet < 0 ? "Minus" : "") + std::to_string(tenths / 10) + "_" +
                                  std::to_string(tenths % 10);
                         });

TEST(PuttLimits, TheSeventhPuttAlwaysDrops) {
  GolfRig rig;
  // Handicap 30 keeps the strokes rule away; a factor of 0 never nears the cup.
  set_up(rig, {.feet = 10, .handicap = 30, .strokes = 1});
  std::string keys = "x";
  for (int i = 0; i < 7; ++i) keys += putt("");
  EXPECT_EQ(run_green(rig, keys), Ending::returned);
  EXPECT_EQ(rig.g.st.putts, 7);
  EXPECT_EQ(rig.g.st.strokes, 1 + 1 + 7);
  EXPECT_EQ(cell_char(rig.screen(), 23, 40), kBall);
}

TEST(PuttLimits, ManyStrokesDropTheNextPutt) {
  GolfRig rig;
  // Handicap 0: a putt drops once more than 3 strokes stand before it.
  set_up(rig, {.feet = 30, .handicap = 0, .strokes = 3});
  EXPECT_EQ(run_green(rig, "x" + putt("1")), Ending::returned);
  EXPECT_EQ(rig.g.st.putts, 1);
  EXPECT_EQ(rig.g.st.strokes, 5);
}

TEST(PuttLimits, ThreeStrokesBeforeStillPutts) {
  GolfRig rig;
  set_up(rig, {.feet = 30, .handicap = 0, .strokes = 2});
  EXPECT_EQ(run_green(rig, "x" + putt("1")), Ending::script_exhausted);
  EXPECT_EQ(rig.g.st.putts, 1);
}

struct FactorCase {
  const char* name;
  const char* keys;   // typed before the strike
  float factor;       // accepted in the end
  int putts;
};

class FactorEntry : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FactorEntry, TypedAndStruck) {
  const FactorCase& c = GetParam();
  GolfRig rig;
  set_up(rig, {.feet = 30});
  EXPECT_EQ(run_green(rig, std::string("xx") + c.keys), Ending::script_exhausted);
  EXPECT_EQ(rig.g.st.putts, c.putts);
  if (c.putts > 0) {
    EXPECT_EQ(rig.g.st.putt_factor, c.factor);
  }
  EXPECT_EQ(rig.g.st.strokes, 3 + c.putts);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FactorEntry,
    ::testing::Values(
        FactorCase{"out_of_range_is_asked_again", "11 ", 11, 0},
        FactorCase{"then_a_good_one", "11 2\r", 2, 1},
        FactorCase{"ten_is_accepted", "10 ", 10, 1},
        FactorCase{"just_over_ten", "10.5 ", 10.5f, 0},
        FactorCase{"half", ".5 ", 0.5f, 1},
        FactorCase{"backspace", "9\b2 ", 2, 1},
        FactorCase{"backspace_on_empty", "\b\b3 ", 3, 1},
        FactorCase{"other_keys_ignored", "a-4+ ", 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FactorEntry, LeftArrowErasesAndOtherExtendedKeysAreIgnored) {
  GolfRig rig;
  set_up(rig, {.feet = 30});
  ScriptedTerminal& k = rig.keys();
  k.push_text(0, "xx9");
  k.push_extended(0, 75);  // Left
  k.push_extended(0, 77);  // Right: ignored
  k.push_text(0, "4");
  EXPECT_EQ(rig.run([](GolfGame& g) { play_green(g); }), Ending::script_exhausted);
  EXPECT_EQ(row_text(rig.screen(), 10, 40), "4");
  EXPECT_EQ(rig.g.st.swing_digits, "4");
}

TEST(FactorEntry, RefusedFactorIsWipedAndBlanksTheStrokesNumber) {
  GolfRig rig;
  set_up(rig, {.feet = 30});
  EXPECT_EQ(run_green(rig, "xx12 "), Ending::script_exhausted);
  EXPECT_EQ(rig.g.st.putts, 0);
  EXPECT_EQ(row_text(rig.screen(), 10), "");
  // The strokes number and the last letter of the label stay blank until the next putt.
  EXPECT_EQ(row_text(rig.screen(), 5, 36), " Stroke");
  EXPECT_EQ(row_text(rig.screen(), 8, 22), " Enter A Putt Factor Between .5 and 10");
  EXPECT_EQ(rig.screen().cursor_row, 10);
  EXPECT_EQ(rig.screen().cursor_col, 40);
}

TEST(FactorEntry, BackspaceAtTheRightEdgeErasesTheLastCharacter) {
  GolfRig rig;
  set_up(rig, {.feet = 30});
  // 39 zeros and a 1 fill columns 40 to 79; the cursor stands in column 80.
  EXPECT_EQ(run_green(rig, "xx" + std::string(39, '0') + "1\b"), Ending::script_exhausted);
  EXPECT_EQ(row_text(rig.screen(), 10, 40), std::string(39, '0'));
  EXPECT_EQ(row_text(rig.screen(), 11), "");
  EXPECT_EQ(rig.g.st.swing_digits, std::string(39, '0'));
}

TEST(FactorEntry, LeaveGameDialogInTheMiddleLeavesTheEntryAsItWas) {
  GolfRig rig;
  set_up(rig, {.feet = 30});
  GolfGame& g = rig.g;
  g.con.set_key_trap(10, [&g] { leave_game_dialog(g); });
  g.con.enable_key_trap(10, true);
  // Keys a second apart, each arriving while the game waits for it.
  ScriptedTerminal& k = rig.keys();
  k.push_text(1000000, "1");
  k.push_extended(2000000, 68);  // F10
  k.push_text(3000000, "q");
  k.push_text(4000000, "n");
  k.push_text(5000000, ".");
  k.push_text(6000000, "5");
  EXPECT_EQ(rig.run([](GolfGame& g) { play_green(g); }), Ending::script_exhausted);
  EXPECT_EQ(g.st.swing_digits, "1.5");
  EXPECT_EQ(row_text(rig.screen(), 10, 40), "1.5") << "the typed factor carries on where it was";
  EXPECT_EQ(g.st.putts, 0);
  k.push_text(rig.tc.clock.now_us(), " ");
  EXPECT_EQ(rig.run([](GolfGame& g) { play_green(g); }), Ending::script_exhausted);
}

// --------------------------------------------------------- the roll's pace

// A terminal that notes where the ball is each time the screen is shown.
class BallWatcher : public Terminal {
 public:
  explicit BallWatcher(VirtualClock& clock) : clock_(clock) {}
  struct Sight {
    int64_t at_us;
    std::vector<int> columns;
  };
  std::vector<Sight> sights;
  void show(const ScreenModel& screen) override {
    sights.push_back({clock_.now_us(), columns_of(screen, 22, kBall)});
  }
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override {
    clock_.advance_us(timeout_us);
    return std::nullopt;
  }
  void restore(bool) override {}

 private:
  VirtualClock& clock_;
};

TEST(Roll, OnePassEveryTwentyMillisecondsOfTheClock) {
  VirtualClock clock;
  BallWatcher watcher(clock);
  RecordingSpeaker speaker;
  TextConsole con(watcher, clock, speaker, BreakMode::code_3);
  GolfGame g(con);
  g.st.new_distance = 0;  // drops at once: the ball rolls from column 2 into the cup
  g.st.handicap = 10;
  play_green(g);
  // Passes i = 2..39 draw the ball in columns 3..40, each shown 20 ms after the last.
  std::vector<std::pair<int64_t, int>> path;
  for (const auto& s : watcher.sights)
    if (s.columns.size() == 1) path.push_back({s.at_us, s.columns[0]});
  ASSERT_EQ(path.size(), 38u);
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(path[i].second, static_cast<int>(i) + 3);
    if (i > 0) {
      EXPECT_EQ(path[i].first - path[i - 1].first, 20000) << i;
    }
  }
  EXPECT_GE(clock.now_us(), 38 * 20000);
  EXPECT_LT(clock.now_us(), 38 * 20000 + 100000);
}

TEST(Roll, F10DuringTheRollOpensTheDialogAtOnceAndTheRollGoesOn) {
  GolfRig rig;
  GolfGame& g = rig.g;
  g.con.set_key_trap(10, [&g] { leave_game_dialog(g); });
  g.con.enable_key_trap(10, true);
  g.st.new_distance = 0;  // the ball rolls from column 2 into the cup, one pass every 20 ms
  g.st.handicap = 10;
  rig.keys().push_extended(105000, 68);  // between two passes
  rig.keys().push_text(600000, "n");
  EXPECT_EQ(rig.run([](GolfGame& g) { play_green(g); }), Ending::returned);
  const ScreenModel* dialog = rig.first_shown_with(25, 20, "Do You Wish");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(rig.first_shown_at_us(25, 20, "Do You Wish"), 105000);
  EXPECT_EQ(columns_of(*dialog, 22, kBall), std::vector<int>{8});  // in the pause after the sixth pass
  EXPECT_EQ(columns_of(rig.screen(), 23, kBall), std::vector<int>{40});  // and then into the cup
  EXPECT_EQ(rig.tc.clock.now_us(), 38 * 20000 + (600000 - 105000));
}

// ------------------------------------------------ drawings stay on the screen

// A ball putted from the right and stopping short is drawn right of the cup,
// and every column the roll computes is kept inside 1 to 80.
TEST(Placement, ShortFromTheRightStaysRightOfTheCup) {
  GolfRig rig;
  set_up(rig, {.feet = 6});
  // 6 - 3 x 5 + 1.5 = -7.5: past the cup, 8 feet back; then factor 1 with a
  // draw near 0: 8 - 4 + 1.5 = 5.5, short on the right side.
  ASSERT_FALSE(arrange_draws(rig.tc.console, 2, [](const std::vector<float>& d) {
                 return d[0] >= 0.495f && d[0] < 0.505f && d[1] < 0.05f;
               }).empty());
  EXPECT_EQ(run_green(rig, "x" + putt("3") + putt("1")), Ending::script_exhausted);
  EXPECT_EQ(rig.g.st.putt_direction, -1);
  EXPECT_EQ(rig.g.st.new_distance, 5);
  ASSERT_EQ(ball_columns(rig).size(), 1u);
  EXPECT_GT(ball_columns(rig)[0], 40);
}

TEST(Placement, RollTowardsTheLeftEdgeStaysOnTheScreen) {
  // From 6 feet, factor 3 runs the ball past the cup to column 47.3 or so
  // (7 feet back); then factor 6.2 runs it 22.5 feet past on the left, and the
  // rule for a ball coming from the right aims it at 2.1 to 2.3. The roll's
  // last pass then puts the ball left of column 1; it is drawn in column 1.
  GolfRig rig;
  set_up(rig, {.feet = 6, .handicap = 30});
  ASSERT_FALSE(arrange_draws(rig.tc.console, 2, [](const std::vector<float>& d) {
                 return d[0] >= 0.466f && d[0] < 0.47f && d[1] >= 0.503f && d[1] < 0.507f;
               }).empty());
  EXPECT_EQ(run_green(rig, "x" + putt("3") + putt("6.2")), Ending::script_exhausted);
  const golf_state& s = rig.g.st;
  EXPECT_EQ(s.putts, 2);
  EXPECT_EQ(s.new_distance, 23);
  EXPECT_EQ(s.putt_direction, 1);
  EXPECT_GE(s.target_column, 2);
  EXPECT_LT(s.target_column, 2.3f);
  EXPECT_EQ(ball_columns(rig), std::vector<int>{1});
}

}  // namespace
}  // namespace golf_test
