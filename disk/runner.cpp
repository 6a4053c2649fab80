/*
 * Runs the loop of menu, chosen program and menu again through the callbacks in DiskPrograms, and
 * turns the way it ends into an exit status. Messages from every outcome gather in
 * round.last_words, which this code fills but does not print. The sound setting lives in
 * round.settings, so a flip on row 4 reaches the next program started.
 */
#include "disk/runner.h"

namespace disk {

namespace {

std::string sound_message(bool on, bool remembered, const std::string& file, const std::string& why_not) {
  std::string text = std::string("Sound is now ") + (on ? "on" : "off") + " for the games";
  if (!remembered) text += file.empty() ? " (not remembered: no home folder to keep it in)"
                                        : " (not remembered: cannot write " + file + ": " + why_not + ")";
  return text + ".";
}

}  // namespace

int run_disk_round(DiskPrograms& programs, DiskRound& round) {
  bool first = true;
  auto note = [&round](const ProgramOutcome& outcome) {
    if (!outcome.message.empty()) round.last_words += outcome.message + "\n";
  };
  for (;;) {
    // Deviation: The menu at once after a program
    const bool whole_show = first || round.settings.show == ShowWhen::always;
    first = false;
    const ProgramOutcome menu = programs.menu(whole_show);
    // Noted before the checks below, so the last words are kept even when the round ends here.
    note(menu);
    if (menu.crashed) return 1;
    // Row 5 and 0 both end the round here, so the switch sees only 1 to 4.
    if (menu.display_gone || menu.status < 1 || menu.status > 4) return 0;
    ProgramOutcome outcome;
    switch (menu.status) {
      case 1: outcome = programs.golf(round.settings.sound_on); break;
      case 2: outcome = programs.instructions(round.settings.sound_on); break;
      case 3: outcome = programs.football(round.settings.sound_on); break;
      case 4: {
        round.settings.sound_on = !round.settings.sound_on;
        // Deviation: The sound setting is remembered
        std::string why_not;
        // The flip stands for this round even when saving fails; the message then gives the
        // reason.
        const bool saved = save_settings(round.settings_file, round.settings, why_not);
        outcome = programs.say(sound_message(round.settings.sound_on, saved, round.settings_file, why_not));
        break;
      }
    }
    note(outcome);
    if (outcome.crashed) return 1;
    if (outcome.display_gone) return 0;
  }
}

}  // namespace disk
