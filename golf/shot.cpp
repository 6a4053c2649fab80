// The shot model: one stroke from the tee, the fairway or a hazard, from the
// club and swing the player chose, the handicap, the weakness and random draws.
// Everything is single precision; "rounded down" is std::floor on the float.
#include <cmath>
#include <string>

#include "golf/golf.h"
#include "golf/golf_text.h"

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace golf {

namespace {

float draw(GolfGame& g) { return g.con.random().next(); }

// Where the flight left the ball, worked out before a word of it is written.
struct Landing {
  bool too_much_club = false;    // past the green by 20 yards or more
  bool on_green = false;
  bool off_the_fairway = false;  // beyond the fairway's tolerance
  bool hooked = false, sliced = false;
};

// The flight of the ball from the carry: the distance off line, the new
// distance to the green and the new lie; on the green the distance is in feet.
Landing land_ball(GolfGame& g) {
  golf_state& s = g.st;
  Landing landing;
  float r = draw(g);
  s.off_line = r * (2.0f * s.handicap + 16.0f) * std::fabs(std::tan(0.003f * s.carry)) * 1.6666666f;
  float remaining = s.distance_to_green - s.carry;
  s.new_distance = std::floor(std::sqrt(s.off_line * s.off_line + remaining * remaining));
  landing.too_much_club = remaining < 0 && s.new_distance >= 20;
  s.previous_distance = s.distance_to_green;
  s.distance_to_green = s.new_distance;

  if (s.new_distance <= 1) {
    s.new_distance = 0;
    landing.on_green = true;
  } else if (s.new_distance <= 15) {
    s.lie = kFairway;
    s.new_distance = std::floor(draw(g) * 4.0f * s.new_distance);  // now feet
    landing.on_green = true;
  } else if (s.new_distance <= 25) {
    s.lie = kSandTrap;  // the greenside trap, whatever the hole's sides are
  } else if (s.fairway_tolerance - 20.0f * s.swing_fraction + 1.1f * s.handicap > s.off_line) {
    s.lie = kFairway;
  } else {
    landing.off_the_fairway = true;
    // Any weakness but these two leaves the ball in the lie it was played from.
    if (s.weakness == 0) {
      landing.hooked = true;
      s.lie = s.left_hazard;
    } else if (s.weakness == 1) {
      landing.sliced = true;
      s.lie = s.right_hazard;
    }
  }
  return landing;
}

// The landing as the player reads it; off the green, the shot report follows.
// True when the ball is on the green.
bool write_landing(GolfGame& g, const Landing& landing) {
  if (landing.too_much_club) {
    g.con.locate(8, 1);
    g.con.set_colours(15);
    write_line(g, "Too Much Club, You're Over The Green");
    g.con.set_colours(7);
    g.con.locate(1, 1);
  }
  if (landing.on_green) return true;
  if (landing.off_the_fairway) {
    g.con.locate(1, 1);
    if (landing.hooked) g.con.write_text("You Hooked ");
    if (landing.sliced) g.con.write_text("YOU Sliced ");
    if ((landing.hooked || landing.sliced) && g.st.off_line > 50) write_line(g, "Outa SIGHT.");
  }
  report_shot(g);
  return false;
}

bool flight(GolfGame& g) { return write_landing(g, land_ball(g)); }

// A mishit flies 0 to 34 yards, whatever the swing.
bool mishit(GolfGame& g) {
  g.st.carry = std::floor(draw(g) * 35.0f);
  return flight(g);
}

bool full_shot(GolfGame& g) {
  golf_state& s = g.st;
  float k = s.club_code;
  float skill = 30.0f - s.handicap;
  float base = std::floor(2.5f * skill - 0.5f * k * (0.25f * skill + 20.0f) + 20.0f * draw(g) + 230.0f);
  s.carry = std::floor(base * s.swing_fraction);
  return flight(g);
}

bool rough_roll(GolfGame& g) {
  golf_state& s = g.st;
  g.con.locate(5, 1);
  float roll = std::floor(draw(g) * 50.0f - s.handicap);
  if (roll >= 18) return full_shot(g);
  if (s.lie == kTrees) {
    write_line(g, "You Hit A Tree. Try Again.");
  } else {
    write_line(g, "You Dubbed It.");
    write_line(g, "What Did You Say Your Handicap Was ?");
  }
  return mishit(g);
}

bool driver_rule(GolfGame& g) {
  g.con.locate(5, 1);
  write_line(g, "Where Did You Learn To Play Golf, HUH??");
  write_line(g, "You Don`t Hit A Driver In The Fairway");
  return mishit(g);
}

bool trap_shot(GolfGame& g) {
  golf_state& s = g.st;
  g.con.locate(1, 1);
  float range = s.weakness == 4 ? 100.0f : 150.0f;
  float roll = draw(g) * range - s.handicap;
  if (roll < 13) {
    write_line(g, "You Dubbed It. Shot Still In The Trap.");
    s.carry = 0;  // off_line and new_distance stay those of the previous shot
    report_shot(g);
    club_prompt(g);
    return false;
  }
  // Out of the sand the ball always finds the green, from any distance.
  s.lie = kFairway;
  s.new_distance = std::floor(draw(g) * 4.0f * s.new_distance);
  return true;
}

bool wood_entry(GolfGame& g) {
  golf_state& s = g.st;
  if (s.lie == kDeepRough || s.lie == kTrees) return rough_roll(g);
  if (s.club_code == 1 && s.strokes > 0 && s.penalty_flag == 0) return driver_rule(g);
  return full_shot(g);
}

bool iron_entry(GolfGame& g) {
  golf_state& s = g.st;
  if (s.lie == kSandTrap) return trap_shot(g);
  s.club_code -= 5;
  return full_shot(g);
}

}  // namespace

bool play_shot(GolfGame& g) {
  // Woods carry codes 1-4, irons 10.5-18.5 and the wedge 20.
  return g.st.club_code < 8 ? wood_entry(g) : iron_entry(g);
}

void report_shot(GolfGame& g) {
  golf_state& s = g.st;
  g.con.locate(2, 1);
  s.strokes += 1;
  if (s.lie <= kSandTrap) {
    g.con.write_text("Shot Went");
    g.con.write_number(s.carry);
    write_line(g, "Yards.");
    g.con.write_text("It`s");
    g.con.set_colours(15, 0);
    g.con.write_number(s.new_distance);
    g.con.set_colours(3, 0);
    write_line(g, "Yards From The Green");
    g.con.write_text("And Is");
    g.con.write_number(std::floor(s.off_line));
    g.con.write_text("Yards Off Line In ");
    write_line(g, hazard_name_of(s, s.lie));
    club_prompt(g);
    return;
  }
  // The lake or out of bounds: a penalty stroke, and the shot is replayed from
  // where it was played. The repeated report counts one more stroke, as the
  // disk did, so the lost ball costs three in all.
  write_line(g, "Shot Went Into " + hazard_name_of(s, s.lie));
  s.strokes += 1;
  write_line(g, "Penalty Stroke Accessed. ");
  write_line(g, "Hit From Same Location");
  s.penalty_flag = 1;
  s.lie = kFairway;
  s.distance_to_green = s.previous_distance;
  s.carry = 0;
  s.off_line = 0;
  s.new_distance = s.previous_distance;
  report_shot(g);
}

}  // namespace golf
