// The launcher's show and menu.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launcher/display.h"

struct LauncherFiles {
  std::vector<uint8_t> emblem, starburst, sports;
};

// Loads the three pictures from dir; on a missing/unreadable file returns
// nullopt and sets error to a message naming the file. Called before any
// display is opened.
std::optional<LauncherFiles> load_launcher_files(const std::string& dir, std::string& error);

// The whole show and menu on a display; returns the exit code 1-5, or 0
// when the display closed.
int run_launcher(Display& display, const LauncherFiles& files, const std::string& dir);
