// The launcher's show and menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launcher/display.h"

namespace launcher {

// The three pictures, decoded, in the screen layout.
struct LauncherPictures {
  std::vector<uint8_t> emblem, sheet, menu;
};

// Loads the three picture files from dir, then decodes them in the same
// order: logo, starburst sheet, menu. A picture with an illegal code gets
// the decoder's message on standard output, and the part decoded is kept.
// Called before any display is opened, so the message comes before the
// show. On a file that cannot be read returns nullopt and sets error to a
// message naming the file and the reason.
std::optional<LauncherPictures> load_launcher_pictures(const std::string& dir, std::string& error);

// The whole show and menu on a display; returns the exit code 1-5, or 0
// when the display closed. at_menu: the menu at once, on the show's last
// frame with the pointer on row 1, nothing of the show seen or waited for.
int run_launcher(Display& display, const LauncherPictures& pictures, const std::string& dir,
                 bool at_menu = false);

}  // namespace launcher
