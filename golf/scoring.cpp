// Scoring: the hole's score against par with its message and tune, the totals
// after each hole, and the round's summary with the offer to play again.
#include <array>
#include <initializer_list>
#include <string>

#include "golf/golf.h"
#include "golf/golf_text.h"

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace golf {

namespace {

// Indexes into golf_state::tally, in the summary's order.
enum TallyIndex {
  // Each value picks both a counter and its label, since round_summary prints tally[i] beside
  // kLabels[i]; a change of order here must be made there too.
  kAwful = 0,
  kDoubleBogey,
  kBogey,
  kPar,
  kBirdie,
  kEagle,
  kDoubleEagle,
  kHoleInOne,
};

struct Note {
  int freq_hz;
  int ticks;
};

// Repeats the whole phrase, not each note: the birdie's four notes played 5 times make 20 tones.
void play_tune(GolfGame& g, int times, std::initializer_list<Note> notes) {
  for (int n = 0; n < times; ++n) {
    for (const Note& note : notes) g.con.tone(note.freq_hz, note.ticks);
  }
}

void count_and_say(GolfGame& g, TallyIndex tally, const char* message) {
  g.st.tally[tally] += 1;
  write_line(g, message);
}

}  // namespace

// Must run before end_of_hole_report, which zeroes the strokes compared here.
void announce_score(GolfGame& g) {
  golf_state& s = g.st;
  g.con.locate(10, 15);
  g.con.set_colours(15);
  // Every test is made in the disk's order; at most one can match. A hole in
  // par - 4 or fewer matches none and is only counted in the total.
  if (s.strokes == s.par + 2) {
    count_and_say(g, kDoubleBogey, "  A Double Bogey. Let The Next Foursome Play Through ");
    play_tune(g, 8, {{100, 1}, {50, 1}});
  }
  if (s.strokes == s.par + 1) {
    count_and_say(g, kBogey, "      A Bogey. Maybe The Next Hole Will Be Better.");
    play_tune(g, 5, {{500, 2}, {100, 2}});
  }
  if (s.strokes == s.par) {
    count_and_say(g, kPar, "            A Par. Keep Up The Good Work.");
    play_tune(g, 1, {{2000, 15}});
  }
  // Three or more over par: on a par 4, 7 strokes land here while 6 are a double bogey.
  if (s.strokes > s.par + 2) {
    count_and_say(g, kAwful, "       Maybe You Had Better Get Your Money Back.");
    play_tune(g, 1, {{100, 19}});
  }
  if (s.strokes == s.par - 1) {
    count_and_say(g, kBirdie, "                Alright ! A Birdie.");
    play_tune(g, 5, {{2000, 1}, {1000, 1}, {2000, 1}, {1000, 1}});
  }
  // Two under par is a single stroke only on a par 3, so that case counts as a hole in one and not
  // also as an eagle. One stroke on a par 4 is three under and counts as a double eagle below.
  if (s.strokes == s.par - 2) {
    if (s.par == 3) {
      count_and_say(g, kHoleInOne, "A Hole In One !!!!");
      play_tune(g, 7, {{2000, 1}, {1000, 1}});
    } else {
      count_and_say(g, kEagle, "      An Eagle. WOW !! You Should Be On The Tour.");
      play_tune(g, 7, {{3000, 1}, {500, 1}});
    }
  }
  if (s.strokes == s.par - 3) {
    count_and_say(g, kDoubleEagle, "YEE-HAA!!! A Double Eagle !!! Your Name Must Be Bart Greenley");
    play_tune(g, 7, {{3000, 1}, {1000, 1}, {5000, 2}, {500, 1}});
  }
  g.con.set_colours(7);
}

void end_of_hole_report(GolfGame& g) {
  golf_state& s = g.st;
  s.putts = 0;
  // Blanks 70 columns of the top nine rows before the report goes into rows 1 to 4 of the same
  // area.
  for (int row = 9; row >= 1; --row) {
    g.con.locate(row, 1);
    g.con.write_spaces(70);
  }
  s.total_score += s.strokes;
  // Advanced before the report is written, so the hole just played is current_hole - 1: after hole
  // 4 the field holds 5 and 4 is printed.
  s.current_hole += 1;
  g.con.set_colours(7, 0);
  g.con.locate(1, 28);
  g.con.write_text("Your Score On Hole");
  g.con.write_number(s.current_hole - 1);
  g.con.write_text("Was");
  g.con.write_number(s.strokes);
  g.con.end_line();
  number_line(g, 3, 30, "Total Par So Far Is", s.total_par);
  number_line(g, 4, 29, "Your Current Score Is", s.total_score);
  // Cleared only now, after the strokes have been added to the total and printed.
  s.strokes = 0;
  g.con.locate(25, 25);
  g.con.set_colours(15, 0);
  g.con.write_text("    Strike Any Key To Continue  ");
  g.con.set_colours(3, 0);
  wait_key(g);
}

void round_summary(GolfGame& g) {
  golf_state& s = g.st;
  g.con.clear_screen();
  g.con.set_colours(2, 0);
  g.con.locate(1, 27);
  write_line(g, "Your Score Is As Follows:");
  static constexpr std::array<const char*, 8> kLabels = {
      "Awful Shots", "Double Bogeys", "Bogeys",       "Pars",
      "Birdies",     "Eagles",        "Double Eagle", "Hole In One",
  };
  // Fills rows 3 to 10, one per tally, zero counts included.
  for (int i = 0; i < 8; ++i) {
    g.con.locate(3 + i, 30);
    g.con.write_number(s.tally[i]);
    write_line(g, kLabels[i]);
  }
  number_line(g, 12, 27, "Par For This Course Is", s.total_par);
  number_line(g, 13, 31, "Your Score Was", s.total_score);
  g.con.set_colours(0, 7);
  g.con.locate(15, 23);
  g.con.write_text(" Would You Like To Play Again? <Y/N> ");
  g.con.set_colours(7, 0);
  // Y is the only answer that returns to the caller; N calls say_goodbye, and a key that is
  // neither just waits for another.
  for (;;) {
    const std::string key = wait_key(g);
    if (is_letter(key, 'Y')) return;
    if (is_letter(key, 'N')) say_goodbye(g);
  }
}

}  // namespace golf
