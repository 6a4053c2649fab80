/*
 * Runs the disk as a loop over a table of programs. Each pass runs the menu, reads its status as a
 * row, and then either switches the sound, runs that row's program or ends. Settings and last
 * words live in the caller's DiskRound, so a change of sound reaches the next step and the
 * messages outlast the loop. The lookups hand out pointers into the table, which must stay
 * unchanged while they are in use.
 */
#include "disk/runner.h"

#include <algorithm>

namespace disk {

namespace {

std::string sound_message(bool on, bool remembered, const std::string& file, const std::string& why_not) {
  std::string text = std::string("Sound is now ") + (on ? "on" : "off") + " for the games";
  if (!remembered) text += file.empty() ? " (not remembered: no home folder to keep it in)"
                                        : " (not remembered: cannot write " + file + ": " + why_not + ")";
  return text + ".";
}

}  // namespace

const DiskProgram* menu_of(const DiskTable& table) { return program_of_row(table, DiskProgram::kMenu); }

// The first match wins, so a second row with the same name would never be reached.
const DiskProgram* program_named(const DiskTable& table, std::string_view name) {
  for (const DiskProgram& program : table)
    if (program.name == name) return &program;
  return nullptr;
}

const DiskProgram* program_of_row(const DiskTable& table, int row) {
  for (const DiskProgram& program : table)
    if (program.menu_row == row) return &program;
  return nullptr;
}

std::string program_names(const DiskTable& table) {
  std::vector<const DiskProgram*> order;
  for (const DiskProgram& program : table)
    if (program.menu_row != DiskProgram::kMenu) order.push_back(&program);
  // Pointers are sorted, which leaves the table in its own order; rows with equal numbers keep
  // their table order.
  std::stable_sort(order.begin(), order.end(),
                   [](const DiskProgram* a, const DiskProgram* b) { return a->menu_row < b->menu_row; });
  // Added after the sort because kMenu is 0 and would otherwise put the menu first.
  if (const DiskProgram* menu = menu_of(table)) order.push_back(menu);
  std::string names;
  for (const DiskProgram* program : order) {
    if (!names.empty()) names += '|';
    names += program->name;
  }
  return names;
}

std::optional<int> run_program_by_name(const DiskTable& table, int argc, const char* const* argv,
                                       const DiskSettings& settings) {
  if (argc < 2) return std::nullopt;
  const DiskProgram* program = program_named(table, argv[1]);
  // A row without `main` counts as no match, since calling an empty std::function throws.
  if (program == nullptr || !program->main) return std::nullopt;
  // Drops the disk's own name: for "sports-disk golf --scale fit", argc goes from 4 to 3 and
  // argv[0] becomes "golf".
  return program->main(argc - 1, argv + 1, settings);
}

int run_disk_round(const DiskTable& table, DiskMachine& machine, const DiskSay& say, DiskRound& round) {
  const DiskProgram* menu = menu_of(table);
  if (menu == nullptr) return 1;
  bool first = true;
  auto note = [&round](const ProgramOutcome& outcome) {
    if (!outcome.message.empty()) round.last_words += outcome.message + "\n";
  };
  for (;;) {
    // Deviation: The menu at once after a program
    const bool whole_show = first || round.settings.show == ShowWhen::always;
    first = false;
    const ProgramOutcome chosen = menu->run(machine, RoundStep{round.settings.sound_on, whole_show});
    // Noted before the tests below, so the message is kept even when this outcome ends the round.
    note(chosen);
    // Tested before display_gone: an outcome with both set returns 1, not 0.
    if (chosen.crashed) return 1;
    if (chosen.display_gone) return 0;
    ProgramOutcome outcome;
    if (chosen.status == kSoundRow) {
      // Switched before saving and not switched back if the save fails, so the new choice still
      // holds for the rest of this round.
      round.settings.sound_on = !round.settings.sound_on;
      // Deviation: The sound setting is remembered
      std::string why_not;
      const bool saved = round.store != nullptr ? round.store->save(format_settings(round.settings), why_not)
                                                : save_settings(round.settings_file, round.settings, why_not);
      outcome = say(machine, sound_message(round.settings.sound_on, saved, round.settings_file, why_not));
    } else {
      // Leave, and a row of no program, end the disk.
      const DiskProgram* program = chosen.status == kLeaveRow ? nullptr : program_of_row(table, chosen.status);
      // Status 0 would find the menu's own row; it ends the disk too, rather than running the menu
      // as a program.
      if (program == nullptr || program == menu) return 0;
      outcome = program->run(machine, RoundStep{round.settings.sound_on, false});
    }
    note(outcome);
    if (outcome.crashed) return 1;
    if (outcome.display_gone) return 0;
  }
}

}  // namespace disk
