// The program's side of a journal's link, for the page's test under node:
//   journal_link_tool to-link     the journal text on standard input -> its link
//   journal_link_tool from-link L the journal text of link L, or the error (status 1)
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/journal/journal_link.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "to-link") == 0) {
    std::string text;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) text.append(chunk, n);
    std::fputs(platform::journal::link_of_journal(text).c_str(), stdout);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "from-link") == 0) {
    std::string error;
    const auto text = platform::journal::journal_of_link(argv[2], error);
    if (!text) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
  }
  std::fprintf(stderr, "usage: journal_link_tool to-link | from-link LINK\n");
  return 2;
}
