// The golf game's operations. Each works on the game: the console, the course
// reader and the golf_state record.
#pragma once

#include "console/text_console.h"
#include "golf/course.h"
#include "golf/golf_state.h"

namespace golf {

struct GolfGame {
  explicit GolfGame(console::TextConsole& console) : con(console) {}
  console::TextConsole& con;
  CourseReader course_reader;
  golf_state st;
  // A refusal notice has just ended, and the key read after it was already
  // waiting: typed during the notice (a paste, a held key).
  bool notice_just_ended = false;
  bool typed_during_notice = false;
};

// driver.cpp
void run_golf(GolfGame& g);  // the whole program: start-up, rounds, until say_goodbye
// The next key: one character, or code 0 and the scan code. While none is
// there the random source is seeded from the clock.
std::string wait_key(GolfGame& g);
void read_typed_field(GolfGame& g, console::Terminal::Entry kind = console::Terminal::Entry::text);
void not_a_choice(GolfGame& g);
void clear_upper_rows(GolfGame& g);
void read_hazard_names(GolfGame& g);
void choose_course(GolfGame& g);
void offer_instructions(GolfGame& g);
void leave_game_dialog(GolfGame& g);
[[noreturn]] void say_goodbye(GolfGame& g);
float typed_number_value(std::string_view text);  // the number a typed entry starts with, else 0

// hole_screen.cpp
void set_up_hole(GolfGame& g);
void draw_hole_picture(GolfGame& g);

// club.cpp
void show_bag(GolfGame& g);
void club_prompt(GolfGame& g);
void choose_club(GolfGame& g);   // asks the swing too, for irons and the wedge

// shot.cpp: one full shot from the chosen club. True when the ball reached
// the green (new_distance in feet, that stroke not yet counted); false when it
// lies off the green after its report and club_prompt.
bool play_shot(GolfGame& g);
void report_shot(GolfGame& g);

// putting.cpp: from the arrival on the green until the ball drops.
void play_green(GolfGame& g);
// Feet to the cup after a putt of the given factor from `feet` away, with the
// putt's random draw; below 0 the ball ran past the cup.
float distance_after_putt(float feet, float draw, float factor, bool poor_putter);

// scoring.cpp
void announce_score(GolfGame& g);
void end_of_hole_report(GolfGame& g);
void round_summary(GolfGame& g);  // returns for another round, else say_goodbye

}  // namespace golf
