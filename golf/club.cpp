// The bag of clubs, the club prompt, and the key-by-key choice of a club and
// of the percentage of a full swing.
#include <string>
#include <string_view>

#include "golf/golf.h"
#include "golf/golf_text.h"

#include "console/poison.h"

namespace {

constexpr char kCursorLeft = 29;
constexpr char kBackspace = 8;
constexpr unsigned char kScanLeft = 75;

bool is_extended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }
bool is_left_or_backspace(const std::string& key) {
  return key == std::string(1, kBackspace) ||
         (is_extended(key) && static_cast<unsigned char>(key[1]) == kScanLeft);
}
bool is_w(const std::string& key) { return key == "W" || key == "w"; }
bool is_i(const std::string& key) { return key == "I" || key == "i"; }

// Reads the two digits of the swing. False when the entry is refused (only
// 00 can be), after the prompt has been put back for a new club choice.
bool read_swing(GolfGame& g) {
  at(g, 16, 1, blanks(40));
  g.con.locate(16, 1);
  g.con.set_colours(15);
  g.con.write_text("Select % Of Swing  <from 11 to 100>");
  g.st.swing_digits.clear();
  g.con.set_colours(7);
  g.con.locate(14, 25);
  for (;;) {
    wait_key(g);
    const std::string& key = g.st.key;
    if (is_left_or_backspace(key)) {
      if (!g.st.swing_digits.empty()) {
        g.con.write_text(std::string(1, kCursorLeft));
        g.con.write_text(" ");
        g.con.write_text(std::string(1, kCursorLeft));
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
    wait_key(g);
    if (g.st.key > "0" && g.st.key <= "9") {
      g.st.club_code = static_cast<float>(g.st.key[0] - '0');
    } else if (g.st.key == "P" || g.st.key == "p") {
      g.st.wedge_marker = g.st.key;
    } else {
      continue;  // any other first key is passed over without a word
    }
    for (int row = 14; row <= 17; ++row) at(g, row, 1, blanks(40));
    at(g, 14, 10, g.st.key);
    if (g.st.wedge_marker.empty()) {
      g.con.locate(16, 2);
      g.con.set_colours(15);
      g.con.write_text("Choose `I' For Iron Or `W' For Wood");
      g.con.end_line();
      g.con.set_colours(7);
      g.con.locate(14, 11);
    }

    wait_key(g);
    bool chosen = false;
    if (g.st.wedge_marker.empty()) {
      if (is_w(g.st.key)) {
        g.con.write_text(" WOOD");
        chosen = true;
      } else if (is_i(g.st.key)) {
        g.con.write_text(" IRON");
        g.st.club_code += 9.5f;
        chosen = true;
      }
    }
    if (!chosen) {
      // After P a W makes the wedge; after a digit a W was taken above, so
      // anything reaching here is refused.
      if (is_w(g.st.key)) {
        g.con.write_text(std::string(1, kCursorLeft) + "PITCHING WEDGE");
        g.st.club_code = 20;
      } else {
        club_prompt(g);
        continue;
      }
    }

    if (g.st.club_code > 4 && is_w(g.st.key) && g.st.wedge_marker.empty()) {
      club_prompt(g);  // there are no woods above 4
      continue;
    }
    if (g.st.club_code < 8) {
      clear_upper_rows(g);
      g.st.swing_fraction = 1;
      return;
    }
    if (read_swing(g)) return;
  }
}

void choose_swing(GolfGame& g) { read_swing(g); }
