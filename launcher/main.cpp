// The launcher: the show, then the menu; the exit code is the row chosen.
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/backend/open_display.h"
#include "launcher/launcher_run.h"

int main(int argc, char** argv) {
  // Deviation: The launcher names its display
  const char* display_note = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--display-note") == 0 && i + 1 < argc) {
      display_note = argv[++i];
    } else {
      std::fprintf(stderr, "launcher: unknown option %s\n", argv[i]);
      return 0;
    }
  }
  // The batch file runs us from the data folder.
  const std::string dir = ".";
  std::string error;
  const auto files = load_launcher_files(dir, error);
  if (!files) {
    std::fprintf(stderr, "launcher: %s\n", error.c_str());
    return 0;
  }
  std::string why_not, shown_in;
  std::unique_ptr<Display> display = open_display(why_not, shown_in);
  if (!display) {
    std::fprintf(stderr, "launcher: %s\n", why_not.c_str());
    return 0;
  }
  // For the batch file: the games it starts next use the same kind of display.
  if (display_note != nullptr) {
    if (std::FILE* note = std::fopen(display_note, "w")) {
      std::fprintf(note, "%s\n", shown_in.c_str());
      std::fclose(note);
    }
  }
  return run_launcher(*display, *files, dir);
}
