// The football instructions viewer, in the terminal it was started from or
// in its own window.
#include "console/backend/real_platform.h"
#include "console/text_console.h"
#include "instructions/viewer.h"

#include "console/poison.h"

int main(int argc, char** argv) {
  const cli::Program program = {
      "instructions", "[--window | --terminal] [--scale fit|integer]",
      "The title screen and the thirteen pages of instructions of the Gridmash\n"
      "football game, one page for each key, on the PC's 80 x 25 text screen, in\n"
      "the terminal it is started from, else in a window of its own.",
      {}};
  RealPlatform platform;
  if (auto status = start_text_program(program, argc, argv, platform)) return *status;
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::end_program);
  return run_console_program(console, [&] { instructions::run_instructions(console); });
}
