// The football instructions viewer on the real terminal.
#include <cstdio>
#include <exception>

#include "cli/command_line.h"
#include "console/backend/real_platform.h"
#include "console/text_console.h"
#include "instructions/viewer.h"

#include "console/poison.h"

namespace {

const cli::Program kProgram = {
    "instructions", "",
    "The title screen and the thirteen pages of instructions of the Gridmash\n"
    "football game, one page for each key, in an 80 x 25 terminal.",
    {}};

}  // namespace

int main(int argc, char** argv) {
  cli::Parsed options;
  if (auto status = cli::read_command_line(kProgram, argc, argv, options)) return *status;
  RealPlatform platform;
  try {
    platform = open_real_platform();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "instructions: %s\n", error.what());
    return 1;
  }
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::end_program);
  return run_console_program(console, [&] { instructions::run_instructions(console); });
}
