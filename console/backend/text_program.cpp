#include "console/backend/text_program.h"
#include "console/backend/text_display.h"

#include <time.h>

#include <cstdio>
#include <string>

#include "platform/steady_clock.h"
#if SPORTS_HAVE_SDL
#include "console/backend/sound_card_speaker.h"
#include "console/backend/window_terminal.h"
#include "platform/window/window.h"
#endif

using namespace platform;

namespace console {

int64_t SystemClock::now_us() { return steady_now_us(); }

TimeOfDay SystemClock::time_of_day() {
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

std::unique_ptr<Speaker> open_speaker() {
#if SPORTS_HAVE_SDL
  return std::make_unique<SoundCardSpeaker>();
#else
  // Deviation: A build without SDL2 plays in the terminal, silent
  return std::make_unique<SilentSpeaker>();
#endif
}

int run_text_program(const TextProgram& program, TextMachine& machine, ConsoleEnd& end,
                     const cli::Parsed& options) {
  machine.display.set_parting_text({});
  machine.display.set_program_keys(program.keys);
#if SPORTS_HAVE_SDL
  if (PcWindow* window = machine.display.window()) {
    window->set_title(window_title_for(program.info.name));
    window->set_program_keys(machine.display.program_keys());
  }
#endif
  std::unique_ptr<Terminal> terminal = borrow_text_display(machine);
  if (!terminal) return 1;
  TextConsole console(*terminal, machine.clock, machine.speaker, program.break_mode);
  const int status = run_console_program(console, [&] { program.body(console, options); }, end);
  return status;
}

int run_text_program(const TextProgram& program, int argc, const char* const* argv, bool sound_on,
                     const std::string& remembered_scale) {
  cli::Program info = program.info;
  // Deviation: The text programs in a window
  info.options.push_back({"--window", "", "play in a window of its own (needs a desktop)"});
  info.options.push_back({"--terminal", "", "play in the terminal it was started from"});
  info.options.push_back({"--scale", "MODE", kScaleOptionHelp});
  cli::Parsed options;
  if (auto status = cli::read_command_line(info, argc, argv, options)) return *status;
  const std::string scale = options.has("--scale") ? options.values["--scale"] : remembered_scale;
  if (!scale.empty() && !is_window_scale(scale))
    return cli::usage_error(info, "--scale takes fit or integer, not " + options.values["--scale"]);
  if (options.has("--window") && options.has("--terminal"))
    return cli::usage_error(info, "--window and --terminal cannot both be given");
  DisplayChoice choice = DisplayChoice::automatic;
  if (options.has("--window")) choice = DisplayChoice::window;
  if (options.has("--terminal")) choice = DisplayChoice::terminal;
  SystemClock clock;
  std::unique_ptr<Speaker> speaker = sound_on ? open_speaker() : std::make_unique<SilentSpeaker>();
  std::string why_not;
  std::unique_ptr<HostDisplay> display = HostDisplay::open(choice, FirstScreen::text, info.name.c_str(), why_not, false, scale);
  if (!display) {
    std::fprintf(stderr, "%s: %s\n", info.name.c_str(), why_not.c_str());
    return 1;
  }
  TextMachine machine{*display, clock, *speaker};
  ConsoleEnd end;
  const int status = run_text_program(program, machine, end, options);
  display.reset();
  if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
  return status;
}

}  // namespace console
