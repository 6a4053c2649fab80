// The top of the golf program: start-up, the player's profile, the course
// menu, the round of eighteen holes, the two keyboard routines every screen
// uses, and the F10 leave-game dialog.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "golf/golf.h"
#include "golf/golf_text.h"

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace golf {

namespace {

// Deviation: The slow machine's pace, named
// The disk's pause after a refused key was an empty count to 2000, about a
// second and a half on the PC it was made for.
constexpr int64_t kNotAChoicePauseUs = 1'500'000;
constexpr int kTrapF10 = 10;
constexpr char kEnter = 13;

// Deviation: Golf's key wait blocks
// The key wait of the disk re-seeded on every poll that found nothing. Only
// the last seed before the key counts, so we block until something arrives
// and seed at that moment: the same numbers, and no spinning.
std::string read_key(GolfGame& g, bool seeding) {
  // A key already waiting at the first read after a notice was typed while the notice stood, and
  // not_a_choice then skips its pause. Both flags are settled again on each read, so the mark
  // holds for one key. Three wrong keys typed in a burst cost one pause: the first waits, the
  // second and third are found waiting and do not.
  std::string key = g.con.poll_key();
  g.typed_during_notice = g.notice_just_ended && !key.empty();
  g.notice_just_ended = false;
  return wait_for_key(g.con, std::move(key), seeding);
}

std::string read_key_plain(GolfGame& g) { return read_key(g, false); }

bool is_yes(const std::string& k) { return is_letter(k, 'Y'); }
bool is_no(const std::string& k) { return is_letter(k, 'N'); }

struct PlacedLine {
  int row, col;
  std::string_view text;
};

constexpr PlacedLine kInstructions[] = {
    {4, 13, "Welcome to the first tee.  When asked,  you will need to"},
    {5, 13, "tell the starter your handicap (1 to 30) and indicate if"},
    {6, 13, "your game is affected by any of the problem areas listed."},
    {7, 13, "It will be to your benefit to be honest in answering, as"},
    {8, 13, "it will emmulate your golfing abilities."},
    {10, 13, "Before each shot, the scene will be set for you. Respond"},
    {11, 13, "by  choosing the right club from your bag and indicating"},
    {12, 13, "how hard you wish to swing   11 to 100 % ."},
    {13, 13, "Wood shots are always full hits."},
    {15, 13, "The  game is  programmed to mix  pre-set  club  distance"},
    {16, 13, "with your  indicated ` % ' of full swing to produce your"},
    {17, 13, "results."},
    {19, 13, "Obviously, the more you  play  and  learn the subtleties"},
    {20, 13, "of `club swing %,' the  better  you  will score."},
    {22, 18, "WHAT? YOU THOUGHT THIS WAS GOING TO BE EASY?"},
};

// The place in the list is the digit typed, and ask_weakness stores that digit as the weakness, so
// the order must not change.
constexpr std::string_view kWeaknessMenu[] = {
    "0 = HOOK                  ", "1 = SLICE                 ", "2 = POOR DISTANCE         ",
    "3 = PERFECT PLAYER        ", "4 = SAND TRAP PLAY        ", "5 = POOR PUTTING          ",
};

constexpr std::string_view kCourseMenu[] = {
    " 1 Bellair Country Club                 <Rating 65> ",
    " 2 Bunker Park Country Club             <Rating 69> ",
    " 3 Rolling Meadow Country Club          <Rating 72> ",
};

void ask_name(GolfGame& g) {
  g.con.set_colours(15, 0);
  g.con.clear_screen();
  line_at(g, 5, 20, "What Is Your Name? ");
  line_at(g, 23, 18, "***** Enter Your Name And Strike Enter *****");
  at(g, 5, 38, " ");
  read_typed_field(g);
  // The name is kept with one blank in front, ready to follow other text, and is cut to seven
  // characters: CHAMPION becomes " CHAMPIO". A shorter name keeps the blanks that pad the entry
  // field.
  g.st.player_name.assign(1, ' ').append(g.st.entry_field, 0, 7);
}

void write_handicap_question(GolfGame& g) {
  at(g, 7, 20, "What Is Your Handicap ");
  g.con.write_text(g.st.player_name);
  g.con.write_text("? ");
}

void ask_handicap(GolfGame& g) {
  for (;;) {
    write_handicap_question(g);
    line_at(g, 23, 16, "***** Enter Your Handicap And Strike Enter *****");
    // Written a second time to bring the cursor back behind the question, since the line on row 23
    // moved it away and the typed digits are echoed at the cursor.
    write_handicap_question(g);
    read_typed_field(g, console::Terminal::Entry::digits);
    g.st.handicap = typed_number_value(g.st.entry_field);
    // An empty entry reads as 0 and is accepted; -5 and 31 are refused, and the question is asked
    // again on a cleared screen.
    if (g.st.handicap >= 0 && g.st.handicap <= 30) return;
    g.con.clear_screen();
    line_at(g, 4, 16, "Please Enter An Amount Between 0 And 30 Inclusive");
  }
}

void ask_weakness(GolfGame& g) {
  g.con.clear_screen();
  if (g.st.handicap < 4) line_at(g, 4, 25, "You Should Be On The Tour!!");
  line_at(g, 6, 20, "Difficulties At Golf Include The Following:");
  g.con.set_colours(10, 0);
  for (int i = 0; i < 6; ++i) line_at(g, 7 + i, 30, kWeaknessMenu[i]);
  for (;;) {
    g.con.locate(14, 30);
    g.con.set_colours(15, 0);
    g.con.write_text("Pick One:");
    g.con.set_colours(3, 0);
    const std::string key = wait_key(g);
    // These are string comparisons: an empty key sorts below "0", and a single character passes
    // only from 0 to 5.
    if (key < "0" || key > "5") {
      not_a_choice(g);
      continue;
    }
    g.st.weakness = static_cast<float>(key[0] - '0');
    return;
  }
}

// Gives traps 1 to 9 a handler that does nothing and lets F10 open the leave-game dialog. The F10
// handler holds a reference to g, so g must live as long as the trap is set.
void arm_function_keys(GolfGame& g) {
  for (int trap = 1; trap <= 9; ++trap) {
    g.con.set_key_trap(trap, [] {});
    g.con.enable_key_trap(trap, true);
  }
  g.con.set_key_trap(kTrapF10, [&g] { leave_game_dialog(g); });
  g.con.enable_key_trap(kTrapF10, true);
}

void start_up(GolfGame& g) {
  g.con.set_text_mode();
  g.con.show_key_line(false);
  g.con.locate(1, 1);
  g.con.set_cursor_visible(false);
  g.con.set_colours(15, 0, 0);
  g.con.clear_screen();

  reset_golf_state(g.st);
  g.course_reader.reset();
  // A further round comes here with the traps of the last one still on. They stay off until the
  // instructions are done with, when arm_function_keys sets them again.
  g.con.enable_all_key_traps(false);

  seed_from_clock(g.con);
  offer_instructions(g);
  arm_function_keys(g);
  // The reader gives the course list strictly in order, so this must come after the reset and
  // before choose_course, whose skip counts from the end of the seven names.
  read_hazard_names(g);
  ask_name(g);
  ask_handicap(g);
  ask_weakness(g);
  g.st.current_hole = 1;
  choose_course(g);
}

// Eighteen holes; returns when the player asks for another round.
void play_round(GolfGame& g) {
  for (;;) {
    // Nothing in this loop moves current_hole on; it relies on the functions called below to bring
    // it to 19, one past the last hole.
    if (g.st.current_hole == 19) {
      round_summary(g);
      return;
    }
    set_up_hole(g);
    show_bag(g);
    // Code 1 is kFairway, so the first shot of each hole is played from a fairway lie.
    g.st.lie = 1;
    for (;;) {
      // Leaves the club code and the swing fraction in the state for the shot; the pair repeats
      // until play_shot returns true, and then the green follows.
      choose_club(g);
      if (play_shot(g)) break;
    }
    play_green(g);
    announce_score(g);
    end_of_hole_report(g);
  }
}

}  // namespace

// Reads the number at the front of the text and ignores whatever follows it, so the blanks that
// pad an entry field do no harm: "12AB" gives 12, "1D2" gives 100 and "ABC" gives 0. A value too
// large for a float comes back as infinity, never as an error.
float typed_number_value(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  if (i + 1 < text.size() && text[i] == '&') {
    const char prefix = text[i + 1];
    // &H starts a hexadecimal number and &O an octal one; & before another character gives 0. For
    // "&H1E" the loop makes 1, then 1 * 16 + 14 = 30.
    const int base = (prefix == 'H' || prefix == 'h') ? 16 : (prefix == 'O' || prefix == 'o') ? 8 : 0;
    if (base == 0) return 0;
    double value = 0;
    for (i += 2; i < text.size(); ++i) {
      const char c = text[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      // The first character that is no digit of the base ends the number, so "&O18" gives 1.
      if (digit < 0 || digit >= base) break;
      value = value * base + digit;
    }
    // The range is tested before the cast, because converting a double beyond the range of float
    // is undefined.
    return value > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                     : static_cast<float>(value);
  }

  // Gather sign, digits, point and exponent into a plain form that read_plain_double reads.
  std::string plain;
  bool negative = false;
  // The sign is kept out of the plain form and put back at the very end, so the steps between deal
  // with a magnitude only.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool any_digit = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    plain += text[i++];
    any_digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    plain += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      plain += text[i++];
      any_digit = true;
    }
  }
  // Catches empty text, a lone sign and a lone point. It also guarantees that plain is not empty
  // when front() is called next.
  if (!any_digit) return 0;
  if (plain.front() == '.') plain.insert(plain.begin(), '0');
  // D marks an exponent just as E does, and both are written as e. The exponent is gathered apart
  // and joined on only if it has a digit.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool exponent_digit = false;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      exponent += text[j++];
      exponent_digit = true;
    }
    if (exponent_digit) plain += exponent;  // a bare E adds nothing
  }
  const PlainNumber<double> read = read_plain_double(plain);
  double value = read.value;
  if (read.out_of_range) {
    // Deviation: Oversized handicap entries are refused
    // Too large gives infinity (refused by every range check); too small is 0.
    const bool huge = plain.find("e-") == std::string::npos;
    // The sign of the exponent tells the two cases apart: "1E999" holds no "e-" and becomes
    // infinity, while "1E-999" becomes 0.
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  }
  // Catches values that fit a double but not a float, such as 1E39.
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    value = std::numeric_limits<double>::infinity();
  }
  const float magnitude = static_cast<float>(value);
  return negative ? -magnitude : magnitude;
}

