// A player of the football game for both teams at one keyboard, on the
// virtual clock: it reads the information lines once the screen has stood
// still a moment (a think of 0.25 to 1.5 s), and types its answer a key at
// a time, 60 to 180 ms apart: both teams' plays and defensive levels at
// random, 1 (now and then 2) for a kickoff, any key where one is asked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "console/testing/test_platform.h"
#include "football/rules.h"
#include "football/screen.h"

namespace football_play {

class FootballTypist : public console::Terminal {
 public:
  FootballTypist(console::VirtualClock& clock, uint32_t seed) : clock_(clock), rng_(seed) {}
  void attach(const console::TextConsole& console) { console_ = &console; }
  // The name it gives its own team in a game on two screens.
  void name_own_team(std::string name) { own_name_ = std::move(name); }
  void show(const console::ScreenModel&) override {}
  void restore(bool) override {}
  std::optional<console::TerminalEvent> next_event(int64_t timeout_us) override {
    if (timeout_us <= 0) return std::nullopt;
    const int64_t now = clock_.now_us();
    if (!typing_.empty()) {
      const int64_t due = last_press_us_ + pick(60'000, 180'000);
      return press_at(std::max(due, now), timeout_us);
    }
    const console::ScreenModel& screen = console_->screen();
    if (!(screen == last_screen_)) {
      last_screen_ = screen;
      last_change_us_ = now;
      think_us_ = pick(250'000, 1'500'000);
    }
    const int64_t due = last_change_us_ + think_us_;
    if (due > now + timeout_us) {
      clock_.advance_us(timeout_us);
      return std::nullopt;
    }
    typing_ = answer(screen);
    if (typing_.empty()) {
      clock_.advance_us(std::min<int64_t>(timeout_us, 100'000));
      return std::nullopt;
    }
    return press_at(std::max(due, now), timeout_us);
  }

 private:
  int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng_); }
  std::optional<console::TerminalEvent> press_at(int64_t at_us, int64_t timeout_us) {
    if (at_us > clock_.now_us() + timeout_us) {
      clock_.advance_us(timeout_us);
      return std::nullopt;
    }
    clock_.advance_to_us(at_us);
    last_press_us_ = at_us;
    const char ch = typing_.front();
    typing_.erase(0, 1);
    // Answered: a think again before answering the same screen once more.
    if (typing_.empty()) {
      last_change_us_ = at_us;
      think_us_ = pick(250'000, 1'500'000);
    }
    return console::TerminalEvent{console::TerminalEvent::Kind::key, {static_cast<uint8_t>(ch), 0}};
  }
  std::string answer(const console::ScreenModel& screen) {
    std::string line = screen.row_text(football::kFirstInfoRow, football::kInfoColumn,
                                       football::kInfoColumn + football::kInfoWidth - 1);
    line.erase(line.find_last_not_of(' ') + 1);
    bool any_key = false;
    for (int r = 1; r <= console::kScreenRows; ++r)
      if (screen.row_text(r).find("PRESS ANY KEY") != std::string::npos) any_key = true;
    if (line.ends_with("KIND OF GAME? 1 TWO PLAYERS, 2 AGAINST THE COMPUTER, 3 COMPUTER ALONE:")) return "1\r";
    if (line.ends_with("NAME OF THE FIRST TEAM?")) return "HOME\r";
    if (line.ends_with("NAME OF THE SECOND TEAM?")) return "VISITORS\r";
    if (line.ends_with("NAME OF YOUR TEAM?")) return own_name_ + "\r";
    if (line.find("DEFENSE OF ") != std::string::npos && line.ends_with("?"))
      return std::string(1, static_cast<char>('1' + pick(0, 3))) + "\r";
    if (line.ends_with("PLAY?")) return std::string(1, static_cast<char>('1' + pick(0, football::kPlayCount - 1))) + "\r";
    if (line.ends_with("ON-SIDE KICK ?")) return pick(0, 9) == 0 ? "2" : "1";
    if (line.ends_with("YOUR DEFENSE?")) return std::string(1, static_cast<char>('1' + pick(0, football::kDefenseCount - 1)));
    // The title, the coin toss, the statistics and the end.
    if (any_key || screen.row_text(football::kFirstInfoRow).find_first_not_of(' ') == std::string::npos) return "x";
    return "";
  }

  console::VirtualClock& clock_;
  std::mt19937 rng_;
  const console::TextConsole* console_ = nullptr;
  console::ScreenModel last_screen_;
  int64_t last_change_us_ = 0, think_us_ = 0, last_press_us_ = 0;
  std::string typing_;
  std::string own_name_ = "HOME";
};

}  // namespace football_play
