// A host for the adapters' tests: its stream is a script of events (or
// wakes), its clock moves only when a wait runs out, and it keeps what it
// was told and shown.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/text_screen.h"

namespace platform::testing {

class FakeHost : public Host {
 public:
  // One step of the script: an event, or (nullopt) a wake from outside.
  std::deque<std::optional<InputEvent>> script;

  void key(uint8_t ch, uint8_t scan) { script.push_back(InputEvent::of_key(PcKey{ch, scan}, now_)); }
  void pointer(int x, int y, int presses = 1) {
    script.push_back(
        InputEvent::of_pointer(PointerEvent{PointerEvent::Kind::press, PointerEvent::Place::pixel, x, y, presses}, now_));
  }
  void end() { script.push_back(InputEvent::of_end(now_)); }
  void woken() { script.push_back(std::nullopt); }

  void show_text(const TextScreen& screen) override { texts.push_back(screen); }
  void show_picture(const CgaPicture& picture) override {
    pictures.push_back(picture.memory != nullptr ? *picture.memory : std::array<uint8_t, kCgaMemoryBytes>{});
    menu_rows.push_back(picture.menu_row);
  }
  std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) override {
    ++waits;
    if (!script.empty()) {
      std::optional<InputEvent> step = script.front();
      script.pop_front();
      return step;
    }
    // Nothing more: the wait runs out (a wait without a limit never would).
    if (!deadline_us) {
      ++endless_waits;
      return InputEvent::of_end(now_);
    }
    now_ = std::max(now_, *deadline_us);
    return std::nullopt;
  }
  void drop_events() override { ++drops; }
  void wake() override { script.push_front(std::nullopt); }
  int64_t now_us() override { return now_; }
  TimeOfDay time_of_day() override { return {}; }
  Speaker& speaker() override { return silent_; }
  SettingsStore& settings() override { return store_; }
  HostScale scale() const override { return HostScale::fit; }
  void set_program(const std::string& name, const KeySection&) override { program = name; }
  void set_input_wanted(InputWanted w) override { wanted.push_back(w); }
  void set_pointer_wanted(bool w) override { pointer_wanted.push_back(w); }
  void set_parting_text(std::string text) override { parting = std::move(text); }
  void end_text(bool keep_screen) override { ended_text.push_back(keep_screen); }
  bool gone() const override { return false; }

  std::vector<TextScreen> texts;
  std::vector<std::array<uint8_t, kCgaMemoryBytes>> pictures;
  std::vector<int> menu_rows;
  std::vector<InputWanted> wanted;
  std::vector<bool> pointer_wanted;
  std::vector<bool> ended_text;
  std::string program, parting;
  int waits = 0, endless_waits = 0, drops = 0;

 private:
  struct NoStore : SettingsStore {
    std::optional<std::string> load() override { return std::nullopt; }
    bool save(const std::string&, std::string&) override { return false; }
  };
  int64_t now_ = 1'000'000;
  SilentSpeaker silent_;
  NoStore store_;
};

}  // namespace platform::testing
