// The disk's round: the menu, the program of the row chosen, the menu
// again, until Leave, in one process on one display. The programs are
// reached through this table, so the round itself is tested with stand-ins.
#pragma once

#include <functional>
#include <string>

#include "disk/settings.h"

namespace disk {

// How one program's run ended.
struct ProgramOutcome {
  int status = 0;
  std::string message;   // its last words, printed once the display is given back
  bool crashed = false;  // an exception escaped it
  bool display_gone = false;  // the window was closed or the terminal hung up
};

struct DiskPrograms {
  // The menu: the whole show or at once; the row chosen 1 to 5, 0 when
  // the display was closed.
  std::function<ProgramOutcome(bool whole_show)> menu;
  // Row 1, row 2, and row 3 (the football game), with the sound on or off.
  std::function<ProgramOutcome(bool sound_on)> golf, instructions, football;
  // A message on the disk's own text screen for a moment.
  std::function<ProgramOutcome(const std::string& text)> say;
};

struct DiskRound {
  DiskSettings settings;
  std::string settings_file;  // where the sound is remembered; empty: nowhere
  std::string last_words;     // the messages to print at the end, a line each
};

// The whole round; returns the disk's exit status: 0 after Leave or a
// closed display, 1 after a program that crashed.
int run_disk_round(DiskPrograms& programs, DiskRound& round);

}  // namespace disk
