// The shot model with arranged random draws: distances, where the ball ends,
// hook and slice, penalties, the rough, the trees, the driver and the sand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/golf/golf_test_support.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace golf_test {
namespace {

using Draws = std::vector<float>;
using DrawsWanted = std::function<bool(const Draws&)>;

// Builds a test for arranged draws: draw i must lie in range i, with the lower bound included and
// the upper one excluded. The ranges are copied into the lambda, so it stays valid after this call
// returns. There must be at least as many draws as ranges.
DrawsWanted in_ranges(std::vector<std::pair<float, float>> ranges) {
  return [ranges](const Draws& d) {
    for (size_t i = 0; i < ranges.size(); ++i)
      if (d[i] < ranges[i].first || d[i] >= ranges[i].second) return false;
    return true;
  };
}

// A hole in play, with the ball on the fairway far from the green unless a
// case says otherwise.
struct ShotSetUp {
  // Tests fill this struct with designated initializers, which C++ requires in declaration order,
  // so moving a field can break their calls.
  float handicap = 0;
  // The cases below show 0 sending a stray ball left, 1 sending it right and 4 making the trap
  // harder. The default 3 does none of these.
  float weakness = 3;
  // Woods use their own number, while irons start at 10.5 for the 1 iron and reach 18.5 for the 9
  // iron; the wedge is 20.
  float club_code = 1;
  float swing_fraction = 1;
  float lie = 1;
  float strokes = 0;
  float penalty_flag = 0;
  float distance_to_green = 600;
  // Wide enough that no direction draw can miss the fairway; tests about hooks and slices lower it
  // to 10.
  float fairway_tolerance = 1000;
  float left_hazard = 7;
  float right_hazard = 6;
};

// Writes the state directly instead of playing up to it. It leaves new_distance, off_line and
// carry alone, so a test that depends on their earlier values, such as the trap shot, must set
// them after this call.
void set_up(GolfRig& rig, const ShotSetUp& u) {
  golf_state& s = rig.g.st;
  fill_hazard_names(s);
  s.handicap = u.handicap;
  s.weakness = u.weakness;
  s.club_code = u.club_code;
  s.swing_fraction = u.swing_fraction;
  s.lie = u.lie;
  s.strokes = u.strokes;
  s.penalty_flag = u.penalty_flag;
  s.distance_to_green = u.distance_to_green;
  s.fairway_tolerance = u.fairway_tolerance;
  s.left_hazard = u.left_hazard;
  s.right_hazard = u.right_hazard;
  s.current_hole = 1;
  s.par = 4;
  rig.tc.console.set_colours(15, 0);
}

// Returns what play_shot returns, true when the ball is on the green. If the run ends in another
// way, the expectation fails and the result stays false.
bool play(GolfRig& rig) {
  bool on_green = false;
  EXPECT_EQ(rig.run([&](GolfGame& g) { on_green = play_shot(g); }), Ending::returned);
  return on_green;
}

std::string row(GolfRig& rig, int r) { return row_text(rig.screen(), r); }

// ---------------------------------------------------------------- distances

struct BaseCase {
  const char* name;
  float handicap, club_code, swing_fraction;
  // The range is narrow so that every draw in it rounds down to the same carry. For the handicap 0
  // driver, 291.25 plus 20 x 0.03 is still below 292.
  float draw_from, draw_to;  // the distance draw
  float expected_carry;
};

class BaseDistance : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseDistance, CarryFromClubSwingHandicapAndDraw) {
  const BaseCase& c = GetParam();
  GolfRig rig;
  // From 600 yards no club here reaches the green, so the shot is reported and counted in the
  // normal way.
  set_up(rig, {.handicap = c.handicap, .club_code = c.club_code, .swing_fraction = c.swing_fraction});
  ASSERT_FALSE(arrange_draws(rig.tc.console, 1, in_ranges({{c.draw_from, c.draw_to}})).empty());
  EXPECT_FALSE(play(rig));
  const golf_state& s = rig.g.st;
  EXPECT_EQ(s.carry, c.expected_carry);
  EXPECT_EQ(s.lie, 1);
  EXPECT_EQ(s.strokes, 1);
  // format_number supplies the blanks around the number, so the literals on either side have none.
  EXPECT_EQ(row(rig, 2), "Shot Went" + format_number(c.expected_carry) + "Yards.");
  // The shot hands its result on: the old distance is kept as the previous one, and the new
  // distance becomes the starting point of the next shot.
  EXPECT_EQ(s.previous_distance, 600);
  EXPECT_EQ(s.distance_to_green, s.new_distance);
  // The club prompt follows the report.
  EXPECT_EQ(row(rig, 14), "    Choose Your Club.");
}

