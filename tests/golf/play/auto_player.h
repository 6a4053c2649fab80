// A player for whole games of golf on the virtual clock: a Terminal that
// answers the game's key waits with keys chosen by reading the console's
// screen, as a person would, optionally mixed with random key presses.
//
// A key is only pressed once the screen has stood still for a moment of
// virtual time (the thinking time), so keys are chosen from what the game has
// finished drawing; random presses may also come at any other time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"
#include "golf/golf.h"

namespace golf_play {

// What the game is asking, read from the screen.
enum class Prompt {
  none,
  leave_dialog,
  play_again,
  any_key,
  instructions,
  name,
  handicap,
  weakness,
  course,
  club_first,
  club_second,
  swing,
  putt_factor,
};

struct HoleReport {
  int hole = 0;
  int strokes = 0;
  int total_par = 0;
  int total_score = 0;
  std::string message;  // row 10, the score's message
};

struct RoundSummary {
  int tally[8] = {};
  int par = 0;
  int score = 0;
};

struct AutoPlayerOptions {
  uint32_t seed = 1;
  int rounds = 1;             // answers Y to play again until this many are done
  double noise = 0;           // chance that a press is a random key instead
  double stray_noise = 0;     // chance per quiet wait of a random press at an odd moment
  int64_t keys_per_hole_cap = 5000;
};

class AutoPlayer : public console::Terminal {
 public:
  struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  AutoPlayer(console::VirtualClock& clock, AutoPlayerOptions options)
      : clock_(clock), options_(options), rng_(options.seed) {}

  void attach(const console::TextConsole& console) { console_ = &console; }
  // Lets the player also follow the game's record, to count finished holes
  // even when a key typed ahead skips a report before it is seen.
  void follow(const golf::golf_state& state) { state_ = &state; }

  // What was seen: one entry per end-of-hole report and per round summary.
  std::vector<HoleReport> reports;
  std::vector<RoundSummary> summaries;
  std::vector<HoleReport> holes_finished;  // from the record, when followed
  std::vector<int> courses_played;          // from the record, when followed
  std::vector<int> courses;       // the course chosen for each round
  int fallback_keys = 0;          // presses on a screen the player did not understand
  int answered[static_cast<int>(Prompt::putt_factor) + 1] = {};  // presses per prompt read
  int64_t keys_pressed = 0;
  int64_t max_keys_in_a_hole = 0;

  void show(const console::ScreenModel&) override {}
  void restore(bool) override {}

  std::optional<console::TerminalEvent> next_event(int64_t timeout_us) override {
    if (state_ != nullptr) observe_state();
    if (timeout_us <= 0 || console_ == nullptr) return std::nullopt;
    const console::ScreenModel& screen = console_->screen();
    const int64_t now = clock_.now_us();
    if (!same_screen(screen, last_screen_)) {
      last_screen_ = screen;
      last_change_us_ = now;
      think_us_ = 80000 + static_cast<int64_t>(uniform() * 300000);
    }
    // A random press in the middle of something (a roll, a tune, a pause).
    if (options_.stray_noise > 0 && uniform() < options_.stray_noise) {
      clock_.advance_us(std::min<int64_t>(timeout_us, 5000));
      return press(random_key());
    }
    const int64_t due_us = last_change_us_ + think_us_;
    if (due_us > now + timeout_us) {
      clock_.advance_us(timeout_us);
      return std::nullopt;
    }
    clock_.advance_to_us(due_us);
    Prompt prompt = read_prompt(screen);
    if (prompt == Prompt::none) {
      // Give the screen a few virtual seconds; then press something harmless.
      if (clock_.now_us() - last_change_us_ < 5000000) {
        clock_.advance_us(std::min<int64_t>(timeout_us, 100000));
        return std::nullopt;
      }
      ++fallback_keys;
      last_change_us_ = clock_.now_us();  // wait again before the next one
      const char* harmless = "\r 1W50";
      return press(key_of(harmless[rng_() % 6]));
    }
    // The report and the summary are read when answered, so random presses
    // stay away from them (any key would continue past an unread report).
    bool noisy = prompt != Prompt::any_key && prompt != Prompt::play_again && options_.noise > 0 &&
                 uniform() < options_.noise;
    console::KeyPress key = noisy ? random_key() : answer(prompt, screen);
    ++answered[static_cast<int>(prompt)];
    // Pressing changes nothing on the screen for a random key that is ignored:
    // think again before the next press.
    last_change_us_ = clock_.now_us();
    return press(key);
  }

