/*
 * Runs a text program on a display lent by a caller, or on one opened for a stand-alone run. The
 * stand-alone entry settles the command line first, so a wrong option ends the run before a
 * display opens; it then builds the host, its clock and its speaker and hands them to the other
 * entry. That one joins terminal and console around the program's body. The last words travel back
 * in ConsoleEnd, to be printed once the host is gone.
 */
#include "console/backend/text_program.h"

#include <cstdio>
#include <string>

#include "console/backend/host_terminal.h"
#include "console/backend/session_line.h"
#include "platform/steady_clock.h"
#include "platform/wall_clock.h"

using namespace platform;

namespace console {

int64_t SystemClock::now_us() { return steady_now_us(); }

TimeOfDay SystemClock::time_of_day() { return wall_time_of_day(); }

int run_text_program(const TextProgram& program, TextMachine& machine, ConsoleEnd& end,
                     const cli::Parsed& options) {
  Host& host = machine.host;
  // One host may run several programs in turn, so parting text left by an earlier one is dropped
  // here.
  host.set_parting_text({});
  host.set_program(program.info.name, program.keys != nullptr ? *program.keys : KeySection{});
  HostTerminal terminal(host);
  TextConsole console(terminal, machine.clock, machine.speaker, program.break_mode);
  // Closes the console before it returns or rethrows, so the display is already restored when the
  // locals go.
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
  journal::SessionJournal journal;
  if (auto status = read_session_line(info, argc, argv, options, journal)) return *status;
  // A replay plays with the sound as the round had it.
  if (journal.replay) sound_on = journal::sound_on_in(journal.replay->header.settings);
  // The command line wins over the remembered scale; when both are empty the check below is
  // skipped.
  const std::string scale = options.has("--scale") ? options.values["--scale"] : remembered_scale;
  if (!scale.empty() && !is_window_scale(scale))
    return cli::usage_error(info, "--scale takes fit or integer, not " + options.values["--scale"]);
  if (options.has("--window") && options.has("--terminal"))
    return cli::usage_error(info, "--window and --terminal cannot both be given");
  DisplayChoice choice = DisplayChoice::automatic;
  if (options.has("--window")) choice = DisplayChoice::window;
  if (options.has("--terminal")) choice = DisplayChoice::terminal;
  std::string why_not;
  std::unique_ptr<Host> host =
      open_host(choice, FirstScreen::text, info.name.c_str(), why_not, false, scale, sound_on, &journal);
  if (!host) {
    std::fprintf(stderr, "%s: %s\n", info.name.c_str(), why_not.c_str());
    return 1;
  }
  // The host's clock: a journal's, where the round is recorded or replayed.
  HostClock clock(*host);
  HostSpeaker speaker(host->speaker());
  TextMachine machine{*host, clock, speaker};
  ConsoleEnd end;
  const int status = run_text_program(program, machine, end, options);
  // Gives the display back before the message is printed; machine still refers to the host and
  // must not be used from here on.
  host.reset();
  if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
  return status;
}

}  // namespace console
