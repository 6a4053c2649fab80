/*
 * Builds the table that the disk's round and its start by name both work from: the menu, then
 * three text programs. Each row carries two closures. `main` runs the program alone on the command
 * line it is given, while `run` plays it on the host, clock and speakers of the session that the
 * round passes down. Whatever `run` starts goes through run_guarded, so a standard exception
 * becomes a crashed outcome instead of unwinding through the round.
 */
#include "disk/programs.h"

#include <exception>
#include <string>

#include "football/program.h"
#include "golf/program.h"
#include "instructions/program.h"

using namespace console;
using namespace launcher;

namespace disk {

namespace {

// Deviation: A program that fails ends the disk
ProgramOutcome run_guarded(const char* name, const std::function<ProgramOutcome()>& run) {
  try {
    return run();
  } catch (const std::exception& error) {
    return ProgramOutcome{1, std::string("sports-disk: ") + name + " failed: " + error.what(), true, false};
  }
}

// A text program's row: alone, named as the player called it
// ("usage: sports-disk golf ..."); in the round, on the session's display.
DiskProgram text_row(int row, const TextProgram& (*entry)()) {
  const TextProgram& program = entry();
  DiskProgram p;
  // A view, not a copy: the string inside entry()'s program has to outlive the table, which lasts
  // as long as the process.
  p.name = program.info.name;
  p.menu_row = row;
  p.first_screen = platform::FirstScreen::text;
  p.keys = program.keys;
  p.main = [entry](int argc, const char* const* argv, const DiskSettings& settings) {
    // A program by name fills its window as the disk last did; its own
    // --scale wins.
    TextProgram called = entry();
    // Changed on the copy, so the table's own name stays the bare one that program_named compares
    // with.
    called.info.name = "sports-disk " + called.info.name;
    return run_text_program(called, argc, argv, settings.sound_on, settings.scale);
  };
  p.run = [entry](DiskMachine& machine, const RoundStep& step) {
    const TextProgram& program = entry();
    // The cast is unchecked: whoever runs a row of this table must pass a DiskSession as the
    // machine.
    return run_text_on_disk(static_cast<DiskSession&>(machine), program.info.name.c_str(), program, step.sound_on);
  };
  return p;
}

}  // namespace

ProgramOutcome run_text_on_disk(DiskSession& session, const char* name, const TextProgram& program, bool sound_on) {
  return run_guarded(name, [&] {
    TextMachine machine{session.host, session.clock, sound_on ? session.speaker : session.silent};
    ConsoleEnd end;
    const int status = run_text_program(program, machine, end);
    ProgramOutcome outcome{status, end.message, end.failed, session.host.gone()};
    // A failure reported through `end` gets the same wording as a thrown one in run_guarded; the
    // message of an ordinary end passes unchanged.
    if (end.failed) outcome.message = std::string("sports-disk: ") + name + " failed: " + end.message;
    return outcome;
  });
}

const DiskTable& disk_programs(const char* from_here) {
  static const DiskTable table = [from_here] {
    DiskProgram menu;
    menu.name = "launcher";
    menu.menu_row = DiskProgram::kMenu;
    menu.first_screen = platform::FirstScreen::graphics;
    menu.keys = launcher_keys();
    // Only the pointer is captured, so the text behind from_here must still exist when the menu is
    // run by name.
    menu.main = [from_here](int argc, const char* const* argv, const DiskSettings& settings) {
      return launcher_main(argc, argv, from_here, "sports-disk launcher", settings.scale);
    };
    menu.run = [](DiskMachine& machine, const RoundStep& step) {
      auto& session = static_cast<DiskSession&>(machine);
      return run_guarded("the menu", [&] {
        const int row = run_launcher_program(session.host, session.menu_data,
                                             step.whole_show ? MenuStart::show : MenuStart::menu);
        // The status here is the menu row chosen, not an exit status; run_disk_round looks it up
        // in the table.
        return ProgramOutcome{row, "", false, session.host.gone()};
      });
    };
    return DiskTable{menu, text_row(1, golf::golf_program), text_row(2, instructions::instructions_program),
                     text_row(3, football::football_program)};
  }();
  return table;
}

}  // namespace disk
