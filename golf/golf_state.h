// The one record of the golf game: every value of the round, the hole and the
// shot. Every number is a float, counters and indexes included; every text a
// string. reset_golf_state puts it back to all zeros and empty texts.
#pragma once

#include <array>
#include <string>

namespace golf {

struct golf_state {
  // --- the round (driver and scoring) ---
  std::string player_name;               // blank + first 7 typed characters
  float handicap = 0;                    // 0-30
  float weakness = 0;                    // 0-5
  float course = 0;                      // 1-3
  std::array<std::string, 8> hazard_name;  // entries 1-7 used
  float current_hole = 0;                // 1-18; 19 after the last
  float total_score = 0;
  float total_par = 0;
  // awful, double bogey, bogey, par, birdie, eagle, double eagle, hole in one
  std::array<float, 8> tally{};
  float penalty_flag = 0;

  // --- the hole (hole screen) ---
  float par = 0;
  float distance_to_green = 0;           // yards
  float left_hazard = 0;                 // hazard codes 1-7
  float right_hazard = 0;
  float fairway_tolerance = 0;           // yards
  float fairway_end_row = 0;             // green row + 4
  float spare = 0;                       // field 7 of the record; unused
  float strokes = 0;
  float lie = 0;                         // hazard code of where the ball lies

  // --- the shot (club and swing selection, shot model) ---
  std::string wedge_marker;              // "", "P" or "p"
  float club_code = 0;
  std::string swing_digits;              // also the putting factor text
  float swing_fraction = 0;
  float carry = 0;
  float off_line = 0;
  float new_distance = 0;                // yards; on the green feet from the pin
  float previous_distance = 0;

  // --- putting ---
  float putt_direction = 0;
  float ball_column = 0;
  float target_column = 0;
  float putt_factor = 0;
  float putts = 0;

  // --- working values of the driver ---
  std::string entry_field;               // last read_typed_field, 8 characters

  // --- further working values of the shot model, putting and scoring ---
};

inline void reset_golf_state(golf_state& s) { s = golf_state{}; }

}  // namespace golf