// The loop has no exit of its own: after each round the player is asked for name, handicap,
// weakness and course afresh, and the program ends through say_goodbye.
void run_golf(GolfGame& g) {
  for (;;) {
    start_up(g);
    play_round(g);
  }
}

std::string wait_key(GolfGame& g) { return read_key(g, true); }

// Keys left over from before the question are thrown away first, so only what is typed after it
// counts. The result goes to entry_field, which the next call overwrites, so the caller must take
// it before asking again.
void read_typed_field(GolfGame& g, console::Terminal::Entry kind) {
  std::string typed;
  while (!g.con.poll_key().empty()) typed.clear();
  // A named object, so that it lasts through the whole loop and is destroyed on the return at
  // Enter.
  const console::EntryWanted entry(g.con, kind);
  for (;;) {
    const std::string key = read_key_plain(g);
    if (key == std::string(1, kEnter)) {
      // Padding first and cutting second makes the field exactly 8 characters long, whether
      // nothing or more than 8 was typed.
      g.st.entry_field = (typed + blanks(8)).substr(0, 8);
      return;
    }
    if (is_left_or_backspace(key)) {
      // With nothing typed there is no echo to erase, and the question itself must stay.
      if (!typed.empty()) {
        erase_last_echo(g);
        typed.pop_back();
      }
      continue;
    }
    if (is_extended(key)) continue;
    // Up to 11 characters are taken and echoed; further ones are passed over until some are
    // erased.
    if (typed.size() > 10) continue;
    char ch = key[0];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    typed += ch;
    g.con.write_text(std::string(1, ch));
  }
}

