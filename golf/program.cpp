/*
 * Describes the golf game to the program runner and, when run, plays it on a GolfGame built afresh
 * for the given console.
 */
#include "golf/program.h"

#include "golf/golf.h"

#include "console/poison.h"

using namespace platform;
using namespace console;

namespace golf {

const TextProgram& golf_program() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const TextProgram program = {
      {"golf", "[--window | --terminal] [--scale fit|integer]",
       "The sports disk's golf game: give a profile, pick one of three courses and\n"
       "play eighteen holes on the PC's 80 x 25 text screen, in the terminal it is\n"
       "started from, else in a window of its own. F10 asks whether to leave.",
       {}},
      BreakMode::code_3,
      [](TextConsole& console, const cli::Parsed&) {
        GolfGame game(console);
        run_golf(game);
      },
      cli::keys_of("golf")};
  return program;
}

}  // namespace golf
