// Build step: the disk's keys as the manual page's KEYS section.
//   print_keys OUT
#include <cstdio>
#include <string>

#include "disk/keys.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: print_keys OUT\n");
    return 2;
  }
  const std::string text = disk::keys_as_roff();
  std::FILE* f = std::fopen(argv[1], "w");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
