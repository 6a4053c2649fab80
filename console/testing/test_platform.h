// Test doubles for the console: a virtual clock that moves only when the
// program waits, a terminal that replays scripted key presses at virtual
// times, and a speaker that records every tone.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/text_console.h"

namespace console {

class VirtualClock : public Clock {
 public:
  int64_t now_us() override { return now_us_; }
  // Time of day = start_of_day + now_us.
  TimeOfDay time_of_day() override;
  void set_time_of_day(int hours, int minutes, int seconds, int hundredths = 0);
  void advance_us(int64_t us) { now_us_ += us; }
  void advance_to_us(int64_t t) { if (t > now_us_) now_us_ = t; }

 private:
  int64_t now_us_ = 0;
  int64_t day_start_us_ = 0;  // time of day at now_us_ == 0, in microseconds since midnight
};

class ScriptedTerminal : public Terminal {
 public:
  explicit ScriptedTerminal(VirtualClock& clock) : clock_(clock) {}

  // Queue presses arriving at virtual time at_us (or after the previous one).
  void push_key(int64_t at_us, KeyPress key);
  void push_char(int64_t at_us, char ch) { push_key(at_us, KeyPress{static_cast<uint8_t>(ch), 0}); }
  void push_text(int64_t at_us, std::string_view text);  // one press per character
  void push_extended(int64_t at_us, uint8_t scan) { push_key(at_us, KeyPress{0, scan}); }
  void push_break(int64_t at_us);
  size_t pending() const { return script_.size() - next_; }

  void show(const ScreenModel& screen) override;
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override;
  void restore(bool keep_screen) override;

  const ScreenModel& shown() const { return shown_; }
  int show_count() const { return show_count_; }
  bool restored() const { return restored_; }
  bool kept_screen() const { return kept_screen_; }
  // Once the script has run out, waiting moves the clock on by the timeout and
  // finds nothing; after idle_limit_us of virtual time with nothing left to
  // deliver it throws ScriptExhausted, so a program that waits for ever ends the test.
  struct ScriptExhausted {};
  void set_idle_limit_us(int64_t us) { idle_limit_us_ = us; }

 private:
  struct Entry {
    int64_t at_us;
    TerminalEvent event;
  };
  VirtualClock& clock_;
  std::vector<Entry> script_;
  size_t next_ = 0;
  ScreenModel shown_;
  int show_count_ = 0;
  bool restored_ = false, kept_screen_ = false;
  int64_t idle_limit_us_ = 3600LL * 1000000;  // one virtual hour
  std::optional<int64_t> idle_since_us_;       // last delivery, or when the script ran out
};

class RecordingSpeaker : public Speaker {
 public:
  void play(const Tone& tone) override { tones.push_back(tone); }
  void stop(int64_t at_us) override { stops.push_back(at_us); }
  std::vector<Tone> tones;
  std::vector<int64_t> stops;
};

// A console on the three doubles, for tests.
struct TestConsole {
  explicit TestConsole(BreakMode mode = BreakMode::code_3)
      : terminal(clock), console(terminal, clock, speaker, mode) {}
  VirtualClock clock;
  ScriptedTerminal terminal;
  RecordingSpeaker speaker;
  TextConsole console;
};

}  // namespace console
