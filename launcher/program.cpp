/*
 * Takes the menu from a command line to an exit status: options are checked, the data folder
 * found, its pictures decoded, a host opened, and the chosen row returned. launcher_main runs
 * these steps in that order and hands the open host and decoded data to run_launcher_program,
 * which can also be called by code that already holds both. Loading and opening report failure
 * through an empty result and a message, which launcher_main prints.
 */
#include "launcher/program.h"

#include <cstdio>
#include <cstdlib>

#include "cli/command_line.h"
#include "console/backend/session_line.h"
#include "launcher/backend/host_display.h"
#include "platform/host/open_host.h"

using namespace platform;

namespace launcher {

namespace {

const cli::Program kProgram = {
    "launcher", "[--data DIR] [--menu] [--window | --terminal] [--scale fit|integer]",
    "The sports disk's menu: the logo, the starbursts, then five rows to choose\n"
    "from with Up, Down and Enter. The exit status is the row chosen (1 to 5),\n"
    "0 when the menu was closed or its files are missing.\n"
    "Its files are read from --data DIR, else from $SPORTS_DISK_DATA, else from\n"
    "the current folder when it holds them all, else from the installed data folder.",
    {{"--data", "DIR", "read the menu's pictures and dissolve order from DIR"},
     {"--menu", "", "start at the menu, as the show ends, without the show"},
     {"--window", "", "show the menu in a window (needs a desktop)"},
     {"--terminal", "", "draw the menu in the terminal it was started from"},
     {"--scale", "MODE", kScaleOptionHelp}}};

}  // namespace

DataPlaces launcher_data_places(const std::optional<std::string>& option, const char* from_here) {
  const char* env = std::getenv("SPORTS_DISK_DATA");
  // getenv gives null for an unset variable, so unset and empty both arrive here as an empty
  // string.
  return DataPlaces{option, env ? env : "", ".", installed_data_folder(from_here)};
}

std::optional<LauncherData> load_launcher_data(const DataPlaces& places, std::string& error) {
  const auto found = find_data_folder(places, error);
  if (!found) return std::nullopt;
  auto pictures = load_launcher_pictures(*found, error);
  if (!pictures) return std::nullopt;
  // The folder travels with the pictures because run_launcher is given both.
  return LauncherData{*found, std::move(*pictures)};
}

const cli::KeySection* launcher_keys() { return cli::keys_of("launcher"); }

int run_launcher_program(Host& host, const LauncherData& data, MenuStart start) {
  const cli::KeySection* keys = launcher_keys();
  // Without a launcher section in the key table, the host gets an empty one instead of a null
  // dereference.
  host.set_program("launcher", keys != nullptr ? *keys : KeySection{});
  // The display ends with this call, while the host stays open for its owner.
  std::unique_ptr<Display> display = borrow_host_display(host);
  return run_launcher(*display, data.pictures, data.dir, start == MenuStart::menu);
}

int launcher_main(int argc, const char* const* argv, const char* from_here, const char* called_as,
                  const std::string& remembered_scale) {
  // A copy, since the shared description is const and the name varies by caller.
  cli::Program program = kProgram;
  program.name = called_as;
  cli::Parsed options;
  // Declared before the host, which receives its address, so it outlives it.
  journal::SessionJournal journal;
  // Tests whether a status came back, not its value: a status of 0 ends the program too.
  if (auto status = console::read_session_line(program, argc, argv, options, journal)) return *status;
  if (options.has("--window") && options.has("--terminal"))
    return cli::usage_error(program, "--window and --terminal cannot both be given");
  const std::string scale = options.has("--scale") ? options.values["--scale"] : remembered_scale;
  if (!scale.empty() && !is_window_scale(scale))
    return cli::usage_error(program, "--scale takes fit or integer, not " + options.values["--scale"]);
  std::optional<std::string> option;
  if (options.has("--data")) option = options.values["--data"];
  std::string error;
  // Decoded before any display opens: a bad picture's message comes first.
  const auto data = load_launcher_data(launcher_data_places(option, from_here), error);
  if (!data) {
    std::fprintf(stderr, "%s: %s\n", called_as, error.c_str());
    // 1 to 5 would read as a chosen row.
    return 0;
  }
  // At most one of the two options can be present by now, so the order of these tests doesn't
  // matter.
  DisplayChoice choice = DisplayChoice::automatic;
  if (options.has("--window")) choice = DisplayChoice::window;
  if (options.has("--terminal")) choice = DisplayChoice::terminal;
  std::string why_not;
  std::unique_ptr<Host> host = open_host(choice, FirstScreen::graphics, called_as, why_not, false, scale, false, &journal);
  if (!host) {
    std::fprintf(stderr, "%s: %s\n", called_as, why_not.c_str());
    return 0;
  }
  // Held in a variable so that the host can close before the status is returned.
  const int row = run_launcher_program(*host, *data, options.has("--menu") ? MenuStart::menu : MenuStart::show);
  // Deviation: The window closes at the end
  // Back to text: the player's desktop (or the shell's screen) gets its
  // screen back.
  host.reset();
  return row;
}

}  // namespace launcher
