// Gridmash, the football game: its one entry, as the stand-alone program and
// the disk's row 3 call it.
#pragma once

#include "console/text_console.h"

namespace football {

struct FootballOptions {
  bool quick = false;  // every pause of the game skipped; every question still asked
};

// The whole game from the title screen to the final score. Returns the exit
// status: 0 at the end and on the break key.
int run_football(console::TextConsole& console, const FootballOptions& options);

}  // namespace football
