// The 80 x 25 colour text screen, keyboard, key traps, tones, clock and random
// source that the golf game and the instructions viewer are written against.
// The console decides everything that is on the screen; a Terminal only shows it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc_timer.h"
#include "platform/host.h"
#include "platform/pc_key.h"
#include "platform/screen_size.h"
#include "platform/text_screen.h"

namespace console {

constexpr int kScreenRows = platform::kTextRows;
constexpr int kScreenCols = platform::kTextCols;

// PC timer: a tone's length is counted in ticks of 65536 / 1193180 s.
constexpr int kTimerHz = platform::kTimerInputHz;
constexpr double kTickSeconds = 65536.0 / kTimerHz;

// One character cell and the whole screen (platform/text_screen.h).
using Cell = platform::TextCell;
using ScreenModel = platform::TextScreen;
using platform::attr_background;
using platform::attr_blink;
using platform::attr_foreground;

// A key press in PC form, as the host gives it: ch != 0 is a
// one-character key (its code; the console goes by the code alone, whatever
// the scan code); ch == 0 is an extended key identified by its scan code.
using KeyPress = platform::PcKey;

struct TerminalEvent {
  enum class Kind { key, break_key, woken };  // woken: by wake(), for another source of events
  Kind kind = Kind::key;
  KeyPress key{};
};

// The terminal the console is shown on, and where key presses come from.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Make the terminal show the model. Called before every wait; sends only what changed.
  virtual void show(const ScreenModel& screen) = 0;
  // The next key or break press, waiting up to timeout_us for one (0: only look).
  virtual std::optional<TerminalEvent> next_event(int64_t timeout_us) = 0;
  // Give the terminal back as it was found. keep_screen leaves the last screen
  // visible in the normal screen (the viewer's last page); otherwise it is cleared.
  virtual void restore(bool keep_screen) = 0;
  // What the program reads now: single keys, or a typed name or number, so
  // that a display on a device without a keyboard can offer one.
  enum class Entry { keys, text, digits };
  virtual void entry_wanted(Entry) {}
  // From any thread: a next_event waiting now (or the next one) returns a
  // woken event at once. A terminal that cannot be woken does nothing.
  virtual void wake() {}
};

using TimeOfDay = platform::TimeOfDay;

class Clock {
 public:
  virtual ~Clock() = default;
  // A steady clock for waits and tone lengths.
  virtual int64_t now_us() = 0;
  // The wall clock's time of day.
  virtual TimeOfDay time_of_day() = 0;
};

// One tone of the PC speaker: 1193180 / divisor Hz.
struct Tone {
  int freq_hz = 0;         // as requested
  int divisor = 0;         // 1193180 / freq_hz, the whole part
  int64_t start_us = 0;    // console clock time it starts
  int64_t duration_us = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Start a tone. A tone whose start_us equals the end of the previous one
  // follows it with no gap.
  virtual void play(const Tone& tone) = 0;
  // Silence from at_us on (cuts off a sounding tone).
  virtual void stop(int64_t at_us) = 0;
  // How long until the last tone given to play has run out by the speaker's
  // own clock, in microseconds; nullopt where the speaker keeps no clock of
  // its own, and the console times the tones by its clock.
  virtual std::optional<int64_t> time_left_us() { return std::nullopt; }
};

// 24-bit linear congruential generator, state 5 at program start.
class RandomSource {
 public:
  float next();
  void seed(uint16_t value);  // replaces bits 8-23, keeps bits 0-7
  uint32_t state() const { return state_; }

 private:
  uint32_t state_ = 5;
};

// Thrown to end the program (break key, "Illegal function call", the game's own end).
// run_console_program catches it, closes the console and returns the status.
struct ProgramEnd {
  int status = 0;
  std::string message;  // printed on standard error after the terminal is restored
};

// Deviation: Ctrl+C is Ctrl+Break
// How the break key (Ctrl+Break; Ctrl+C here) acts.
enum class BreakMode {
  end_program,  // instructions: the next write or key poll ends the program quietly
  code_3,       // golf: next poll_key gives "\x03"; a tone first ends with "*Break*"
};

// The console's number form: sign or blank, up to 7 significant digits, a trailing blank.
std::string format_number(float value);

// A number the player typed, once gathered into a plain form (digits, at
// most one point, an optional e and exponent), read as the C locale reads
// it whatever the player's locale is, and rounded once to the type asked for.
template <typename T>
struct PlainNumber {
  T value = 0;
  // Too large or too small for T: value is then infinite or zero.
  bool out_of_range = false;
};
PlainNumber<double> read_plain_double(const std::string& plain);
PlainNumber<float> read_plain_float(const std::string& plain);

class TextConsole {
 public:
  using TrapHandler = std::function<void()>;
  static constexpr int kTrapCount = 14;  // F1-F10, then Up, Left, Right, Down
  // How long after our clock's end of a tone a speaker's own clock may still
  // say it sounds before the console stops waiting for it.
  static constexpr int64_t kStalledSpeakerUs = 1000000;
  // How often a tone request that waits asks a speaker with a clock of its
  // own again; well inside the time the speaker schedules ahead.
  static constexpr int64_t kSpeakerRecheckUs = 8000;

  TextConsole(Terminal& terminal, Clock& clock, Speaker& speaker, BreakMode break_mode);
  ~TextConsole();
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  void set_text_mode();
  void show_key_line(bool on);
  void clear_screen();
  void set_colours(std::optional<int> foreground, std::optional<int> background = {},
                   std::optional<int> border = {});
  void locate(std::optional<int> row, std::optional<int> col = {});
  void set_cursor_visible(bool on);
  void write_text(std::string_view text);
  void end_line();
  void tab_to(int column);
  void write_spaces(int count);
  void write_number(float value);

