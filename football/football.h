// Gridmash, the football game: its one entry, as the stand-alone program and
// the disk's row 3 call it.
#pragma once

#include <string>

#include "console/text_console.h"
#include "football/peer.h"

namespace football {

struct FootballOptions {
  bool quick = false;  // every pause of the game skipped; every question still asked
};

// The whole game from the title screen to the final score. Returns the exit
// status: 0 at the end and on the break key.
int run_football(console::TextConsole& console, const FootballOptions& options);

// The first kind of game on two screens over a link: each side plays its
// own team. The hosting side plays the first team (left on the scoreboard)
// and sends the setup; the joining side plays the second.
enum class Seat { host, guest };

struct NetworkedEnd {
  enum class How {
    finished,      // played to the final score
    ended_here,    // this player ended it (Escape while waiting, the break key)
    ended_there,   // the other player ended it
    link_ended,    // the link ended for good
    games_differ,  // the two games' states differed after a play
    bad_peer,      // the other side sent what no game sends
  };
  How how = How::finished;
  std::string line;  // what the screen said, when the game ended early
};

// The game from the title screen to the final score or its early end,
// with the other player's side through `peer`. The options are the host's:
// a joining side takes the host's.
NetworkedEnd run_networked_game(console::TextConsole& console, Peer& peer, Seat mine, const FootballOptions& options);

}  // namespace football
