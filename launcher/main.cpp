// The launcher: the show, then the menu; the exit code is the row chosen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command_line.h"
#include "launcher/backend/open_display.h"
#include "launcher/data_folder.h"
#include "launcher/launcher_run.h"

namespace {

const cli::Program kProgram = {
    "launcher", "[--data DIR] [--display-note FILE] [--scale fit|integer]",
    "The sports disk's menu: the logo, the starbursts, then five rows to choose\n"
    "from with Up, Down and Enter. The exit status is the row chosen (1 to 5),\n"
    "0 when the menu was closed or its files are missing.\n"
    "Its files are read from --data DIR, else from $SPORTS_DISK_DATA, else from\n"
    "the current folder when it holds them all, else from the installed data folder.",
    {{"--data", "DIR", "read the menu's pictures and dissolve order from DIR"},
     {"--display-note", "FILE", "write \"window\" or \"terminal\" to FILE once the menu is shown"},
     {"--scale", "MODE", "fill a window sharply (fit, the default) or by whole multiples only (integer)"}}};

}  // namespace

int main(int argc, char** argv) {
  cli::Parsed options;
  if (auto status = cli::read_command_line(kProgram, argc, argv, options)) return *status;
  if (options.has("--scale") && !choose_window_scale(options.values["--scale"]))
    return cli::usage_error(kProgram, "--scale takes fit or integer, not " + options.values["--scale"]);
  DataPlaces places;
  if (options.has("--data")) places.option = options.values["--data"];
  if (const char* env = std::getenv("SPORTS_DISK_DATA")) places.environment = env;
  places.current = ".";
  places.installed = installed_data_folder();
  std::string error;
  const auto found = find_data_folder(places, error);
  if (!found) {
    std::fprintf(stderr, "launcher: %s\n", error.c_str());
    return 0;
  }
  const std::string dir = *found;
  // Decoded before any display opens: a bad picture's message comes first.
  const auto pictures = load_launcher_pictures(dir, error);
  if (!pictures) {
    std::fprintf(stderr, "launcher: %s\n", error.c_str());
    return 0;
  }
  std::string why_not, shown_in;
  std::unique_ptr<Display> display = open_display(why_not, shown_in);
  if (!display) {
    std::fprintf(stderr, "launcher: %s\n", why_not.c_str());
    return 0;
  }
  // Deviation: The launcher names its display
  // For the batch file: the games it starts next use the same kind of display.
  if (options.has("--display-note")) {
    if (std::FILE* note = std::fopen(options.values["--display-note"].c_str(), "w")) {
      std::fprintf(note, "%s\n", shown_in.c_str());
      std::fclose(note);
    }
  }
  return run_launcher(*display, *pictures, dir);
}
