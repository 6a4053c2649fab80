#include "console/backend/real_platform.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "console/backend/curses_terminal.h"
#include "console/backend/sdl_speaker.h"
#include "console/backend/window_terminal.h"
#include "platform/window/window.h"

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

}  // namespace

std::optional<DisplayChoice> display_option(std::string_view arg) {
  if (arg == "--window") return DisplayChoice::window;
  if (arg == "--terminal") return DisplayChoice::terminal;
  return std::nullopt;
}

// Deviation: The text programs in a window
RealPlatform open_real_platform(DisplayChoice choice) {
  const bool in_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  const bool chosen = choice != DisplayChoice::automatic;
  if (!chosen) choice = in_terminal ? DisplayChoice::terminal : DisplayChoice::window;
  if (choice == DisplayChoice::terminal && !in_terminal)
    throw std::runtime_error("The text console needs a terminal");
  RealPlatform p;
  p.clock = std::make_unique<SystemClock>();
  // The sound first: whatever it prints while starting must not land on
  // the screen the terminal is about to draw.
  p.speaker = std::make_unique<SdlSpeaker>();
  if (choice == DisplayChoice::terminal) {
    p.terminal = std::make_unique<CursesTerminal>();
    return p;
  }
  std::string why_not;
  p.terminal = WindowTerminal::open(why_not);
  if (!p.terminal) {
    if (chosen || desktop_address_set()) throw std::runtime_error(why_not);
    throw std::runtime_error("The text console needs a terminal or a desktop: " + why_not);
  }
  return p;
}
