// The keys of a program as a table of sections: the programs' own table
// (cli/keys.h) is made of these, `--help` and the manual page list them, and
// each entry hands its section down to the display it is lent, where a
// window's F1 lists it over the picture.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct KeyLine {
  std::string keys;  // "Up, Down"
  std::string what;  // "move the pointer ..."
};

struct KeySection {
  std::string title;  // "The menu"; empty with no keys of the program's own
  std::vector<KeyLine> lines;
  std::string note;  // a closing sentence, or empty
};

}  // namespace platform
