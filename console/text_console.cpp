// The text console: the PC's 80 x 25 colour text screen as plain data, the key
// store and the function-key traps, the break key, tones on the console's clock,
// the time of day and the random source.
#include "console/text_console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "platform/pc_keyboard.h"

using namespace platform;

namespace console {

// ---------------------------------------------------------------- random source

float RandomSource::next() {
  state_ = (state_ * 214013u + 1744579u) & 0xFFFFFFu;
  return static_cast<float>(state_) / 16777216.0f;
}

void RandomSource::seed(uint16_t value) { state_ = (state_ & 0xFFu) | (static_cast<uint32_t>(value) << 8); }

// ---------------------------------------------------------------- set-up and end

namespace {

std::string on_off(bool on) { return on ? "on" : "off"; }

std::string optional_arg(const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); }

// "locate(, 81)": the arguments as the program gave them, a left-out one empty
// and left-out ones at the end dropped.
std::string call_text(const char* name, std::initializer_list<std::string> args) {
  std::vector<std::string> list(args);
  while (!list.empty() && list.back().empty()) list.pop_back();
  std::string text = name;
  text += '(';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += ", ";
    text += list[i];
  }
  text += ')';
  return text;
}

std::string number_arg(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

}  // namespace

TextConsole::TextConsole(Terminal& terminal, Clock& clock, Speaker& speaker, BreakMode break_mode)
    : terminal_(terminal), clock_(clock), speaker_(speaker), break_mode_(break_mode) {
  screen_.cursor_visible = false;
}

TextConsole::~TextConsole() {
  try {
    close_console();
  } catch (...) {
    // Nothing sensible is left to do with a terminal that fails while closing.
  }
}

void TextConsole::close_console() {
  if (closed_) return;
  closed_ = true;
  speaker_.stop(clock_.now_us());
  tone_end_us_ = 0;
  screen_.cursor_visible = true;
  terminal_.show(screen_);
  last_shown_ = screen_;
  shown_once_ = true;
  // The golf game changed the video mode; giving the old one back clears the screen.
  terminal_.restore(!mode_changed_);
}

void TextConsole::end_program(int status) { throw ProgramEnd{status, {}}; }

void TextConsole::illegal_function_call(const std::string& where) {
  advance_line();
  // Deviation: Where "Illegal function call" happened
  write_raw("Illegal function call");
  throw ProgramEnd{0, "Illegal function call in " + where};
}

namespace {
// How long one blocking wait for a key lasts before the wait is renewed; the
// seed only matters at the moment a key arrives, so this can be long.
constexpr int64_t kKeyWaitSliceUs = 1'000'000;
}  // namespace

void seed_from_clock(TextConsole& console) {
  const std::string t = console.time_of_day();
  const int seconds = (t[6] - '0') * 10 + (t[7] - '0');
  console.random().seed(static_cast<uint16_t>(seconds));
}

std::string wait_for_key(TextConsole& console, std::string polled, bool seeding) {
  std::string key = std::move(polled);
  while (key.empty()) {
    console.wait_for_input(kKeyWaitSliceUs);
    if (seeding) seed_from_clock(console);
    key = console.poll_key();
  }
  return key;
}

int run_console_program(TextConsole& console, const std::function<void()>& body, ConsoleEnd& end) {
  auto close_quietly = [&console] {
    try {
      console.close_console();
    } catch (...) {
    }
  };
  try {
    body();
  } catch (const ProgramEnd& program_end) {
    close_quietly();
    end.message = program_end.message;
    return program_end.status;
  } catch (const std::exception& e) {
    close_quietly();
    end.message = e.what();
    end.failed = true;
    return 1;
  } catch (...) {
    // Not ours to judge (a test's own signal, say): give the terminal back and pass it on.
    close_quietly();
    throw;
  }
  close_quietly();
  return 0;
}

