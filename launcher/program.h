// The launcher as one entry: its files found and decoded before any display
// opens, then the show and the menu on the display a host lends it. Its
// main runs it stand-alone; the disk runs it whenever the menu is due.
#pragma once

#include <optional>
#include <string>

#include "cli/keys.h"
#include "launcher/data_folder.h"
#include "launcher/launcher_run.h"

namespace platform {
class Host;
}

namespace launcher {

struct LauncherData {
  std::string dir;
  LauncherPictures pictures;
};

// The places SPORTS_DISK_DATA, the current folder and the installed folder
// name (from_here as for installed_data_folder), and --data when given.
DataPlaces launcher_data_places(const std::optional<std::string>& option, const char* from_here = nullptr);

// Finds and decodes the files; nullopt with the message in error.
std::optional<LauncherData> load_launcher_data(const DataPlaces& places, std::string& error);

// How the menu starts: the whole show, or at once at the show's last frame.
enum class MenuStart { show, menu };

// The menu's keys in the programs' table, which it hands to the display.
const cli::KeySection* launcher_keys();

// The show (or not) and the menu on the host's display; returns the row
// chosen (1 to 5), 0 when the display was closed.
int run_launcher_program(platform::Host& host, const LauncherData& data, MenuStart start);

// The whole stand-alone program; returns its exit status. from_here: as for
// installed_data_folder, when the running program is not the launcher itself.
// called_as: the program's name in its usage and messages, as the player
// typed it ("sports-disk launcher"). remembered_scale: how a window fills
// itself where the command line says nothing (empty: the window's default).
int launcher_main(int argc, const char* const* argv, const char* from_here = nullptr,
                  const char* called_as = "launcher", const std::string& remembered_scale = "");

}  // namespace launcher
