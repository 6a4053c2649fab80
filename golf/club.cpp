// The bag of clubs, the club prompt, and the key-by-key choice of a club and
// of the percentage of a full swing.
#include <string>
#include <string_view>

#include "golf/golf.h"
#include "golf/golf_text.h"

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace golf {

namespace {

bool is_w(const std::string& key) { return is_letter(key, 'W'); }
bool is_i(const std::string& key) { return is_letter(key, 'I'); }
bool is_p(const std::string& key) { return is_letter(key, 'P'); }
bool is_club_number(const std::string& key) { return key > "0" && key <= "9"; }

// The club the two keys name, as the code the shot model works with, or 0
// when they name none:
//   wood n    digit 1-4, then W   n         (always a full swing)
//   iron n    digit 1-9, then I   n + 9.5   (10.5 to 18.5)
//   wedge     P, then W           20
// The shot model tells woods from the rest by a code below 8. A digit 5-9
// with W is refused only after " WOOD" has been shown.
float club_code_for(const std::string& first, const std::string& second) {
  if (is_p(first)) return is_w(second) ? 20.0f : 0.0f;
  const float number = static_cast<float>(first[0] - '0');
  if (is_i(second)) return number + 9.5f;
  if (is_w(second) && number <= 4) return number;
  return 0.0f;
}

// The club keys echoed after the first one on row 14: the wood, the iron, or
// over the P the pitching wedge.
void echo_club(GolfGame& g, const std::string& first, const std::string& second) {
  constexpr unsigned char kCursorLeft = 29;
  if (is_p(first)) {
    if (is_w(second)) g.con.write_text(one_char(kCursorLeft) + "PITCHING WEDGE");
  } else if (is_w(second)) {
    g.con.write_text(" WOOD");
  } else if (is_i(second)) {
    g.con.write_text(" IRON");
  }
}

// Reads the two digits of the swing. False when the entry is refused (only
// 00 can be), after the prompt has been put back for a new club choice.
bool choose_swing(GolfGame& g) {
  at(g, 16, 1, blanks(40));
  g.con.locate(16, 1);
  g.con.set_colours(15);
  g.con.write_text("Select % Of Swing  <from 11 to 100>");
  g.st.swing_digits.clear();
  g.con.set_colours(7);
  g.con.locate(14, 25);
  for (;;) {
    const std::string key = wait_key(g);
    if (is_left_or_backspace(key)) {
      if (!g.st.swing_digits.empty()) {
        erase_last_echo(g);
        g.st.swing_digits.pop_back();
      }
      continue;
    }
    if (is_extended(key)) continue;
    if (key < "0" || key > "9") continue;
    g.con.write_text(key);
    g.st.swing_digits += key;
    if (g.st.swing_digits.size() < 2) continue;
    break;
  }
  float value = static_cast<float>((g.st.swing_digits[0] - '0') * 10 + (g.st.swing_digits[1] - '0'));
  // Two keys end the entry, so a full swing is typed as 10 and completed on screen.
  if (value == 10) {
    g.con.write_text("0 %");
    g.con.end_line();
    value = 100;
  } else {
    g.con.write_text(" %");
    g.con.end_line();
  }
  if (value < 1 || value > 100) {
    at(g, 16, 1, blanks(40));
    club_prompt(g);
    return false;
  }
  clear_upper_rows(g);
  g.st.swing_fraction = value / 100;
  return true;
}

}  // namespace

void show_bag(GolfGame& g) {
  g.con.locate(20, 1);
  g.con.set_colours(0, 7);
  g.con.write_text(g.st.player_name);
  g.con.write_text(" This Is Your Bag Of Clubs: ");
  g.con.end_line();
  struct BagLine {
    std::string_view club, range;
  };
  constexpr BagLine kBag[] = {
      {"Woods 1 thru 4", "300 to 250 Yards "},
      {"Irons 1 thru 9", "250 to   0 Yards "},
      {"Pitching Wedge", "100 to   0 Yards "},
  };
  for (const BagLine& line : kBag) {
    g.con.tab_to(5);
    g.con.write_text(line.club);
    g.con.tab_to(20);
    g.con.write_text(line.range);
    g.con.end_line();
  }
  g.con.set_colours(7, 0);
  g.con.set_colours(0, 7);
  at(g, 25, 25, " Strike <F10> To Leave This Game ");
  g.con.set_colours(3, 0);
  club_prompt(g);
}

void club_prompt(GolfGame& g) {
  g.con.set_colours(15);
  line_at(g, 14, 5, "Choose Your Club.              ");
  line_at(g, 15, 5, "1-9 For Irons, 1-4 For Woods,");
  at(g, 16, 1, blanks(40));
  line_at(g, 16, 5, "Or PW For Pitching Wedge.");
  g.con.set_colours(7);
}

void choose_club(GolfGame& g) {
  for (;;) {
    g.st.wedge_marker.clear();
    const std::string first = wait_key(g);
    if (!is_club_number(first) && !is_p(first)) continue;  // passed over without a word
    if (is_p(first)) g.st.wedge_marker = first;
    for (int row = 14; row <= 17; ++row) at(g, row, 1, blanks(40));
    at(g, 14, 10, first);
    if (!is_p(first)) {
      g.con.locate(16, 2);
      g.con.set_colours(15);
      write_line(g, "Choose `I' For Iron Or `W' For Wood");
      g.con.set_colours(7);
      g.con.locate(14, 11);
    }
    const std::string second = wait_key(g);
    echo_club(g, first, second);

    const float code = club_code_for(first, second);
    if (code == 0) {
      club_prompt(g);
      continue;
    }
    g.st.club_code = code;
    if (code < 8) {
      clear_upper_rows(g);
      g.st.swing_fraction = 1;
      return;
    }
    if (choose_swing(g)) return;
  }
}

}  // namespace golf