int run_console_program(TextConsole& console, const std::function<void()>& body) {
  ConsoleEnd end;
  const int status = run_console_program(console, body, end);
  if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
  return status;
}

// ---------------------------------------------------------------- screen

void TextConsole::set_text_mode() {
  check_traps();
  mode_changed_ = true;
  // Setting a video mode blanks the screen and homes the cursor.
  clear_cells();
}

void TextConsole::show_key_line(bool on) {
  check_traps();
  if (on == key_line_) return;
  key_line_ = on;
  // Shown, row 25 is the line's own; hidden again, it is blanked in the current colours.
  for (int col = 1; col <= kScreenCols; ++col) screen_.at(kScreenRows, col) = Cell{' ', attr_};
  if (on && screen_.cursor_row == kScreenRows) screen_.cursor_row = kScreenRows - 1;
}

void TextConsole::clear_cells() {
  const int last_row = key_line_ ? kScreenRows - 1 : kScreenRows;
  for (int row = 1; row <= last_row; ++row)
    for (int col = 1; col <= kScreenCols; ++col) screen_.at(row, col) = Cell{' ', attr_};
  screen_.cursor_row = 1;
  screen_.cursor_col = 1;
}

void TextConsole::clear_screen() {
  check_traps();
  clear_cells();
}

void TextConsole::set_colours(std::optional<int> foreground, std::optional<int> background,
                              std::optional<int> border) {
  check_traps();
  if ((foreground && (*foreground < 0 || *foreground > 31)) ||
      (background && (*background < 0 || *background > 15)) || (border && (*border < 0 || *border > 15))) {
    illegal_function_call(
        call_text("set_colours", {optional_arg(foreground), optional_arg(background), optional_arg(border)}));
  }
  if (foreground) {
    attr_ = static_cast<uint8_t>((attr_ & 0x70) | (*foreground & 0x0F) | (*foreground >= 16 ? 0x80 : 0));
  }
  if (background) attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((*background & 0x07) << 4));
  if (border) screen_.border = *border;
}

void TextConsole::locate(std::optional<int> row, std::optional<int> col) {
  check_traps();
  const int last_row = key_line_ ? kScreenRows - 1 : kScreenRows;
  if ((row && (*row < 1 || *row > last_row)) || (col && (*col < 1 || *col > kScreenCols))) {
    illegal_function_call(call_text("locate", {optional_arg(row), optional_arg(col)}));
  }
  if (row) screen_.cursor_row = *row;
  if (col) screen_.cursor_col = *col;
}

void TextConsole::set_cursor_visible(bool on) {
  check_traps();
  screen_.cursor_visible = on;
}

void TextConsole::advance_line() {
  screen_.cursor_col = 1;
  if (screen_.cursor_row < kScreenRows - 1) {
    ++screen_.cursor_row;
    return;
  }
  // Rows 1-24 scroll; row 25 stays where it is.
  const int last = kScreenRows - 1;
  std::copy(screen_.cells.begin() + kScreenCols, screen_.cells.begin() + last * kScreenCols,
            screen_.cells.begin());
  for (int col = 1; col <= kScreenCols; ++col) screen_.at(last, col) = Cell{' ', attr_};
  screen_.cursor_row = last;
}