void not_a_choice(GolfGame& g) {
  line_at(g, 20, 23, "That Is Not A Choice. Please Try Again.");
  // Deviation: Refused keys typed during the notice share its pause
  if (!g.typed_during_notice) g.con.pause_us(kNotAChoicePauseUs);
  at(g, 20, 1, blanks(79));
  // Lets the next read_key find out whether its key was typed while the notice stood.
  g.notice_just_ended = true;
}

// Blanks only the left 40 columns of rows 1 to 9; the right half of the screen stays as it is.
void clear_upper_rows(GolfGame& g) {
  for (int row = 9; row >= 1; --row) at(g, row, 1, blanks(40));
}

// Stored from index 1, so that a hazard code is the index of its own name; entry 0 is not set
// here.
void read_hazard_names(GolfGame& g) {
  for (int i = 1; i <= 7; ++i) g.st.hazard_name[static_cast<size_t>(i)] = g.course_reader.read_name();
}

void choose_course(GolfGame& g) {
  g.con.clear_screen();
  g.con.set_colours(0, 7);
  line_at(g, 10, 25, " Please Pick A Course To Play ");
  for (int i = 0; i < 3; ++i) line_at(g, 12 + i, 15, kCourseMenu[i]);
  g.con.set_colours(4, 0);
  line_at(g, 16, 1, "                   ASTERISK (*) IS THE BALL AT BEGINNING TEE...");
  g.con.set_colours(7, 0);
  std::string key;
  for (;;) {
    key = wait_key(g);
    if (key >= "1" && key <= "3") break;
    not_a_choice(g);
  }
  const int course = key[0] - '0';
  g.st.course = static_cast<float>(course);
  // Each course is 18 holes of 7 numbers, 126 in all. Course 3 skips 252 from position 7, just
  // behind the names, and leaves the reader at 259, the par of its first hole.
  g.course_reader.skip_to_course(course);
}

