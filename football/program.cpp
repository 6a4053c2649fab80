#include "football/program.h"

#include "football/football.h"

#include "console/poison.h"

using namespace console;

namespace football {

const TextProgram& football_program() {
  static const TextProgram program = {
      {"football", "[--quick] [--window | --terminal] [--scale fit|integer]",
       "Gridmash, the football game of the thirteen instruction pages: two players,\n"
       "a player against the computer, or the computer against itself, four\n"
       "15-minute quarters on the PC's 80 x 25 text screen, in the terminal it is\n"
       "started from, else in a window of its own. Ctrl+Break ends it at once.",
       {{"--quick", "", "skip the game's pauses; every question is still asked"}}},
      BreakMode::end_program,
      // A stand-alone run's command line may ask for --quick; the disk's
      // row 3 plays with every pause.
      [](TextConsole& console, const cli::Parsed& parsed) {
        football::FootballOptions options;
        options.quick = parsed.has("--quick");
        football::run_football(console, options);
      },
      cli::keys_of("football")};
  return program;
}

}  // namespace football
