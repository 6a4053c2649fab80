// The console on a host, until the programs are lent one: the console's
// terminal and clock answered by a host, and a player that is a console
// terminal (it reads the screen and moves the virtual clock itself) as the
// host a round is played in. For the journal's tests and measurements.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "console/testing/test_platform.h"
#include "console/text_console.h"
#include "platform/host.h"
#include "tests/platform/journal/fake_host.h"

namespace journal_test {

using platform::Host;
using platform::InputEvent;
using platform::kCtrlBreak;
using platform::PcKey;
using platform::TimeOfDay;

// The console's terminal and clock on a host, as the programs will see one.
class ConsoleOnHost : public console::Terminal, public console::Clock {
 public:
  struct Ended {};
  explicit ConsoleOnHost(Host& host) : host_(host) {}
  void show(const console::ScreenModel& screen) override {
    if (shown.empty() || !(shown.back() == screen)) {
      shown.push_back(screen);
      shown_at_us.push_back(host_.now_us());
    }
  }
  void restore(bool) override {}
  std::optional<console::TerminalEvent> next_event(int64_t timeout_us) override {
    const auto event = host_.next_event(host_.now_us() + std::max<int64_t>(timeout_us, 0));
    if (!event || event->kind == InputEvent::Kind::pointer) return std::nullopt;
    if (event->kind == InputEvent::Kind::end) throw Ended{};
    if (event->key == kCtrlBreak) return console::TerminalEvent{console::TerminalEvent::Kind::break_key, {}};
    return console::TerminalEvent{console::TerminalEvent::Kind::key, {event->key.ch, event->key.scan}};
  }
  int64_t now_us() override { return host_.now_us(); }
  console::TimeOfDay time_of_day() override {
    const TimeOfDay t = host_.time_of_day();
    return {t.hours, t.minutes, t.seconds, t.hundredths};
  }
  std::vector<console::ScreenModel> shown;
  std::vector<int64_t> shown_at_us;

 private:
  Host& host_;
};

// A player that is a console terminal (it reads the screen and moves the
// virtual clock itself) as the host the round is played in.
class PlayerHost : public FakeHost {
 public:
  PlayerHost(console::Terminal& player, console::VirtualClock& clock) : player_(player), clock_(clock) {}
  std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) override {
    const int64_t timeout = deadline_us ? std::max<int64_t>(0, *deadline_us - clock_.now_us()) : 3'600'000'000;
    const auto event = player_.next_event(timeout);
    if (!event) return std::nullopt;
    const PcKey key = event->kind == console::TerminalEvent::Kind::break_key ? kCtrlBreak
                                                                               : PcKey{event->key.ch, event->key.scan};
    return InputEvent::of_key(key, clock_.now_us());
  }
  int64_t now_us() override { return clock_.now_us(); }
  TimeOfDay time_of_day() override {
    const console::TimeOfDay t = clock_.time_of_day();
    return {t.hours, t.minutes, t.seconds, t.hundredths};
  }

 private:
  console::Terminal& player_;
  console::VirtualClock& clock_;
};

}  // namespace journal_test
