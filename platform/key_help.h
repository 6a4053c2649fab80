// The keys of the program that runs, as its entry hands them down to the
// display it is lent: a window's F1 lists them over the picture. The table
// they come from is the programs' own (cli/keys.h); the platform only
// carries and shows a plain copy.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct KeyHelp {
  std::string key;   // "F10"
  std::string what;  // "asks whether to leave the game"
};

struct ProgramKeyHelp {
  std::string title;  // "Golf"; empty with no keys of the program's own
  std::vector<KeyHelp> keys;
  std::string note;   // a closing sentence, or empty
};

// A section of a keys table (any type with title, lines of {keys, what} and
// note) as the plain list; none for a null section.
template <class Section>
ProgramKeyHelp key_help_of(const Section* section) {
  ProgramKeyHelp help;
  if (section == nullptr) return help;
  help.title = section->title;
  for (const auto& line : section->lines) help.keys.push_back({line.keys, line.what});
  help.note = section->note;
  return help;
}

}  // namespace platform
