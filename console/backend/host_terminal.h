// The console on the host a program is lent (platform/host.h): its screens
// shown by the host, its keys and the break key read from the host's one
// stream of events, what it reads told to the host; and its tones on the
// host's speaker.
#pragma once

#include <cstdint>
#include <optional>

#include "console/text_console.h"
#include "platform/host.h"

namespace console {

class HostTerminal : public Terminal {
 public:
  // Borrows the host for one program: keys typed before it are dropped,
  // and it takes keys alone.
  explicit HostTerminal(platform::Host& host);
  ~HostTerminal() override;
  HostTerminal(const HostTerminal&) = delete;
  HostTerminal& operator=(const HostTerminal&) = delete;

  void show(const ScreenModel& screen) override;
  // The end of the host's stream (the window closed, the terminal hung up,
  // the too-small notice's key) ends the program: ProgramEnd, status 0.
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override;
  void restore(bool keep_screen) override;
  void entry_wanted(Entry kind) override;
  void wake() override { host_.wake(); }

 private:
  platform::Host& host_;
  bool open_ = true;
};

// The console's clock: the host's.
class HostClock : public Clock {
 public:
  explicit HostClock(platform::Host& host) : host_(host) {}
  int64_t now_us() override { return host_.now_us(); }
  TimeOfDay time_of_day() override { return host_.time_of_day(); }

 private:
  platform::Host& host_;
};

// The console's tones on the host's speaker.
class HostSpeaker : public Speaker {
 public:
  explicit HostSpeaker(platform::Speaker& speaker) : speaker_(speaker) {}
  void play(const Tone& tone) override { speaker_.play(tone.divisor, tone.start_us, tone.duration_us); }
  // The console stops a tone at its present.
  void stop(int64_t /*at_us*/) override { speaker_.stop(); }
  std::optional<int64_t> time_left_us() override { return speaker_.time_left_us(); }

 private:
  platform::Speaker& speaker_;
};

}  // namespace console
