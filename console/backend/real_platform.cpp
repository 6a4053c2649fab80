/*
 * Assembles the clock, speaker and screen a text program runs on, in the terminal or in a window.
 * start_text_program turns the command line into a DisplayChoice and hands it to
 * open_real_platform, which settles an automatic choice and makes the clock and speaker before the
 * screen. A display that cannot be opened is reported by an exception, which start_text_program
 * turns into a message and exit status 1.
 */
#include "console/backend/real_platform.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "console/backend/text_terminal.h"
#if SPORTS_HAVE_SDL
#include "console/backend/sdl_speaker.h"
#include "console/backend/window_terminal.h"
#include "platform/window/window.h"
#endif

namespace {

class SystemClock : public Clock {
 public:
  // Steady time does not jump when the system's date is changed, so differences between two
  // readings hold; a single reading is no time of day.
  int64_t now_us() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }

  TimeOfDay time_of_day() override {
    struct timespec ts {};
    // One reading supplies both the seconds and the hundredths, so they cannot straddle a tick.
    // 987654321 ns gives hundredth 98.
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

// The program as the disk's menu names it.
std::string window_title_of(const std::string& program) {
  // A name not listed is its own title; "golf" ends up as "Sports Disk - Golf".
  if (program == "golf") return "Golf";
  if (program == "instructions") return "Gridmash Instructions";
  return program;
}

}  // namespace

// Deviation: The text programs in a window
RealPlatform open_real_platform(DisplayChoice choice, const std::string& window_title) {
  const bool in_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  // Kept before choice is overwritten, because the error messages below depend on whether the user
  // asked for this display.
  const bool chosen = choice != DisplayChoice::automatic;
  // Input and output must both be terminals: with either one redirected, the automatic choice is
  // the window.
  if (!chosen) choice = in_terminal ? DisplayChoice::terminal : DisplayChoice::window;
  if (choice == DisplayChoice::terminal && !in_terminal)
    throw std::runtime_error("the text console needs a terminal");
  RealPlatform p;
  p.clock = std::make_unique<SystemClock>();
  // The sound first: whatever it prints while starting must not land on
  // the screen the terminal is about to draw.
#if SPORTS_HAVE_SDL
  p.speaker = std::make_unique<SdlSpeaker>();
#else
  p.speaker = std::make_unique<SilentSpeaker>();
#endif
  if (choice == DisplayChoice::terminal) {
    auto terminal = std::make_unique<TextTerminal>();
    // Back from Ctrl+Z: a tone that was sounding is cut where the program
    // stopped, not resumed.
    terminal->set_on_resume([speaker = p.speaker.get(), clock = p.clock.get()](int64_t stopped_us) {
      // stop() takes a moment on this clock: at 10000000 us after 3000000 us stopped, the tone is
      // cut at 7000000. The captured pointers stay good when p is moved, as the objects themselves
      // do not move.
      speaker->stop(clock->now_us() - stopped_us);
    });
    p.terminal = std::move(terminal);
    return p;
  }
#if SPORTS_HAVE_SDL
  std::string why_not;
  p.terminal = WindowTerminal::open(why_not, window_title);
  if (!p.terminal) {
    if (chosen || desktop_address_set()) throw std::runtime_error(why_not);
    throw std::runtime_error("the text console needs a terminal or a desktop: " + why_not);
  }
#else
  if (chosen) throw std::runtime_error("this build of the disk has no window: it plays in the terminal only");
  throw std::runtime_error("the text console needs a terminal");
#endif
  return p;
}

// Returns the exit status when the program should end at once, or nullopt once platform is ready.
// The options are added to a copy of program.
std::optional<int> start_text_program(cli::Program program, int argc, const char* const* argv,
                                      RealPlatform& platform) {
  // Deviation: The text programs in a window
  program.options.push_back({"--window", "", "play in a window of its own (needs a desktop)"});
  program.options.push_back({"--terminal", "", "play in the terminal it was started from"});
  program.options.push_back({"--scale", "MODE", "fill a window sharply (fit, the default) or by whole multiples only (integer)"});
  cli::Parsed options;
  if (auto status = cli::read_command_line(program, argc, argv, options)) return status;
  if (options.has("--window") && options.has("--terminal"))
    return cli::usage_error(program, "--window and --terminal cannot both be given");
  DisplayChoice choice = DisplayChoice::automatic;
  if (options.has("--window")) choice = DisplayChoice::window;
  if (options.has("--terminal")) choice = DisplayChoice::terminal;
  if (options.has("--scale")) {
    const std::string& name = options.values["--scale"];
#if SPORTS_HAVE_SDL
    const auto mode = parse_scale_mode(name);
    if (mode) set_window_scale(*mode);
    const bool known = mode.has_value();
#else
    // The value is still checked, so a misspelt mode is refused in either build.
    const bool known = name == "fit" || name == "integer";  // no window to scale
#endif
    if (!known) return cli::usage_error(program, "--scale takes fit or integer, not " + name);
  }
  try {
    // The scale is set before this opens the window. If opening throws, platform keeps what it
    // held.
    platform = open_real_platform(choice, "Sports Disk - " + window_title_of(program.name));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.what());
    return 1;
  }
  return std::nullopt;
}
