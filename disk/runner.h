// The disk's round and its programs' table: the menu, the program of the
// row chosen, the menu again, until Leave, in one process on one display;
// a program by its name alone. The programs are reached only through the
// table, so the round, the name dispatch and --help are tested with
// stand-ins, and a new program is one more row.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/keys.h"
#include "disk/settings.h"
#include "platform/host/open_host.h"

namespace disk {

// How one program's run ended.
struct ProgramOutcome {
  int status = 0;
  std::string message;   // its last words, printed once the display is given back
  bool crashed = false;  // an exception escaped it
  bool display_gone = false;  // the window was closed or the terminal hung up
};

// What the round lends a program for one run. The real disk's is the one
// display, clock and speakers of the session (disk/programs.h); a test's
// stand-ins need none of it.
struct DiskMachine {
  virtual ~DiskMachine() = default;
};

// One run within the round.
struct RoundStep {
  bool sound_on = true;     // the games' tones go to the speaker
  bool whole_show = false;  // the menu: its whole show, else at once
};

// The menu's own rows, after the programs': they start no program.
inline constexpr int kSoundRow = 4;
inline constexpr int kLeaveRow = 5;

struct DiskProgram {
  // As typed after sports-disk, and its folder of the tree.
  std::string_view name;
  // The menu's row that starts it; kMenu for the menu itself.
  int menu_row = 0;
  // What it shows first: the session is opened for the menu's.
  platform::FirstScreen first_screen = platform::FirstScreen::text;
  // Its section of the keys (title and lines): --help, the manual page,
  // and F1 in its window, as its entry hands it on.
  const cli::KeySection* keys = nullptr;
  // Alone, by its name: the rest of the command line (its own name first)
  // on a display of its own; returns the exit status.
  std::function<int(int argc, const char* const* argv, const DiskSettings& settings)> main;
  // In the round, on the display the disk lends.
  std::function<ProgramOutcome(DiskMachine& machine, const RoundStep& step)> run;

  static constexpr int kMenu = 0;
};

using DiskTable = std::vector<DiskProgram>;

// The table's menu (its row kMenu); nullptr when it has none.
const DiskProgram* menu_of(const DiskTable& table);
// The program of a name, or of a menu row; nullptr for none.
const DiskProgram* program_named(const DiskTable& table, std::string_view name);
const DiskProgram* program_of_row(const DiskTable& table, int row);

// "golf|instructions|football|launcher": the programs of the menu's rows in
// their order, then the menu.
std::string program_names(const DiskTable& table);

// sports-disk NAME ...: when argv[1] names a program, runs it alone with the
// remembered window scale (its own --scale overrides it) and returns its
// status; nullopt when it names none.
std::optional<int> run_program_by_name(const DiskTable& table, int argc, const char* const* argv,
                                       const DiskSettings& settings);

struct DiskRound {
  DiskSettings settings;
  std::string settings_file;  // where the sound is remembered; empty: nowhere
  std::string last_words;     // the messages to print at the end, a line each
  // Where the sound is remembered instead of the file (a replay's own
  // settings); nullptr: the file.
  platform::SettingsStore* store = nullptr;
};

// A message on the disk's own text screen for a moment (the Sound row's).
using DiskSay = std::function<ProgramOutcome(DiskMachine& machine, const std::string& text)>;

// The whole round; returns the disk's exit status: 0 after Leave or a
// closed display, 1 after a program that crashed.
int run_disk_round(const DiskTable& table, DiskMachine& machine, const DiskSay& say, DiskRound& round);

}  // namespace disk
