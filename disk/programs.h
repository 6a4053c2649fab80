// The disk's programs, one row each: the only place the command names them.
// `sports-disk NAME`, the menu's round, --help, the manual page's KEYS
// section, F1's list and the layering check (print_keys --programs) all
// read this table.
#pragma once

#include <memory>

#include "console/backend/text_program.h"
#include "disk/runner.h"
#include "launcher/program.h"

namespace disk {

// What the real disk lends each program of its round: the one display, the
// clock, the speaker and the menu's pictures.
struct DiskSession : DiskMachine {
  platform::Host& host;
  console::Clock& clock;
  console::Speaker& speaker;
  console::Speaker& silent;  // for the games' tones with the sound off
  const launcher::LauncherData& menu_data;

  DiskSession(platform::Host& h, console::Clock& c, console::Speaker& s, console::Speaker& q,
              const launcher::LauncherData& d)
      : host(h), clock(c), speaker(s), silent(q), menu_data(d) {}
};

// from_here: as for installed_data_folder, for the menu run alone (the
// first call's holds: the table is made once).
const DiskTable& disk_programs(const char* from_here);

// Runs a text program on the session's display, its failure as the disk's
// last words.
ProgramOutcome run_text_on_disk(DiskSession& session, const char* name, const console::TextProgram& program,
                                bool sound_on);

}  // namespace disk