  // The next key press as one or two characters, or "" when none is waiting.
  // Never waits: a loop that waits for a key sleeps in wait_for_input.
  std::string poll_key();
  // Blocks until a key press, a trap or the break key arrives, or timeout_us
  // passes (a negative timeout: no limit). True when something arrived. Keys
  // stay in the store for poll_key. False at once, too, after wake().
  bool wait_for_input(int64_t timeout_us);
  // From any thread (the other player's connection): the wait_for_input
  // going on now, or the next one, returns, so that the program looks at
  // a source of events of its own without polling.
  void wake() {
    woken_ = true;
    terminal_.wake();
  }
  // Sleeps for the given time with keys arriving into the store as usual. A
  // trap pressed meanwhile runs at once; the rest of the pause comes after it.
  void pause_us(int64_t duration_us);

  void set_key_trap(int trap, TrapHandler handler);
  void enable_key_trap(int trap, bool armed);
  void enable_all_key_traps(bool armed);
  void check_traps();
  // The program reads a typed name or number until Entry::keys again
  // (EntryWanted does both for a scope).
  void want_entry(Terminal::Entry kind) { terminal_.entry_wanted(kind); }

  // frequency 37-32767 Hz, duration 0 to below 65536 ticks.
  void tone(int freq_hz, double duration_ticks);
  // The same for a tone that says a key was refused: it is dropped while a
  // tone still sounds, so a program keeps up with keys refused faster than
  // the tone lasts (a paste, a held key) instead of waiting out each one.
  void refusal_tone(int freq_hz, double duration_ticks);
  std::string time_of_day();
  RandomSource& random() { return random_; }

  // End-of-program handling: the tone stops, the cursor is shown, and the
  // terminal is given back (keeping the last screen unless set_text_mode changed
  // the mode). Safe to call more than once.
  void close_console();
  // Ends the program now (throws ProgramEnd).
  [[noreturn]] void end_program(int status = 0);

  const ScreenModel& screen() const { return screen_; }
  int64_t now_us() { return clock_.now_us(); }

 private:
  struct Trap {
    TrapHandler handler;
    bool armed = false, held = false, pending = false;
  };

  [[noreturn]] void illegal_function_call(const std::string& where);
  void put_char(uint8_t ch);
  void advance_line();
  void take_event(const TerminalEvent& event);
  void pump(int64_t timeout_us);
  void act_on_break();
  static int trap_for_key(const KeyPress& key);
  void write_raw(std::string_view text);
  void clear_cells();
  void start_tone(int freq_hz, double duration_ticks, bool drop_while_sounding = false);
  int64_t sounding_left_us();
  void show_if_changed();
  void drain_events();
  bool has_input() const;
  void press_trap(int trap);
  void check_trap_number(int trap, const std::string& where);

  Terminal& terminal_;
  Clock& clock_;
  Speaker& speaker_;
  BreakMode break_mode_;
  ScreenModel screen_;
  uint8_t attr_ = 0x07;
  bool key_line_ = false;
  bool mode_changed_ = false;
  bool closed_ = false;
  bool break_flag_ = false;
  // Set before the terminal is woken: a wake the terminal gave to a look
  // for keys (which cannot tell it from nothing) is not lost.
  std::atomic<bool> woken_ = false;
  bool in_check_traps_ = false;
  bool shown_once_ = false;
  ScreenModel last_shown_;  // what the terminal was last given to show
  std::deque<std::string> keys_;  // at most kTypedAheadKeys
  static constexpr size_t kTypedAheadKeys = 256;
  std::array<Trap, kTrapCount + 1> traps_{};  // index 1-14
  std::deque<int> trap_queue_;
  int64_t tone_end_us_ = 0;  // end of the sounding tone (0: silence)
  RandomSource random_;
};

// A typed name or number read in this scope, single keys after it, however
// it is left (a trap, the break key).
class EntryWanted {
 public:
  EntryWanted(TextConsole& con, Terminal::Entry kind) : con_(con) { con_.want_entry(kind); }
  ~EntryWanted() { con_.want_entry(Terminal::Entry::keys); }
  EntryWanted(const EntryWanted&) = delete;
  EntryWanted& operator=(const EntryWanted&) = delete;

 private:
  TextConsole& con_;
};

// Seeds the console's random source with the seconds of its time of day
// (rounded to the nearest second), as the games did on every idle poll.
void seed_from_clock(TextConsole& console);

// The key `polled` when it is one, otherwise blocks until a key arrives.
// With `seeding` the random source is seeded from the clock after every
// wait: only the last seed before the key counts, so blocking and seeding
// at that moment gives the numbers of a loop that seeded on every poll.
std::string wait_for_key(TextConsole& console, std::string polled, bool seeding);

// Runs a program body on the console: catches ProgramEnd, closes the console
// and prints any message on standard error. Returns the exit status.
int run_console_program(TextConsole& console, const std::function<void()>& body);

// The same, with the message kept for the caller to print once its display
// is given back; failed when an exception other than ProgramEnd ended it.
struct ConsoleEnd {
  std::string message;
  bool failed = false;
};
int run_console_program(TextConsole& console, const std::function<void()>& body, ConsoleEnd& end);

}  // namespace console
