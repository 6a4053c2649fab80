// The football game, in the terminal it was started from or in its own window.
#include "console/backend/real_platform.h"
#include "football/football.h"

#include "console/poison.h"

int main(int argc, char** argv) {
  const cli::Program program = {
      "football", "[--quick] [--window | --terminal]",
      "Gridmash, the football game of the thirteen instruction pages: two players,\n"
      "a player against the computer, or the computer against itself, four\n"
      "15-minute quarters on the PC's 80 x 25 text screen, in the terminal it is\n"
      "started from, else in a window of its own. Ctrl+Break ends it at once.",
      {{"--quick", "", "skip the game's pauses; every question is still asked"}}};
  RealPlatform platform;
  cli::Parsed parsed;
  if (auto status = start_text_program(program, argc, argv, platform, &parsed)) return *status;
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::end_program);
  const football::FootballOptions options{parsed.has("--quick")};
  return run_console_program(console, [&] { football::run_football(console, options); });
}
