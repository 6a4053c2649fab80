// The golf program on the real terminal.
#include <exception>
#include <iostream>

#include "cli/command_line.h"
#include "console/backend/real_platform.h"
#include "golf/golf.h"

#include "console/poison.h"

namespace {

const cli::Program kProgram = {
    "golf", "",
    "The sports disk's golf game: give a profile, pick one of three courses and\n"
    "play eighteen holes in an 80 x 25 terminal. F10 asks whether to leave.",
    {}};

}  // namespace

int main(int argc, char** argv) {
  cli::Parsed options;
  if (auto status = cli::read_command_line(kProgram, argc, argv, options)) return *status;
  RealPlatform platform;
  try {
    platform = open_real_platform();
  } catch (const std::exception& error) {
    std::cerr << "golf: " << error.what() << '\n';
    return 1;
  }
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::code_3);
  GolfGame game(console);
  return run_console_program(console, [&game] { run_golf(game); });
}
