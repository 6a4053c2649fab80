// A host on a virtual clock for the journal's tests: scripted events at
// their times, waits that jump the clock to their deadline, the tones it
// was given, and how often it was asked to wait.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/host.h"

namespace journal_test {

struct PlayedTone {
  int divisor;
  int64_t start_us, duration_us;
  bool operator==(const PlayedTone&) const = default;
};

class FakeSpeaker : public platform::Speaker {
 public:
  void play(int divisor, int64_t start_us, int64_t duration_us) override {
    tones.push_back({divisor, start_us, duration_us});
  }
  void stop() override { ++stops; }
  std::vector<PlayedTone> tones;
  int stops = 0;
};

class FakeSettings : public platform::SettingsStore {
 public:
  std::optional<std::string> load() override { return text; }
  bool save(const std::string& saved, std::string&) override {
    text = saved;
    ++saves;
    return true;
  }
  std::optional<std::string> text;  // the settings file's; nullopt: none
  int saves = 0;
};

class FakeHost : public platform::Host {
 public:
  // Thrown by a wait with no deadline and nothing left to give: the test's
  // script has run out.
  struct Exhausted : std::runtime_error {
    Exhausted() : std::runtime_error("the fake host's events ran out") {}
  };

  int64_t clock_us = 1'000'000;
  platform::TimeOfDay tod{10, 0, 48, 0};  // at clock_us 0
  std::deque<platform::InputEvent> script;
  FakeSpeaker fake_speaker;
  FakeSettings fake_settings;
  int waits = 0;

  void push_key(int64_t at_us, uint8_t ch, uint8_t scan) {
    script.push_back(platform::InputEvent::of_key({ch, scan}, at_us));
  }

  void show_text(const platform::TextScreen&) override {}
  void show_picture(const platform::CgaPicture&) override {}
  std::optional<platform::InputEvent> next_event(std::optional<int64_t> deadline_us) override {
    ++waits;
    if (!script.empty() && (!deadline_us || script.front().time_us <= std::max(*deadline_us, clock_us))) {
      platform::InputEvent event = script.front();
      script.pop_front();
      clock_us = std::max(clock_us, event.time_us);
      return event;
    }
    if (!deadline_us) throw Exhausted();
    clock_us = std::max(clock_us, *deadline_us);
    return std::nullopt;
  }
  void drop_events() override {}
  void wake() override {}
  int64_t now_us() override { return clock_us; }
  platform::TimeOfDay time_of_day() override {
    int64_t t = ((int64_t{tod.hours} * 60 + tod.minutes) * 60 + tod.seconds) * 100 + tod.hundredths + clock_us / 10000;
    platform::TimeOfDay out;
    out.hundredths = static_cast<int>(t % 100);
    out.seconds = static_cast<int>(t / 100 % 60);
    out.minutes = static_cast<int>(t / 6000 % 60);
    out.hours = static_cast<int>(t / 360000 % 24);
    return out;
  }
  platform::Speaker& speaker() override { return fake_speaker; }
  platform::SettingsStore& settings() override { return fake_settings; }
  platform::HostScale scale() const override { return platform::HostScale::fit; }
  void set_program(const std::string&, const platform::KeySection&) override {}
  void set_input_wanted(platform::InputWanted) override {}
  void set_pointer_wanted(bool) override {}
  void set_parting_text(std::string) override {}
  bool gone() const override { return false; }
};

}  // namespace journal_test