  Prompt read_prompt(const console::ScreenModel& s) const {
    const int crow = s.cursor_row, ccol = s.cursor_col;
    if (starts(s, 25, 20, "Do You Wish To Leave This Game?")) return Prompt::leave_dialog;
    if (starts(s, 15, 23, " Would You Like To Play Again? <Y/N> ")) return Prompt::play_again;
    if (crow == 25 && (starts(s, 25, 29, "Strike Any Key To Continue") || starts(s, 25, 27, "Strike Any Key To Continue")))
      return Prompt::any_key;
    if (starts(s, 10, 23, "Would You Like Instructions? <Y/N>")) return Prompt::instructions;
    if (starts(s, 7, 20, "What Is Your Handicap")) return Prompt::handicap;
    if (starts(s, 5, 20, "What Is Your Name?")) return Prompt::name;
    if (starts(s, 14, 30, "Pick One:")) return Prompt::weakness;
    if (starts(s, 10, 25, " Please Pick A Course To Play ")) return Prompt::course;
    if (starts(s, 8, 22, " Enter A Putt Factor") && crow == 10) return Prompt::putt_factor;
    if (starts(s, 16, 1, "Select % Of Swing") && crow == 14) return Prompt::swing;
    if (crow == 14 && ccol == 11) return Prompt::club_second;
    if (starts(s, 14, 5, "Choose Your Club.") && crow == 17 && ccol == 1) return Prompt::club_first;
    return Prompt::none;
  }

 private:
  static console::KeyPress key_of(char ch) { return console::KeyPress{static_cast<uint8_t>(ch), 0}; }

  std::optional<console::TerminalEvent> press(console::KeyPress key) {
    ++keys_pressed;
    ++keys_this_hole_;
    if (keys_this_hole_ > max_keys_in_a_hole) max_keys_in_a_hole = keys_this_hole_;
    if (keys_this_hole_ > options_.keys_per_hole_cap) throw Stuck("a hole took more keys than the cap");
    if (clock_.now_us() > 400LL * 3600 * 1000000) throw Stuck("the game ran for 400 virtual hours");
    console::TerminalEvent event;
    event.key = key;
    return event;
  }

  double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  static bool same_screen(const console::ScreenModel& a, const console::ScreenModel& b) {
    return a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col && a.cells == b.cells;
  }

  static bool starts(const console::ScreenModel& s, int row, int col, std::string_view text) {
    if (col + static_cast<int>(text.size()) - 1 > console::kScreenCols) return false;
    return s.row_text(row, col, col + static_cast<int>(text.size()) - 1) == text;
  }

  // The first number written after `label` on the row, or -1.
  static double number_after(const console::ScreenModel& s, int row, std::string_view label) {
    std::string text = s.row_text(row);
    size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    const char* from = text.c_str() + at + label.size();
    char* end = nullptr;
    double v = std::strtod(from, &end);
    return end == from ? -1 : v;
  }

  // A press biased towards nothing in particular, but never the answers that
  // end the game (Y and N), and never the break key.
  console::KeyPress random_key() {
    int kind = pick(0, 99);
    if (kind < 55) {
      char ch;
      do ch = static_cast<char>(pick(32, 126));
      while (ch == 'Y' || ch == 'y' || ch == 'N' || ch == 'n');
      return key_of(ch);
    }
    if (kind < 70) return key_of("0123456789."[pick(0, 10)]);
    if (kind < 78) return key_of("\r\b\x1b\t"[pick(0, 3)]);
    if (kind < 80) return key_of(static_cast<char>(pick(1, 31)));
    static constexpr uint8_t kScans[] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 93, 103, 113,
                                         72, 75, 77, 80, 71, 79, 73, 81, 82, 83, 133, 134};
    return console::KeyPress{0, kScans[pick(0, static_cast<int>(std::size(kScans)) - 1)]};
  }

