// Build and test step: the disk's table of programs, as the manual page's
// KEYS section, or as the names of the programs' folders for the layering
// check (a line each: NAME text|graphics, what it shows first).
//   print_keys OUT
//   print_keys --programs
#include <cstdio>
#include <cstring>
#include <string>

#include "disk/keys.h"
#include "disk/programs.h"

using namespace disk;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: print_keys OUT | --programs\n");
    return 2;
  }
  const DiskTable& table = disk_programs(nullptr);
  if (std::strcmp(argv[1], "--programs") == 0) {
    for (const DiskProgram& program : table)
      std::printf("%.*s %s\n", static_cast<int>(program.name.size()), program.name.data(),
                  program.first_screen == platform::FirstScreen::text ? "text" : "graphics");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const std::string text = keys_as_roff(table);
  std::FILE* f = std::fopen(argv[1], "w");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