void TextConsole::put_char(uint8_t ch) {
  switch (ch) {
    case 7:
      start_tone(800, 4);
      return;
    case 9:
      do {
        put_char(' ');
      } while ((screen_.cursor_col - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      advance_line();
      return;
    case 12:
      clear_cells();
      return;
    case 28:
      if (++screen_.cursor_col > kScreenCols) advance_line();
      return;
    case 29:
      if (screen_.cursor_col > 1) {
        --screen_.cursor_col;
      } else if (screen_.cursor_row > 1) {
        --screen_.cursor_row;
        screen_.cursor_col = kScreenCols;
      }
      return;
    default:
      screen_.at(screen_.cursor_row, screen_.cursor_col) = Cell{ch, attr_};
      if (++screen_.cursor_col > kScreenCols) advance_line();
      return;
  }
}

void TextConsole::write_raw(std::string_view text) {
  // A string that does not fit in the rest of the row starts on the next one.
  const int room = kScreenCols - screen_.cursor_col + 1;
  if (static_cast<int>(text.size()) > room && screen_.cursor_col != 1) advance_line();
  for (char c : text) put_char(static_cast<uint8_t>(c));
}

void TextConsole::write_text(std::string_view text) {
  check_traps();
  act_on_break();
  write_raw(text);
}

void TextConsole::end_line() {
  check_traps();
  act_on_break();
  advance_line();
}

void TextConsole::tab_to(int column) {
  check_traps();
  act_on_break();
  const int target = column < 1 ? 1 : ((column - 1) % kScreenCols) + 1;
  if (screen_.cursor_col > target) advance_line();
  while (screen_.cursor_col < target) put_char(' ');
}

void TextConsole::write_spaces(int count) {
  check_traps();
  act_on_break();
  const int n = count < 1 ? 0 : count % kScreenCols;
  for (int i = 0; i < n; ++i) put_char(' ');
}

void TextConsole::write_number(float value) {
  check_traps();
  act_on_break();
  write_raw(format_number(value));
}

// ---------------------------------------------------------------- keys and traps

int TextConsole::trap_for_key(const KeyPress& key) {
  if (key.ch != 0) return 0;
  using namespace platform::pc_scan;
  const int s = key.scan;
  if (s >= f1 && s <= f10) return s - f1 + 1;
  if (s >= shift_f1 && s <= alt_f10) return (s - shift_f1) % 10 + 1;  // Shift, Ctrl, Alt + F1-F10
  switch (s) {
    case up: case ctrl_up: case alt_up: return 11;
    case left: case ctrl_left: case alt_left: return 12;
    case right: case ctrl_right: case alt_right: return 13;
    case down: case ctrl_down: case alt_down: return 14;
    default: return 0;
  }
}

void TextConsole::press_trap(int trap) {
  Trap& t = traps_[trap];
  if (t.held) {
    // Its handler is running: remembered, queued again when the handler returns.
    t.pending = true;
    return;
  }
  if (t.pending) return;
  t.pending = true;
  if (t.handler) trap_queue_.push_back(trap);
}

void TextConsole::take_event(const TerminalEvent& event) {
  if (event.kind == TerminalEvent::Kind::woken) return;  // wake() has said so
  if (event.kind == TerminalEvent::Kind::break_key) {
    break_flag_ = true;
    if (break_mode_ == BreakMode::code_3 && tone_end_us_ != 0) {
      speaker_.stop(clock_.now_us());
      tone_end_us_ = 0;
    }
    return;
  }
  const KeyPress& key = event.key;
  const int trap = trap_for_key(key);
  if (trap != 0 && traps_[trap].armed) {
    press_trap(trap);
    return;
  }
  // Deviation: Keys typed ahead are kept up to a bound
  // The PC's buffer held 15 keys; many more wait here, and a paste of
  // megabytes loses what is beyond them instead of filling the memory.
  if (keys_.size() >= kTypedAheadKeys) return;
  if (key.ch != 0) {
    keys_.push_back(std::string(1, static_cast<char>(key.ch)));
  } else {
    keys_.push_back(std::string{'\0', static_cast<char>(key.scan)});
  }
}

void TextConsole::show_if_changed() {
  if (shown_once_ && last_shown_ == screen_) return;
  terminal_.show(screen_);
  last_shown_ = screen_;
  shown_once_ = true;
}

void TextConsole::drain_events() {
  // A break waiting to be acted on ends the draining: under the too-small
  // notice the terminal would otherwise hold on to the next key before the
  // break is seen.
  while (!break_flag_) {
    auto event = terminal_.next_event(0);
    if (!event) break;
    take_event(*event);
  }
}

void TextConsole::pump(int64_t timeout_us) {
  if (timeout_us > 0) {
    show_if_changed();
    if (auto event = terminal_.next_event(timeout_us)) take_event(*event);
  }
  drain_events();
}

// A queued trap counts only where it can run: inside a handler it waits for
// the handler to return, so a key wait there must go on sleeping.
bool TextConsole::has_input() const {
  return !keys_.empty() || (!trap_queue_.empty() && !in_check_traps_) || break_flag_;
}

void TextConsole::act_on_break() {
  if (break_flag_ && break_mode_ == BreakMode::end_program) end_program(0);
}

std::string TextConsole::poll_key() {
  check_traps();  // also takes in what the terminal has ready, without waiting
  act_on_break();
  if (break_flag_ && break_mode_ == BreakMode::code_3) {
    break_flag_ = false;
    return std::string(1, '\x03');
  }
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool TextConsole::wait_for_input(int64_t timeout_us) {
  check_traps();
  drain_events();
  const int64_t deadline_us = clock_.now_us() + timeout_us;
  for (;;) {
    if (has_input()) return true;
    if (woken_.exchange(false)) return false;
    if (timeout_us < 0) {
      pump(1000000);
      continue;
    }
    const int64_t now = clock_.now_us();
    if (now >= deadline_us) return false;
    pump(deadline_us - now);
  }
}

void TextConsole::pause_us(int64_t duration_us) {
  check_traps();
  int64_t deadline_us = clock_.now_us() + duration_us;
  for (;;) {
    const int64_t now = clock_.now_us();
    if (now >= deadline_us) return;
    pump(deadline_us - now);
    if (!trap_queue_.empty() && !in_check_traps_) {
      // The pause stands for a loop of the program's own, and traps run
      // between any two of its steps: the handler runs now, and the rest of
      // the pause follows it.
      const int64_t left_us = deadline_us - clock_.now_us();
      check_traps();
      deadline_us = clock_.now_us() + std::max<int64_t>(left_us, 0);
    }
  }
}

void TextConsole::check_trap_number(int trap, const std::string& where) {
  if (trap < 1 || trap > kTrapCount) illegal_function_call(where);
}

void TextConsole::set_key_trap(int trap, TrapHandler handler) {
  check_traps();
  check_trap_number(trap, call_text("set_key_trap", {std::to_string(trap), handler ? "handler" : "none"}));
  traps_[trap].handler = std::move(handler);
}

void TextConsole::enable_key_trap(int trap, bool armed) {
  check_traps();
  check_trap_number(trap, call_text("enable_key_trap", {std::to_string(trap), on_off(armed)}));
  Trap& t = traps_[trap];
  if (!armed) {
    // A press not yet handled is forgotten.
    t.armed = t.held = t.pending = false;
    trap_queue_.erase(std::remove(trap_queue_.begin(), trap_queue_.end(), trap), trap_queue_.end());
    return;
  }
  t.armed = true;
  const bool queued = std::find(trap_queue_.begin(), trap_queue_.end(), trap) != trap_queue_.end();
  if (t.pending && !t.held && t.handler && !queued) trap_queue_.push_back(trap);
}

void TextConsole::enable_all_key_traps(bool armed) {
  for (int trap = 1; trap <= kTrapCount; ++trap) enable_key_trap(trap, armed);
}

void TextConsole::check_traps() {
  drain_events();
  // Handlers never nest: the console calls inside a running handler pass by.
  if (in_check_traps_ || trap_queue_.empty()) return;
  const int trap = trap_queue_.front();
  trap_queue_.pop_front();
  Trap& t = traps_[trap];
  t.pending = false;
  t.held = true;
  in_check_traps_ = true;
  struct Done {
    TextConsole& console;
    Trap& trap;
    int number;
    ~Done() {
      console.in_check_traps_ = false;
      const bool was_held = trap.held;
      trap.held = false;
      // A press while the handler ran is handled once more, after it.
      if (was_held && trap.armed && trap.pending && trap.handler) console.trap_queue_.push_back(number);
    }
  } done{*this, t, trap};
  TrapHandler handler = t.handler;  // the handler may replace itself
  if (handler) handler();
}

// ---------------------------------------------------------------- tones, time

void TextConsole::start_tone(int freq_hz, double duration_ticks, bool drop_while_sounding) {
  if (freq_hz < 37 || freq_hz > 32767 || !(duration_ticks >= 0 && duration_ticks < 65536)) {
    illegal_function_call(call_text("tone", {std::to_string(freq_hz), number_arg(duration_ticks)}));
  }
  if (duration_ticks == 0) {
    if (sounding_left_us() > 0) speaker_.stop(clock_.now_us());
    tone_end_us_ = 0;
    return;
  }
  // Deviation: Break while a tone waits
  auto break_ends_program = [this] {
    if (break_flag_ && break_mode_ == BreakMode::code_3) {
      advance_line();
      write_raw("*Break*");
      end_program(0);
    }
  };
  break_ends_program();
  // Deviation: A refused key does not wait for the last refusal tone
  if (drop_while_sounding && sounding_left_us() > 0) return;
  // One tone may sound ahead of the program; the next one waits for it to run out
  // and then follows it with no gap.
  const bool sounding = sounding_left_us() > 0;
  const int64_t previous_end_us = tone_end_us_;
  // The break key cuts the wait short (it silences the tone).
  for (int64_t left_us; (left_us = sounding_left_us()) > 0 && !(break_flag_ && break_mode_ == BreakMode::code_3);) {
    // A device's clock may run faster than ours: look again well before
    // what is left by ours has passed.
    pump(speaker_.time_left_us() ? std::min(left_us, kSpeakerRecheckUs) : left_us);
  }
  break_ends_program();
  const int64_t start_us = (sounding && tone_end_us_ == previous_end_us) ? previous_end_us : clock_.now_us();

  // Lengths are counted in 1/32 of a tick; from 2048 ticks on the count is full.
  int64_t n32 = duration_ticks >= 2048 ? 65535 : static_cast<int64_t>(std::floor(duration_ticks * 32 + 0.5));
  n32 = std::min<int64_t>(n32, 65535);
  const int64_t duration_us = (n32 * 2048 * 1000000 + kTimerHz / 2) / kTimerHz;
  // Deviation: A tone of no length
  if (duration_us == 0) {
    tone_end_us_ = 0;
    return;
  }
  speaker_.play(Tone{freq_hz, kTimerHz / freq_hz, start_us, duration_us});
  tone_end_us_ = start_us + duration_us;
}

// What is left of the sounding tone. While a sound device plays, its own
// clock says (one that runs faster or slower than ours would otherwise open
// gaps between tones or let them pile up), unless ours says the tone ended
// long ago: a device that stalls must not hold the program.
int64_t TextConsole::sounding_left_us() {
  if (tone_end_us_ == 0) return 0;
  const int64_t now = clock_.now_us();
  const std::optional<int64_t> device_left_us = speaker_.time_left_us();
  if (!device_left_us || now > tone_end_us_ + kStalledSpeakerUs) return std::max<int64_t>(tone_end_us_ - now, 0);
  return *device_left_us;
}

void TextConsole::tone(int freq_hz, double duration_ticks) {
  check_traps();
  start_tone(freq_hz, duration_ticks);
}

void TextConsole::refusal_tone(int freq_hz, double duration_ticks) {
  check_traps();
  start_tone(freq_hz, duration_ticks, true);
}

std::string TextConsole::time_of_day() {
  check_traps();
  TimeOfDay t = clock_.time_of_day();
  int h = t.hours, m = t.minutes, s = t.seconds;
  if (t.hundredths >= 50 && ++s == 60) {
    s = 0;
    if (++m == 60) {
      m = 0;
      if (++h == 24) h = 0;
    }
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  return text;
}

}  // namespace console
