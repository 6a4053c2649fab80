// sports-disk: the whole disk in one process and one display. The menu,
// then the program of the chosen row, then the menu again until Leave; or,
// given a program's name, only that program.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "console/backend/host_terminal.h"
#include "console/backend/session_line.h"
#include "console/backend/text_program.h"
#include "disk/keys.h"
#include "disk/message.h"
#include "disk/programs.h"
#include "disk/runner.h"
#include "disk/settings.h"
#include "platform/host/open_host.h"
#include "platform/journal/session.h"
#include "platform/printable.h"

using namespace platform;
using namespace console;
using namespace launcher;
using namespace disk;

namespace {

const char* const kFromHere = SPORTS_DISK_DATA_FROM_COMMAND;

cli::Program disk_info(const DiskTable& table) {
  return {
      "sports-disk",
      "[--show always|first] [--window | --terminal] [--scale fit|integer] [--data DIR]\n" + program_names(table) +
          " [OPTION...]",
      "The sports disk: its menu, then the program of the row chosen, then the menu\n"
      "again, until Leave is chosen, all in one window or one terminal. Given a\n"
      "program's name, starts only that program, with the options that follow\n"
      "(sports-disk golf --help lists them). The menu's Sound On / Off is remembered\n"
      "in ${XDG_CONFIG_HOME:-~/.config}/sports-disk/settings, where show=always\n"
      "plays the whole show every time the menu comes back, as --show always does.",
      {{"--show", "WHEN", "the whole show always, or the first time only (first, the default)"},
       {"--window", "", "play in one window (needs a desktop)"},
       {"--terminal", "", "play in the terminal it was started from"},
       {"--scale", "MODE", kScaleOptionHelp},
       {"--data", "DIR", "read the menu's pictures and dissolve order from DIR"}},
      1};
}

// Three seconds, in the microseconds that wait_for_input takes.
constexpr int64_t kMessageUs = 3'000'000;

// A message on the PC's text screen, for a moment or until a key.
TextProgram message_program(const std::string& text) {
  TextProgram program;
  program.info = {"sports-disk", "", "", {}};
  program.break_mode = BreakMode::end_program;
  program.body = [text](TextConsole& console, const cli::Parsed&) {
    show_message(console, text);
    console.wait_for_input(kMessageUs);
    console.poll_key();
  };
  return program;
}

// Deviation: One disk, one display
int run_disk(const DiskTable& table, const cli::Program& info, const cli::Parsed& options, DiskSettings settings,
             const journal::SessionJournal& journal) {
  if (options.has("--show")) {
    const auto show = parse_show(options.values.at("--show"));
    if (!show) return cli::usage_error(info, "--show takes always or first, not " + options.values.at("--show"));
    settings.show = *show;
  }
  if (options.has("--window") && options.has("--terminal"))
    return cli::usage_error(info, "--window and --terminal cannot both be given");
  // Deviation: The scale choice is remembered
  std::string scale = settings.scale;
  if (options.has("--scale")) {
    scale = options.values.at("--scale");
    if (!is_window_scale(scale)) return cli::usage_error(info, "--scale takes fit or integer, not " + scale);
  }
  std::optional<std::string> data_option;
  if (options.has("--data")) data_option = options.values.at("--data");
  std::string error;
  const auto data = load_launcher_data(launcher_data_places(data_option, kFromHere), error);
  // Deviation: Nothing to show ends the disk with 1
  // The launcher's 0 there is its own: the row its callers read.
  if (!data) {
    std::fprintf(stderr, "sports-disk: %s\n", error.c_str());
    return 1;
  }
  DisplayChoice choice = DisplayChoice::automatic;
  if (options.has("--window")) choice = DisplayChoice::window;
  if (options.has("--terminal")) choice = DisplayChoice::terminal;
  console::SilentSpeaker silent;
  std::string why_not;
  std::unique_ptr<Host> host =
      open_host(choice, menu_of(table)->first_screen, "sports-disk", why_not, true, scale, true, &journal);
  if (!host) {
    std::fprintf(stderr, "sports-disk: %s\n", why_not.c_str());
    return 1;
  }
  // The host's clock: a journal's, where the round is recorded or replayed.
  HostClock clock(*host);
  HostSpeaker speaker(host->speaker());
  DiskSession session(*host, clock, speaker, silent, *data);
  DiskSay say = [](DiskMachine& machine, const std::string& text) {
    return run_text_on_disk(static_cast<DiskSession&>(machine), "sports-disk", message_program(text), false);
  };
  DiskRound round{settings, settings_path(), ""};
  // A replay's Sound row is kept in the replay's own settings, never in the
  // player's file.
  if (journal.replay) round.store = &host->settings();
  const int status = run_disk_round(table, session, say, round);
  // The scale in force (given with --scale, or chosen with F12 in the
  // window) is kept for the next time; a file that cannot be written only
  // means it is not.
  if (!journal.replay && scale_name(host->scale()) != round.settings.scale) {
    round.settings.scale = scale_name(host->scale());
    std::string why_not;
    save_settings(round.settings_file, round.settings, why_not);
  }
  host.reset();
  std::fputs(round.last_words.c_str(), stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const DiskSettings settings = read_settings(settings_path());
  const DiskTable& table = disk_programs(kFromHere);
  // A program by name: the rest of the line is its own.
  if (auto status = run_program_by_name(table, argc, argv, settings)) return *status;
  const cli::Program info = disk_info(table);
  cli::Parsed options;
  journal::SessionJournal journal;
  if (auto status = console::read_session_line(info, "", argc, argv, options, journal, keys_as_text(table)))
    return *status;
  if (journal.replay && journal.program != info.name) {
    // The journal of one program: that program replays it, as
    // "sports-disk golf --replay FILE" would.
    if (program_named(table, journal.program) == nullptr) {
      std::fprintf(stderr, "sports-disk: %s: a journal of %s, which is not on the disk\n",
                   options.values["--replay"].c_str(), printable_name(journal.program).c_str());
      return 2;
    }
    std::vector<const char*> line{argv[0], journal.program.c_str()};
    for (int i = 1; i < argc; ++i) line.push_back(argv[i]);
    return *run_program_by_name(table, static_cast<int>(line.size()), line.data(), settings);
  }
  if (!options.words.empty())
    return cli::usage_error(info, "there is no program \"" + options.words[0] + "\" on the disk");
  // A replay plays with the settings the round started with.
  if (journal.replay)
    return run_disk(table, info, options,
                    journal.replay->header.settings ? parse_settings(*journal.replay->header.settings) : DiskSettings{},
                    journal);
  return run_disk(table, info, options, settings, journal);
}
