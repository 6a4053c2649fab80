// Records a golf session: reads a key script (a session file whose screen
// blocks may be empty), plays it through the game on the virtual clock and
// writes the session with every screen, and the way it ended, from that run.
//
//   golf_record_session <script> [<session file>]   (standard output without one)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "tests/golf/replay/session.h"

using namespace platform;
using namespace console;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: golf_record_session <key script> [<session file to write>]\n";
    return 2;
  }
  try {
    const golf_replay::Session session = golf_replay::load_session(argv[1], false);
    const golf_replay::Run run = golf_replay::play_session(session);
    const std::string text = golf_replay::format_session(session, run);
    if (run.keys_left > 0)
      std::cerr << "note: the run ended (" << run.ending << ") with " << run.keys_left << " key presses not taken\n";
    if (argc == 3) {
      std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } else {
      std::cout << text;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
