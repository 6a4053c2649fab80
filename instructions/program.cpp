/*
 * Describes the viewer as one TextProgram record, whose lambda hands the console to
 * run_instructions when a runner starts it.
 */
#include "instructions/program.h"

#include "instructions/viewer.h"

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace instructions {

const TextProgram& instructions_program() {
  // Built on the first call and kept until the program exits, so the returned reference stays
  // valid.
  static const TextProgram program = {
      {"instructions", "[--window | --terminal] [--scale fit|integer]",
       "The title screen and the thirteen pages of instructions of the Gridmash\n"
       "football game, one page for each key, on the PC's 80 x 25 text screen, in\n"
       "the terminal it is started from, else in a window of its own.",
       {}},
      BreakMode::end_program,
      [](TextConsole& console, const cli::Parsed&) { instructions::run_instructions(console); },
      cli::keys_of("instructions")};
  return program;
}

}  // namespace instructions
