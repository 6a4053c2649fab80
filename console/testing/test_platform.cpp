// The console's test doubles: time moves only when the program waits.
#include "console/testing/test_platform.h"

#include <algorithm>

using namespace platform;

namespace console {

namespace {
constexpr int64_t kDayUs = 24LL * 3600 * 1000000;
}

TimeOfDay VirtualClock::time_of_day() {
  // The remainder wraps past midnight: 23:59:59 set at clock 0 reads 00:00:01 two seconds later.
  // It keeps the sign of the sum, so a negative one needs a day added.
  int64_t us = (day_start_us_ + now_us_) % kDayUs;
  if (us < 0) us += kDayUs;
  TimeOfDay t;
  t.hours = static_cast<int>(us / 3600000000LL);
  t.minutes = static_cast<int>(us / 60000000LL % 60);
  t.seconds = static_cast<int>(us / 1000000 % 60);
  t.hundredths = static_cast<int>(us / 10000 % 100);
  return t;
}

// The time of day is the given one now, and runs on with the virtual clock.
void VirtualClock::set_time_of_day(int hours, int minutes, int seconds, int hundredths) {
  const int64_t us = ((hours * 60LL + minutes) * 60 + seconds) * 1000000 + hundredths * 10000LL;
  // Set to 01:00:00 when the clock stands at 5 s, this stores 3595 s.
  day_start_us_ = us - now_us_;
}

void ScriptedTerminal::push_key(int64_t at_us, KeyPress key) {
  TerminalEvent event;
  event.kind = TerminalEvent::Kind::key;
  event.key = key;
  // Keeps the script in time order, since next_event() looks only at the first undelivered entry:
  // pushes at 500 and then 200 both arrive at 500.
  if (!script_.empty()) at_us = std::max(at_us, script_.back().at_us);
  script_.push_back(Entry{at_us, event});
}

void ScriptedTerminal::push_text(int64_t at_us, std::string_view text) {
  for (char ch : text) push_char(at_us, ch);
}

void ScriptedTerminal::push_break(int64_t at_us) {
  TerminalEvent event;
  event.kind = TerminalEvent::Kind::break_key;
  if (!script_.empty()) at_us = std::max(at_us, script_.back().at_us);
  script_.push_back(Entry{at_us, event});
}

void ScriptedTerminal::show(const ScreenModel& screen) {
  shown_ = screen;
  ++show_count_;
}

void ScriptedTerminal::restore(bool keep_screen) {
  restored_ = true;
  kept_screen_ = keep_screen;
}

std::optional<TerminalEvent> ScriptedTerminal::next_event(int64_t timeout_us) {
  if (next_ < script_.size()) {
    const Entry& entry = script_[next_];
    if (entry.at_us > clock_.now_us() && timeout_us > 0) {
      // Moves to the arrival or the end of the timeout, whichever is first. At 100 with a timeout
      // of 300, a key due at 900 leaves the clock at 400 and nothing is returned.
      clock_.advance_to_us(std::min(entry.at_us, clock_.now_us() + timeout_us));
    }
    if (entry.at_us <= clock_.now_us()) {
      ++next_;
      idle_since_us_ = clock_.now_us();
      return entry.event;
    }
    return std::nullopt;
  }
  if (timeout_us > 0) {
    if (!idle_since_us_) idle_since_us_ = clock_.now_us();
    clock_.advance_us(timeout_us);
    // Polls with a timeout of 0 never get here, so only waiting uses up the limit.
    if (clock_.now_us() - *idle_since_us_ > idle_limit_us_) throw ScriptExhausted{};
  }
  return std::nullopt;
}

}  // namespace console
