// A text program (golf, the instructions, the disk's own messages) on the
// real machine: the console on a borrowed display, the system clock and
// the speaker. The same entry runs it stand-alone, from its own main, or
// on the display a runner lends it, one program after another.
#pragma once

#include <functional>
#include <memory>

#include "cli/command_line.h"
#include "cli/keys.h"
#include "console/text_console.h"
#include "platform/host.h"
#include "platform/host/open_host.h"

namespace console {

// What a host lends a text program for one run.
struct TextMachine {
  platform::Host& host;
  Clock& clock;
  Speaker& speaker;
};

struct TextProgram {
  cli::Program info;  // name, usage and description; --window and --terminal are added
  BreakMode break_mode = BreakMode::end_program;
  // The program itself, given its own options (those of info): the command
  // line of a stand-alone run, none when a runner lends it a display.
  std::function<void(TextConsole&, const cli::Parsed& options)> body;
  // Its keys, from the programs' table (cli/keys.h): F1 lists them in a
  // window. None for the disk's own messages.
  const cli::KeySection* keys = nullptr;
};

// Runs the program on the machine until it ends; returns its exit status.
// The display is left as the program found it, less its picture. The
// program's last words (an error, an exception that escaped it: failed)
// are kept in `end`, to be printed once the display is given back.
int run_text_program(const TextProgram& program, TextMachine& machine, ConsoleEnd& end,
                     const cli::Parsed& options = {});

// The whole stand-alone program: its command line (--help, --version,
// --window, --terminal), its own display, clock and speaker; returns the
// status to end with (2 for a wrong line, 1 when no display can be had).
// sound_on false: the speaker stays silent. remembered_scale: how a window
// fills itself where the command line says nothing ("fit", "integer", or
// empty for the window's own default).
int run_text_program(const TextProgram& program, int argc, const char* const* argv, bool sound_on = true,
                     const std::string& remembered_scale = "");

// The wall and steady clocks of the machine.
class SystemClock : public Clock {
 public:
  int64_t now_us() override;
  TimeOfDay time_of_day() override;
};

// Takes tones and plays none: the sound turned off, or a build without it.
class SilentSpeaker : public Speaker {
 public:
  void play(const Tone&) override {}
  void stop(int64_t) override {}
};

}  // namespace console