  console::KeyPress next_of_plan(Prompt prompt, const std::string& fresh_plan) {
    if (plan_prompt_ != prompt || plan_index_ >= plan_.size()) {
      plan_prompt_ = prompt;
      plan_ = fresh_plan;
      plan_index_ = 0;
    }
    return key_of(plan_[plan_index_++]);
  }

  std::string handicap_entry() {
    int kind = pick(0, 19);
    if (kind == 0) return "31\r";           // refused, asked again
    if (kind == 1) return "-1\r";           // refused
    if (kind == 2) return "\r";             // empty: 0
    if (kind == 3) return std::to_string(pick(0, 29)) + ".5\r";
    return std::to_string(pick(0, 30)) + "\r";
  }

  // Distance to the green in yards from the hole header or the last report.
  double yards_left(const console::ScreenModel& s) const {
    double d = number_after(s, 3, "It`s");
    if (d < 0) d = number_after(s, 3, "Distance");
    return d < 0 ? 150 : d;
  }

  // The club and swing for this distance: woods far out, irons in between,
  // the wedge close in, with some variety.
  void plan_club(const console::ScreenModel& s) {
    double yards = yards_left(s);
    bool on_tee = s.row_text(2).find("You Are At No.") != std::string::npos;
    bool in_sand = s.row_text(4).find("Off Line In Sand Trap") != std::string::npos;
    swing_plan_.clear();
    if (in_sand) {
      club_plan_ = std::string(1, "56789"[pick(0, 4)]) + "I";
      swing_plan_ = std::to_string(pick(30, 99));
      return;
    }
    if (yards > 235 && (on_tee || pick(0, 9) == 0)) {
      club_plan_ = on_tee ? "1W" : std::string(1, "234"[pick(0, 2)]) + "W";
      return;
    }
    if (yards > 235) {
      club_plan_ = std::string(1, "234"[pick(0, 2)]) + "W";
      return;
    }
    int percent;
    if (yards > 110) {
      club_plan_ = "1I";
      percent = static_cast<int>(yards / 2.3);
    } else if (pick(0, 1) == 0) {
      club_plan_ = "PW";
      percent = static_cast<int>(yards);
    } else {
      club_plan_ = "9I";
      percent = static_cast<int>(yards / 1.1);
    }
    // Two digits end the entry; 100 is typed as 10.
    percent = std::clamp(percent, 11, 100);
    swing_plan_ = percent == 100 ? "10" : std::to_string(percent);
  }

  void observe_state() {
    const float hole = state_->current_hole;
    if (hole == seen_hole_) return;
    if (seen_hole_ >= 1 && hole == seen_hole_ + 1) {
      HoleReport r;
      r.hole = static_cast<int>(seen_hole_);
      r.total_score = static_cast<int>(state_->total_score);
      r.total_par = -1;  // a key typed ahead may already have set up the next hole
      r.strokes = r.total_score - static_cast<int>(score_before_hole_);
      score_before_hole_ = state_->total_score;
      holes_finished.push_back(r);
      if (r.hole == 1) courses_played.push_back(static_cast<int>(state_->course));
      keys_this_hole_ = 0;
    } else if (hole == 1) {
      score_before_hole_ = 0;  // a new round
    }
    seen_hole_ = hole;
  }

  void note_report(const console::ScreenModel& s) {
    HoleReport r;
    r.hole = static_cast<int>(number_after(s, 1, "Your Score On Hole"));
    r.strokes = static_cast<int>(number_after(s, 1, "Was"));
    r.total_par = static_cast<int>(number_after(s, 3, "Total Par So Far Is"));
    r.total_score = static_cast<int>(number_after(s, 4, "Your Current Score Is"));
    std::string message = s.row_text(10, 15);
    while (!message.empty() && message.back() == ' ') message.pop_back();
    r.message = message;
    reports.push_back(r);
    if (state_ == nullptr) keys_this_hole_ = 0;
  }

  void note_summary(const console::ScreenModel& s) {
    RoundSummary sum;
    for (int i = 0; i < 8; ++i) {
      std::string text = s.row_text(3 + i, 30);
      sum.tally[i] = std::atoi(text.c_str());
    }
    sum.par = static_cast<int>(number_after(s, 12, "Par For This Course Is"));
    sum.score = static_cast<int>(number_after(s, 13, "Your Score Was"));
    summaries.push_back(sum);
  }