INSTANTIATE_TEST_SUITE_P(
    Clubs, BaseDistance,
    ::testing::Values(
        // handicap 10, driver, draw 0: 267.5 rounds down to 267
        BaseCase{"h10_driver", 10, 1, 1, 0.0f, 0.02f, 267},
        BaseCase{"h0_driver", 0, 1, 1, 0.0f, 0.03f, 291},            // 291.25
        BaseCase{"h0_wood4_half_draw", 0, 4, 1, 0.5f, 0.52f, 260},   // 250 + 10
        BaseCase{"h0_iron1", 0, 10.5f, 1, 0.0f, 0.03f, 229},         // 229.375
        BaseCase{"h0_iron9_half_swing", 0, 18.5f, 0.5f, 0.0f, 0.03f, 59},  // 119 x 0.5
        BaseCase{"h0_wedge", 0, 20, 1, 0.92f, 0.95f, 117},           // 98.75 + 18.4..19
        BaseCase{"h30_driver", 30, 1, 1, 0.0f, 0.04f, 220},
        BaseCase{"h30_wedge_75", 30, 20, 0.75f, 0.5f, 0.54f, 67}),   // 90 x 0.75
    [](const auto& info) { return std::string(info.param.name); });

// The lowered code is what the carry is worked out from: a 1 iron becomes 5.5, and 305 - 13.75 x
// 5.5 gives the 229.375 in the table above. The change stays in the state, so a second shot needs
// its club code set again.
TEST(IronEntry, LowersTheClubCodeByFive) {
  GolfRig rig;
  set_up(rig, {.club_code = 16.5f, .swing_fraction = 0.5f});
  play(rig);
  EXPECT_EQ(rig.g.st.club_code, 11.5f);
}

// ------------------------------------------------------- where the ball ends

// Handicap 10 driver with a distance draw below 0.02 carries 267; a direction
// draw below 0.01 keeps the ball within 0.62 yards of the line.
struct EndCase {
  const char* name;
  float distance_to_green;
  bool on_green;
  float lie;                  // after the shot
  bool too_much_club;
  float reported_distance;    // yards from the green when reported (off the green)
};

class BallEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(BallEnds, ByDistanceLeft) {
  const EndCase& c = GetParam();
  GolfRig rig;
  // Starting from lie 4 tells an untouched lie from one set to 1 for the fairway or the green; the
  // first two cases depend on it.
  set_up(rig, {.handicap = 10, .lie = 4, .distance_to_green = c.distance_to_green});
  // The draws are used in this order: distance, direction, then the length of the putt, which
  // matters only on the green.
  Draws d = arrange_draws(rig.tc.console, 3, in_ranges({{0, 0.02f}, {0, 0.01f}, {0, 1}}));
  ASSERT_FALSE(d.empty());
  const golf_state& s = rig.g.st;
  EXPECT_EQ(play(rig), c.on_green);
  EXPECT_EQ(s.carry, 267);
  EXPECT_EQ(s.lie, c.lie);
  EXPECT_EQ(row(rig, 8), c.too_much_club ? "Too Much Club, You're Over The Green" : "");
  if (c.on_green) {
    // The carry is fixed at 267, and the ball is too close to the line to alter the whole yards:
    // 16 yards left and 0.62 to the side still give 16.
    float yards = std::floor(std::fabs(c.distance_to_green - 267));
    // Yards become feet on the green through a draw times four. Two yards give 0 to 7 feet, while
    // one yard or less gives 0 whatever the draw.
    float feet = yards <= 1 ? 0 : std::floor(d[2] * 4 * yards);
    EXPECT_EQ(s.new_distance, feet);
    EXPECT_EQ(s.strokes, 0) << "the stroke to the green is counted on the green";
    EXPECT_EQ(row(rig, 2), "") << "no report for a ball on the green";
  } else {
    EXPECT_EQ(s.new_distance, c.reported_distance);
    EXPECT_EQ(s.strokes, 1);
    std::string line4 = row(rig, 4);
    // The lie doubles as the index into the hazard names, so the end of row 4 also shows that the
    // report used the new lie.
    std::string hazard = s.hazard_name[static_cast<int>(c.lie)];
    EXPECT_EQ(line4.substr(line4.size() - hazard.size()), hazard);
    EXPECT_EQ(row(rig, 3), "It`s" + format_number(c.reported_distance) + "Yards From The Green");
    // The distance stands out in white on black, the rest of row 3 does not.
    EXPECT_EQ(rig.screen().at(3, 6).attr, 0x0F);
    EXPECT_EQ(attr_foreground(rig.screen().at(3, 12).attr), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Distances, BallEnds,
    ::testing::Values(
        EndCase{"carry_equals_distance", 267, true, 4, false, 0},  // 0 feet, lie untouched
        EndCase{"one_yard_left", 268, true, 4, false, 0},
        EndCase{"two_yards_left", 269, true, 1, false, 0},
        EndCase{"fifteen_yards_left", 282, true, 1, false, 0},
        EndCase{"sixteen_yards_is_the_trap", 283, false, 5, false, 16},
        EndCase{"twenty_five_yards_is_the_trap", 292, false, 5, false, 25},
        EndCase{"twenty_six_yards_is_the_fairway", 293, false, 1, false, 26},
        EndCase{"over_by_twenty_is_too_much_club", 247, false, 5, true, 20},
        EndCase{"over_by_nineteen_says_nothing", 248, false, 5, false, 19},
        EndCase{"over_by_thirty", 237, false, 1, true, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Flight, OffLineFromTheDirectionDrawAndTheCarry) {
  // Handicap 10, driver, carry 267: off_line = d x 36 x tan(0.801) x 5/3, in
  // radians and unrounded; the distance left is measured across the angle.
  GolfRig rig;
  set_up(rig, {.handicap = 10});
  Draws d = arrange_draws(rig.tc.console, 2, in_ranges({{0, 0.02f}, {0.6f, 0.99f}}));
  ASSERT_FALSE(d.empty());
  EXPECT_FALSE(play(rig));
  const golf_state& s = rig.g.st;
  ASSERT_EQ(s.carry, 267);
  // A draw of 0.6 gives about 37 yards. The wide default tolerance keeps even the largest result
  // in the fairway.
  double off = d[1] * 36 * std::tan(0.801) * 5 / 3;
  EXPECT_NEAR(s.off_line, off, 0.01);
  // 333 is 600 less the carry of 267. With 37 yards to the side the root is about 335.06, so 335
  // is reported; ignoring the angle would give 333.
  EXPECT_EQ(s.new_distance, std::floor(std::sqrt(off * off + 333.0 * 333.0)));
  EXPECT_EQ(row(rig, 4), "And Is" + format_number(std::floor(s.off_line)) + "Yards Off Line In Fairway");
}

// ------------------------------------------------------------ hook and slice

// Handicap 30 with tolerance 10 misses the fairway when off_line is above 23;
// a direction draw d gives off_line of about 98 x d.
struct SideCase {
  const char* name;
  // Weakness 0 takes the left hazard and 1 the right; with any other weakness in the table,
  // neither is used and lie_before must survive.
  float weakness, lie_before, left, right;
  // The draws 0.3 to 0.45 put the ball about 29 to 44 yards off, past the limit of 23 but without
  // the longer message; 0.6 and more means at least 58 yards and brings it.
  float draw_from, draw_to;
  const char* row1;
  float lie_after;
  bool penalty;
};

class LeavesTheFairway : public ::testing::TestWithParam<SideCase> {};

TEST_P(LeavesTheFairway, ByWeakness) {
  const SideCase& c = GetParam();
  GolfRig rig;
  set_up(rig, {.handicap = 30, .weakness = c.weakness, .lie = c.lie_before, .fairway_tolerance = 10,
               .left_hazard = c.left, .right_hazard = c.right});
  ASSERT_FALSE(arrange_draws(rig.tc.console, 2, in_ranges({{0, 1}, {c.draw_from, c.draw_to}})).empty());
  const golf_state& s = rig.g.st;
  EXPECT_FALSE(play(rig));
  EXPECT_EQ(row(rig, 1), c.row1);
  EXPECT_EQ(s.lie, c.lie_after);
  if (c.penalty) {
    // The shot, the penalty and the repeated report: three strokes, replayed
    // from where it was hit, from the fairway.
    EXPECT_EQ(s.strokes, 3);
    EXPECT_EQ(s.penalty_flag, 1);
    // The distance goes back to the tee value, and carry and off_line are cleared, so the repeated
    // report shows zeros.
    EXPECT_EQ(s.distance_to_green, 600);
    EXPECT_EQ(s.new_distance, 600);
    EXPECT_EQ(s.carry, 0);
    EXPECT_EQ(s.off_line, 0);
    std::string into = std::string("Shot Went Into ") + s.hazard_name[static_cast<int>(c.weakness == 0 ? c.left : c.right)];
    // The repeated report covers rows 2-4; what it is shorter by stays visible.
    std::string r2 = "Shot Went 0 Yards.";
    // The new text is 18 characters long and "Shot Went Into " is 15, so the first three letters
    // of the hazard's name are covered and the rest remains.
    EXPECT_EQ(row(rig, 2), r2 + into.substr(r2.size()));
    EXPECT_EQ(row(rig, 3), "It`s 600 Yards From The Green");
    EXPECT_EQ(row(rig, 4), "And Is 0 Yards Off Line In Fairway");
  } else {
    // This holds for the weaknesses that print nothing as well: their ball also misses the
    // fairway, yet the lie stays as it was.
    EXPECT_GT(s.off_line, 23);
    EXPECT_EQ(s.strokes, 1);
    EXPECT_EQ(s.penalty_flag, 0);
    std::string line4 = row(rig, 4);
    std::string hazard = s.hazard_name[static_cast<int>(c.lie_after)];
    EXPECT_EQ(line4.substr(line4.size() - hazard.size()), hazard);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, LeavesTheFairway,
    ::testing::Values(
        SideCase{"hook_into_rough", 0, 1, 2, 3, 0.3f, 0.45f, "You Hooked", 2, false},
        SideCase{"hook_outa_sight", 0, 1, 2, 3, 0.6f, 0.9f, "You Hooked Outa SIGHT.", 2, false},
        SideCase{"slice_into_trees", 1, 1, 2, 3, 0.3f, 0.45f, "YOU Sliced", 3, false},
        SideCase{"slice_outa_sight", 1, 1, 2, 3, 0.6f, 0.9f, "YOU Sliced Outa SIGHT.", 3, false},
        SideCase{"slice_onto_adjacent_fairway", 1, 1, 2, 4, 0.3f, 0.45f, "YOU Sliced", 4, false},
        SideCase{"hook_onto_fairway_side", 0, 1, 1, 3, 0.3f, 0.45f, "You Hooked", 1, false},
        SideCase{"hook_out_of_bounds", 0, 1, 7, 6, 0.3f, 0.45f, "You Hooked", 1, true},
        SideCase{"slice_into_the_lake", 1, 1, 7, 6, 0.6f, 0.9f, "YOU Sliced Outa SIGHT.", 1, true},
        // Other weaknesses keep the lie the ball was played from.
        SideCase{"perfect_player_stays", 3, 1, 7, 6, 0.3f, 0.9f, "", 1, false},
        SideCase{"poor_distance_stays_adjacent", 2, 4, 7, 6, 0.3f, 0.9f, "", 4, false},
        SideCase{"poor_putter_wood_from_sand", 5, 5, 7, 6, 0.3f, 0.9f, "", 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------ the rough and trees

struct RoughCase {
  const char* name;
  float handicap, lie, club_code, strokes;
  // This range is for the first draw, which decides whether the ball gets out cleanly; the second
  // draw sets the distance either way.
  float roll_from, roll_to;
  const char* row5;
  const char* row6;
  bool mishit;
};

class RoughRoll : public ::testing::TestWithParam<RoughCase> {};

TEST_P(RoughRoll, WoodFromRoughOrTrees) {
  const RoughCase& c = GetParam();
  GolfRig rig;
  set_up(rig, {.handicap = c.handicap, .club_code = c.club_code, .lie = c.lie, .strokes = c.strokes});
  Draws d = arrange_draws(rig.tc.console, 2, in_ranges({{c.roll_from, c.roll_to}, {0.1f, 0.9f}}));
  ASSERT_FALSE(d.empty());
  EXPECT_FALSE(play(rig));
  const golf_state& s = rig.g.st;
  EXPECT_EQ(row(rig, 5), c.row5);
  EXPECT_EQ(row(rig, 6), c.row6);
  if (c.mishit) {
    // A mishit ignores club and handicap: the draw times 35 gives at most 34 yards.
    EXPECT_EQ(s.carry, std::floor(d[1] * 35));
  } else {
    // The two formulas fit only handicaps 0 and 30, the ones in the table, and only woods, whose
    // codes are not lowered. A 3 wood at handicap 0 starts from 263.75, a 4 wood at handicap 30
    // from 190.
    float base = c.handicap == 0 ? 305 - 13.75f * c.club_code : 230 - 10 * c.club_code;
    EXPECT_EQ(s.carry, std::floor(base + 20 * d[1]));
  }
  EXPECT_EQ(s.strokes, c.strokes + 1) << "a mishit is still a stroke";
}

INSTANTIATE_TEST_SUITE_P(
    Lies, RoughRoll,
    ::testing::Values(
        // Handicap 0 fails below a draw of 0.36, handicap 30 below 0.96.
        RoughCase{"tree", 0, 3, 3, 0, 0.05f, 0.34f, "You Hit A Tree. Try Again.", "", true},
        RoughCase{"rough_dub", 0, 2, 3, 0, 0.05f, 0.34f, "You Dubbed It.",
                  "What Did You Say Your Handicap Was ?", true},
        RoughCase{"trees_passed", 0, 3, 3, 0, 0.4f, 0.99f, "", "", false},
        RoughCase{"rough_passed", 0, 2, 2, 0, 0.4f, 0.99f, "", "", false},
        RoughCase{"high_handicap_tree", 30, 3, 4, 0, 0.5f, 0.94f, "You Hit A Tree. Try Again.", "", true},
        RoughCase{"high_handicap_passes", 30, 2, 4, 0, 0.97f, 1.0f, "", "", false},
        // The driver from the trees meets the rough roll, not the driver rule.
        RoughCase{"driver_from_trees", 0, 3, 1, 2, 0.4f, 0.99f, "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------- the driver rule

struct DriverCase {
  const char* name;
  // The rule needs all three: club code 1, at least one stroke played and no penalty so far. Each
  // case without it breaks just one of these.
  float club_code, strokes, penalty_flag;
  bool rule;
};

class DriverRule : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DriverRule, OnlyAfterTheFirstStrokeAndBeforeAnyPenalty) {
  const DriverCase& c = GetParam();
  GolfRig rig;
  set_up(rig, {.club_code = c.club_code, .strokes = c.strokes, .penalty_flag = c.penalty_flag});
  // One draw serves both outcomes, since it is scaled by 35 when the rule strikes and by 20 on a
  // full shot.
  Draws d = arrange_draws(rig.tc.console, 1, in_ranges({{0.1f, 0.9f}}));
  EXPECT_FALSE(play(rig));
  const golf_state& s = rig.g.st;
  if (c.rule) {
    EXPECT_EQ(row(rig, 5), "Where Did You Learn To Play Golf, HUH??");
    EXPECT_EQ(row(rig, 6), "You Don`t Hit A Driver In The Fairway");
    EXPECT_EQ(s.carry, std::floor(d[0] * 35));
  } else {
    EXPECT_EQ(row(rig, 5), "");
    EXPECT_EQ(s.carry, std::floor(305 - 13.75f * c.club_code + 20 * d[0]));
  }
  EXPECT_EQ(s.strokes, c.strokes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverRule,
    ::testing::Values(DriverCase{"second_stroke", 1, 1, 0, true},
                      DriverCase{"fifth_stroke", 1, 4, 0, true},
                      DriverCase{"tee_shot", 1, 0, 0, false},
                      DriverCase{"after_a_penalty", 1, 1, 1, false},
                      DriverCase{"two_wood", 2, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DriverRule, LiftedForTheRestOfTheGameByAPenalty) {
  GolfRig rig;
  // Tee shot with the driver, hooked out of bounds: three strokes.
  set_up(rig, {.handicap = 30, .weakness = 0, .fairway_tolerance = 10});
  // A draw of 0.4 or more puts the ball at least 39 yards off, beyond the limit of 23. With
  // weakness 0 it goes to the default left hazard 7, which costs the penalty.
  ASSERT_FALSE(arrange_draws(rig.tc.console, 2, in_ranges({{0, 1}, {0.4f, 0.9f}})).empty());
  EXPECT_FALSE(play(rig));
  ASSERT_EQ(rig.g.st.strokes, 3);
  ASSERT_EQ(rig.g.st.penalty_flag, 1);
  // The driver again from the same place is a full shot.
  rig.g.st.club_code = 1;
  // Without the wider tolerance this shot could hook out of bounds too, and the penalty would
  // clear the carry and add more strokes.
  rig.g.st.fairway_tolerance = 1000;
  Draws d = arrange_draws(rig.tc.console, 1, in_ranges({{0.1f, 0.9f}}));
  EXPECT_FALSE(play(rig));
  // At handicap 30 a full driver shot starts from 220 yards; under the rule the carry would be
  // below 35.
  EXPECT_EQ(rig.g.st.carry, std::floor(220 + 20 * d[0]));
  EXPECT_EQ(rig.g.st.strokes, 4);
}

// ------------------------------------------------------------ the trap shot

struct TrapCase {
  const char* name;
  float handicap, weakness, club_code;
  // The ranges are picked to tell the two scales apart. Draws of 0.09 to 0.12 give a roll of 9 to
  // 12 with the sand weakness, a dub, but 13.5 to 18 without it, which would get out.
  float roll_from, roll_to;
  bool dub;
};

class TrapShot : public ::testing::TestWithParam<TrapCase> {};

TEST_P(TrapShot, DubOrOntoTheGreen) {
  const TrapCase& c = GetParam();
  GolfRig rig;
  set_up(rig, {.handicap = c.handicap, .weakness = c.weakness, .club_code = c.club_code,
               .swing_fraction = 0.3f, .lie = 5, .strokes = 2, .distance_to_green = 20});
  golf_state& s = rig.g.st;
  // What the shot into the trap left behind.
  s.new_distance = 20;
  // The fraction shows that the report rounds down: 3.75 must appear as 3 yards.
  s.off_line = 3.75f;
  s.carry = 140;
  // The first draw is the roll against 13, the second the distance on the green, which a dub does
  // not use.
  Draws d = arrange_draws(rig.tc.console, 2, in_ranges({{c.roll_from, c.roll_to}, {0, 1}}));
  ASSERT_FALSE(d.empty());
  bool on_green = play(rig);
  EXPECT_EQ(s.club_code, c.club_code) << "the trap shot keeps the club code";
  if (c.dub) {
    EXPECT_FALSE(on_green);
    EXPECT_EQ(row(rig, 1), "You Dubbed It. Shot Still In The Trap.");
    EXPECT_EQ(s.lie, 5);
    // The 140 from the shot before must be cleared, while the distance and the yards off line are
    // repeated unchanged.
    EXPECT_EQ(s.carry, 0);
    EXPECT_EQ(s.strokes, 3);
    EXPECT_EQ(row(rig, 2), "Shot Went 0 Yards.");
    EXPECT_EQ(row(rig, 3), "It`s 20 Yards From The Green");
    EXPECT_EQ(row(rig, 4), "And Is 3 Yards Off Line In Sand Trap");
    EXPECT_EQ(row(rig, 14), "    Choose Your Club.");
  } else {
    EXPECT_TRUE(on_green);
    EXPECT_EQ(s.lie, 1);
    // The same four feet to the yard as for a ball that reaches the green from the fairway: 20
    // yards x 4 is 80.
    EXPECT_EQ(s.new_distance, std::floor(d[1] * 80)) << "feet, 0 to 79 from 20 yards";
    EXPECT_EQ(s.strokes, 2);
    EXPECT_EQ(row(rig, 1), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, TrapShot,
    ::testing::Values(
        // roll = draw x 150 - handicap, or x 100 with the sand weakness; below 13 dubs
        TrapCase{"dub", 0, 3, 16.5f, 0.0f, 0.08f, true},
        TrapCase{"out", 0, 3, 16.5f, 0.1f, 0.12f, false},
        TrapCase{"sand_weakness_dub", 0, 4, 16.5f, 0.09f, 0.12f, true},
        TrapCase{"sand_weakness_out", 0, 4, 20, 0.2f, 0.9f, false},
        TrapCase{"high_handicap_dub", 30, 3, 20, 0.1f, 0.25f, true},
        TrapCase{"high_handicap_out", 30, 3, 10.5f, 0.3f, 0.9f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrapShot, FromAnyDistance) {
  GolfRig rig;
  set_up(rig, {.club_code = 18.5f, .lie = 5, .distance_to_green = 300});
  rig.g.st.new_distance = 300;
  // A draw of at least 0.5 gives a roll of 75 or more at handicap 0, so the ball is sure to get
  // out.
  Draws d = arrange_draws(rig.tc.console, 2, in_ranges({{0.5f, 1}, {0, 1}}));
  EXPECT_TRUE(play(rig));
  // Neither club nor swing limits the trap shot: 300 yards x 4 gives up to 1199 feet.
  EXPECT_EQ(rig.g.st.new_distance, std::floor(d[1] * 1200));
}

// Lie 5 alone does not bring in the trap roll; the club must not be a wood. The 3 wood carries 305
// - 13.75 x 3 = 263.75 plus the draw, as it would from the fairway.
TEST(TrapShot, AWoodFromTheSandIsAFullShot) {
  GolfRig rig;
  set_up(rig, {.club_code = 3, .lie = 5});
  Draws d = arrange_draws(rig.tc.console, 1, in_ranges({{0.1f, 0.9f}}));
  EXPECT_FALSE(play(rig));
  EXPECT_EQ(rig.g.st.carry, std::floor(263.75f + 20 * d[0]));
  EXPECT_EQ(row(rig, 1), "");
}

}  // namespace
}  // namespace golf_test
