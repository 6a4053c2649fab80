// The putting green: a strip on row 23 with the cup in column 40, the ball on
// row 22 one column per foot, putt factors typed by the player until the ball drops.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "golf/golf.h"
#include "golf/golf_text.h"

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace golf {

namespace {

// Deviation: The slow machine's pace, named
// The PC took about this long for one pass of the roll loop, which is what
// made the ball visibly roll; we pace each pass to it.
constexpr int64_t kRollPassUs = 20000;

constexpr float kCupColumn = 40;
constexpr char kBall = 2;

// Deviation: Putting stays on the screen
// Columns may be fractional; they are rounded to the nearest whole column,
// halves away from zero, and kept on the screen. A ball column below 1 can come
// out of the roll after a fractional putt from the right; it is drawn in column 1.
int screen_column(float column) {
  float c = std::round(column);
  if (c < 1) return 1;
  if (c > kScreenCols) return kScreenCols;
  return static_cast<int>(c);
}

void put_at(GolfGame& g, int row, float column, const std::string& text) {
  g.con.locate(row, screen_column(column));
  g.con.write_text(text);
}

// The leading number of the factor text: digits with at most one point.
float factor_value(const std::string& text) {
  std::string number;
  bool point = false;
  for (char c : text) {
    if (c == '.') {
      if (point) break;
      point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    number += c;
  }
  if (number.find_first_of("0123456789") == std::string::npos) return 0;
  float value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) return HUGE_VALF;  // refused as above 10
  return value;
}

// The factor prompt, then keys until the space bar or Enter.
void read_putt_factor(GolfGame& g) {
  golf_state& s = g.st;
  put_at(g, 8, 22, " Enter A Putt Factor Between .5 and 10  ");
  g.con.end_line();
  g.con.locate(10, 40);
  s.swing_digits.clear();
  for (;;) {
    const std::string key = wait_key(g);
    if (key == " " || key == "\r") {
      s.putt_factor = factor_value(s.swing_digits);
      return;
    }
    if (is_left_or_backspace(key)) {
      if (s.swing_digits.empty()) continue;
      erase_last_echo(g);
      s.swing_digits.pop_back();
      continue;
    }
    if (key.size() != 1) continue;
    char c = key[0];
    if (!(c == '.' || (c >= '0' && c <= '9'))) continue;
    g.con.locate(10);
    g.con.write_text(key);
    s.swing_digits += key;
  }
}

void show_putt_texts(GolfGame& g) {
  golf_state& s = g.st;
  g.con.set_colours(0, 7);
  g.con.locate(1, 21);
  g.con.write_text(" You're On The Green");
  g.con.write_number(s.new_distance);
  write_line(g, "Feet From The Pin ");
  put_at(g, 25, 26, "Strike <F10> To Leave This Game");
  number_line(g, 3, 38, " Par", s.par);
  number_line(g, 5, 36, " Strokes", s.strokes);
  g.con.set_colours(15, 0);
  put_at(g, 9, 28, " Strike Space Bar To Putt ");
  g.con.end_line();
}

// A factor in range, the putt counted, the new distance.
// Returns true when the ball drops without rolling (the putt limits).
bool strike_putt(GolfGame& g) {
  golf_state& s = g.st;
  for (;;) {
    read_putt_factor(g);
    put_at(g, 10, 30, std::string(30, ' '));
    put_at(g, 5, 43, std::string(7, ' '));
    g.con.end_line();
    if (s.putt_factor >= 0 && s.putt_factor <= 10) break;
  }
  s.putts += 1;
  if (s.putts > 6 || s.strokes - 1 > 0.75f * s.handicap + 2) {
    s.new_distance = 0;
    s.target_column = kCupColumn;
    return true;
  }
  const float r = g.con.random().next();
  s.new_distance = distance_after_putt(s.new_distance, r, s.putt_factor, s.weakness == 5);
  return false;
}

// Where the putt sends the ball.
void aim_ball(GolfGame& g) {
  golf_state& s = g.st;
  if (s.new_distance < -40 || s.new_distance > 40) s.new_distance = 40;
  if (s.new_distance < -1.4f) {
    if (s.putt_direction == -1) {
      s.target_column = 2.0f * s.new_distance + s.target_column;
    } else {
      s.target_column = kCupColumn - s.new_distance;
    }
  } else if (s.new_distance > 1.4f) {
    // Short of the cup: a ball putted from the right stays on the right.
    if (s.putt_direction == -1) {
      s.target_column = kCupColumn + s.new_distance;
    } else {
      s.target_column = kCupColumn - s.new_distance;
    }
  } else {
    s.new_distance = 0;
    s.target_column = kCupColumn;
  }
}

void roll_ball(GolfGame& g) {
  golf_state& s = g.st;
  float step = s.putt_direction;
  float last = s.target_column - 1;
  for (float i = s.ball_column; step > 0 ? i <= last : i >= last; i += step) {
    if (step > 0) {
      put_at(g, 22, i - 1, " ");
      put_at(g, 22, i, " ");
      put_at(g, 22, i + 1, std::string(1, kBall));
    } else {
      put_at(g, 22, i, " ");
      put_at(g, 22, i - 1, std::string(1, kBall));
    }
    g.con.pause_us(kRollPassUs);
  }
}

// Count the stroke, roll the ball, draw the flag.
void place_ball(GolfGame& g) {
  golf_state& s = g.st;
  s.strokes += 1;
  if (s.ball_column < 2) s.ball_column = 2;
  if (s.target_column > 79) s.target_column = 77;
  s.new_distance = std::floor(s.new_distance + 0.4f);
  put_at(g, 22, s.ball_column - 1, "   ");
  if (s.target_column < 2) s.target_column = 3;
  g.con.set_colours(31);
  roll_ball(g);
  g.con.set_colours(7);
  if (s.new_distance < 0) {
    s.putt_direction = -s.putt_direction;
    s.new_distance = -s.new_distance;
  }
  if (s.new_distance == 0) {
    put_at(g, 22, 1, std::string(39, ' '));
    put_at(g, 22, 41, std::string(39, ' '));
    put_at(g, 23, kCupColumn, std::string(1, kBall));
  }
  s.ball_column = s.target_column;
  s.new_distance = std::floor(s.new_distance);
  g.con.set_colours(12);
  put_at(g, 22, kCupColumn, "\xca");
  for (int row = 21; row >= 19; --row) put_at(g, row, kCupColumn, "\xba");
  put_at(g, 18, kCupColumn, "\xcc\xf0\xf0\xf0\xf0");
  put_at(g, 17, kCupColumn, "\xc9\xf0\xf0\xf0\xf0");
  g.con.set_colours(7);
}

}  // namespace

float distance_after_putt(float feet, float draw, float factor, bool poor_putter) {
  if (poor_putter) return feet - (draw + 4.0f) * factor + 1.0f;
  return feet - (2.0f * draw + 4.0f) * factor + 1.5f;
}

void play_green(GolfGame& g) {
  golf_state& s = g.st;
  s.putt_direction = 1;
  s.ball_column = 2;
  g.con.clear_screen();
  g.con.set_colours(2, 0);
  put_at(g, 23, 1, std::string(78, '\xb0'));
  g.con.set_colours(3);
  put_at(g, 23, kCupColumn, " ");
  g.con.poll_key();  // a key pressed during the shot is dropped
  // The approach shot is placed like a putt, with no new distance worked out.
  aim_ball(g);
  place_ball(g);
  while (s.new_distance != 0) {
    g.con.poll_key();
    show_putt_texts(g);
    if (!strike_putt(g)) aim_ball(g);
    place_ball(g);
  }
}

}  // namespace golf