  console::KeyPress answer(Prompt prompt, const console::ScreenModel& s) {
    switch (prompt) {
      case Prompt::none:
        break;
      case Prompt::leave_dialog:
        return key_of(pick(0, 1) ? 'N' : 'n');
      case Prompt::play_again:
        note_summary(s);
        return key_of(static_cast<int>(summaries.size()) < options_.rounds ? (pick(0, 1) ? 'Y' : 'y') : 'N');
      case Prompt::any_key:
        if (starts(s, 1, 28, "Your Score On Hole")) note_report(s);
        return key_of("qz 7\r"[pick(0, 4)]);
      case Prompt::instructions:
        return key_of(pick(0, 4) == 0 ? 'Y' : 'N');
      case Prompt::name: {
        std::string name;
        int length = pick(0, 12);
        for (int i = 0; i < length; ++i) name += static_cast<char>(pick(0, 1) ? pick('a', 'z') : pick('A', 'Z'));
        return next_of_plan(prompt, name + "\r");
      }
      case Prompt::handicap:
        return next_of_plan(prompt, handicap_entry());
      case Prompt::weakness:
        return key_of(static_cast<char>('0' + pick(0, 5)));
      case Prompt::course: {
        int course = static_cast<int>(summaries.size() % 3) + 1;
        courses.push_back(course);
        return key_of(static_cast<char>('0' + course));
      }
      case Prompt::club_first:
        plan_club(s);
        return key_of(club_plan_[0]);
      case Prompt::club_second: {
        if (club_plan_.size() == 2) return key_of(club_plan_[1]);
        char first = static_cast<char>(s.at(14, 10).ch);
        return key_of(first >= '1' && first <= '4' ? 'W' : (first == 'P' || first == 'p') ? 'W' : 'I');
      }
      case Prompt::swing: {
        size_t typed = s.cursor_col >= 25 ? static_cast<size_t>(s.cursor_col - 25) : 0;
        if (swing_plan_.size() == 2 && typed < 2) return key_of(swing_plan_[typed]);
        return key_of(static_cast<char>('1' + pick(0, 8)));
      }
      case Prompt::putt_factor: {
        double feet = number_after(s, 1, "You're On The Green");
        double factor = std::clamp((feet - 1.5) / 5.0, 0.0, 10.0);
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", factor);
        return next_of_plan(prompt, std::string(text) + (pick(0, 1) ? " " : "\r"));
      }
    }
    return key_of('\r');
  }

  console::VirtualClock& clock_;
  AutoPlayerOptions options_;
  std::mt19937 rng_;
  const console::TextConsole* console_ = nullptr;
  const golf::golf_state* state_ = nullptr;
  float seen_hole_ = 0;
  float score_before_hole_ = 0;
  console::ScreenModel last_screen_;
  int64_t last_change_us_ = 0;
  int64_t think_us_ = 100000;
  int64_t keys_this_hole_ = 0;
  Prompt plan_prompt_ = Prompt::none;
  std::string plan_;
  size_t plan_index_ = 0;
  std::string club_plan_, swing_plan_;
};

// One run of the golf program on the automatic player, from start-up until
// the player says no to another round (or the program ends another way).
struct AutoGame {
  explicit AutoGame(AutoPlayerOptions options, int hours = 9, int minutes = 30, int seconds = 0)
      : player(clock, options), console(player, clock, speaker, console::BreakMode::code_3), game(console) {
    clock.set_time_of_day(hours, minutes, seconds);
    player.attach(console);
    player.follow(game.st);
  }
  console::VirtualClock clock;
  AutoPlayer player;
  console::RecordingSpeaker speaker;
  console::TextConsole console;
  golf::GolfGame game;

  // The program's end; throws AutoPlayer::Stuck when the player gives up.
  console::ProgramEnd run() {
    try {
      golf::run_golf(game);
    } catch (const console::ProgramEnd& end) {
      return end;
    }
    return console::ProgramEnd{-1, "run_golf returned"};
  }
};

}  // namespace golf_play
