// The launcher: the show, then the menu; the exit code is the row chosen.
#include <cstdio>
#include <string>

#include "launcher/backend/open_display.h"
#include "launcher/launcher_run.h"

int main() {
  // The batch file runs us from the data folder.
  const std::string dir = ".";
  std::string error;
  // Decoded before any display opens: a bad picture's message comes first.
  const auto pictures = load_launcher_pictures(dir, error);
  if (!pictures) {
    std::fprintf(stderr, "launcher: %s\n", error.c_str());
    return 0;
  }
  std::string why_not;
  std::unique_ptr<Display> display = open_display(why_not);
  if (!display) {
    std::fprintf(stderr, "launcher: %s\n", why_not.c_str());
    return 0;
  }
  return run_launcher(*display, *pictures, dir);
}