void offer_instructions(GolfGame& g) {
  for (int row = 2; row <= 22; ++row) {
    at(g, row, 1, one_char(179));
    at(g, row, 80, one_char(179));
  }
  line_at(g, 1, 1, one_char(218) + repeat(196, 78) + one_char(191));
  at(g, 23, 1, one_char(192) + repeat(196, 78) + one_char(217));

  g.con.locate(2, 2);
  g.con.set_colours(15, 0);
  g.con.tab_to(33);
  g.con.write_text("  Z u k    7 ");
  g.con.end_line();

  at(g, 10, 23, "Would You Like Instructions? <Y/N>");
  g.con.set_colours(3, 0);
  // N leaves at once and Y goes on to the text; other keys are passed over without a notice.
  for (;;) {
    const std::string key = wait_key(g);
    if (is_no(key)) return;
    if (is_yes(key)) break;
  }
  for (const PlacedLine& line : kInstructions) line_at(g, line.row, line.col, line.text);
  g.con.locate(25, 27);
  g.con.set_colours(15, 0);
  g.con.write_text("Strike Any Key To Continue");
  wait_key(g);
}

void leave_game_dialog(GolfGame& g) {
  // F10 can arrive while another prompt is waiting, so the cursor is noted here and put back on N
  // for that prompt to go on where it was.
  const int row = g.con.screen().cursor_row;
  const int col = g.con.screen().cursor_col;
  // Off while the question stands, so that a second F10 does not open the dialog inside itself; N
  // turns it on again.
  g.con.enable_key_trap(kTrapF10, false);
  g.con.set_colours(15, 0);
  at(g, 25, 20, "Do You Wish To Leave This Game? <Y/N>    ");
  g.con.set_colours(3, 0);
  for (;;) {
    const std::string answer = wait_key(g);
    if (is_no(answer)) {
      at(g, 25, 1, blanks(70));
      g.con.set_colours(0, 7);
      at(g, 25, 22, "Strike <F10> To Leave This Game");
      g.con.set_colours(3, 0);
      g.con.enable_key_trap(kTrapF10, true);
      g.con.locate(row, col);
      return;
    }
    // Relies on say_goodbye ending the program: if it came back, the loop would wait for another
    // answer.
    if (is_yes(answer)) say_goodbye(g);
  }
}

void say_goodbye(GolfGame& g) {
  g.con.clear_screen();
  g.con.locate(12, 27);
  g.con.set_colours(15);
  g.con.write_text("Thank You For Playing");
  g.con.end_line();
  g.con.set_colours(7);
  g.con.end_program(0);
}

}  // namespace golf
