#include "console/backend/real_platform.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "console/backend/text_terminal.h"
#if SPORTS_HAVE_SDL
#include "console/backend/sdl_speaker.h"
#endif

namespace {

class SystemClock : public Clock {
 public:
  int64_t now_us() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }

  TimeOfDay time_of_day() override {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local {};
    time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &local);
    TimeOfDay t;
    t.hours = local.tm_hour;
    t.minutes = local.tm_min;
    t.seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is still second 59
    t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return t;
  }
};

#if !SPORTS_HAVE_SDL
// Deviation: A build without SDL2 plays in the terminal, silent
class SilentSpeaker : public Speaker {
 public:
  void play(const Tone&) override {}
  void stop(int64_t) override {}
};
#endif

}  // namespace

RealPlatform open_real_platform() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("The text console needs a terminal");
  RealPlatform p;
  p.clock = std::make_unique<SystemClock>();
  // The sound first: whatever it prints while starting must not land on
  // the screen the terminal is about to draw.
#if SPORTS_HAVE_SDL
  p.speaker = std::make_unique<SdlSpeaker>();
#else
  p.speaker = std::make_unique<SilentSpeaker>();
#endif
  auto terminal = std::make_unique<TextTerminal>();
  // Back from Ctrl+Z: a tone that was sounding is cut where the program
  // stopped, not resumed.
  terminal->set_on_resume([speaker = p.speaker.get(), clock = p.clock.get()](int64_t stopped_us) {
    speaker->stop(clock->now_us() - stopped_us);
  });
  p.terminal = std::move(terminal);
  return p;
}
