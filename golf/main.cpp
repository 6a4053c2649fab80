// The golf program, in the terminal it was started from or in its own window.
#include "console/backend/real_platform.h"
#include "golf/golf.h"

#include "console/poison.h"

int main(int argc, char** argv) {
  const cli::Program program = {
      "golf", "[--window | --terminal] [--scale fit|integer]",
      "The sports disk's golf game: give a profile, pick one of three courses and\n"
      "play eighteen holes on the PC's 80 x 25 text screen, in the terminal it is\n"
      "started from, else in a window of its own. F10 asks whether to leave.",
      {}};
  RealPlatform platform;
  if (auto status = start_text_program(program, argc, argv, platform)) return *status;
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::code_3);
  GolfGame game(console);
  return run_console_program(console, [&game] { run_golf(game); });
}
