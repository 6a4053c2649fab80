/*
 * Holds the key help as one table and finds a program's section in it by position. The sections
 * and the names are two separate lists matched by index alone, so a section added, removed or
 * moved in one needs the same change in the other.
 */
#include "cli/keys.h"

#include <iterator>

namespace cli {

// The table is a function-local static: it is built on the first call, and the reference stays
// good until the program exits, as do the pointers keys_of hands out into it.
const std::vector<KeySection>& program_keys() {
  static const std::vector<KeySection> sections = {
    {"The menu",
     {{"Up, Down", "move the pointer (it wraps round from the first row to the last)"},
      {"Enter", "starts the row"},
      {"H, P, Ctrl+M", "capital H and P work as Up and Down, Ctrl+M as Enter, as on the PC"},
      {"the mouse",
       "a click on a row moves the pointer there; a double click, or a click on the pointer's row, "
       "starts it (in a window, and in terminals that report the mouse)"},
      {"Ctrl+C", "in a terminal: ends the menu, and the disk with it"}},
     "Keys typed during the show are kept and acted upon once the menu is there."},
    {"Golf",
     {{"letters and digits", "answer the questions"},
      {"Enter", "ends a typed entry"},
      {"Backspace, Left", "remove the last character typed"},
      {"Y, N", "answer the yes-or-no questions"},
      {"0 to 10", "on the green: the putt's factor, struck with the space bar or Enter"},
      {"F10", "from the player's profile on: asks whether to leave the game (with Shift, Ctrl or Alt too)"},
      {"Ctrl+C",
       "the PC's Ctrl+Break: at a question it types the character of code 3 into the field and the game "
       "goes on; only while a tune plays does it stop the tune, write *Break* and end the game"}},
     ""},
    {"The instructions",
     {{"any key", "shows the next page; after the last page the program ends"},
      {"Ctrl+C", "the PC's Ctrl+Break: ends the program"}},
     ""},
    {"Football",
     {{"digits, Enter",
       "answer the kind of game (1 two players, 2 against the computer, 3 the computer alone), each team's "
       "defensive level (1 to 4) and each play (1 to 9)"},
      {"a team's name", "up to 12 characters and Enter; a comma is refused as it is typed"},
      {"1, 2", "alone: the normal or the on-side kickoff"},
      {"1 to 5", "alone, against the computer: the defense for each of its plays"},
      {"any key", "goes on after the coin toss, after each quarter's statistics and at the end"},
      {"Ctrl+C", "the PC's Ctrl+Break: ends the program"}},
     ""},
  };
  return sections;
}

const KeySection* keys_of(std::string_view program) {
  // The programs by name, in the order of program_keys().
  static constexpr std::string_view kNames[] = {"launcher", "golf", "instructions", "football"};
  // The match is exact, case included: "golf" is found at index 1 and gives the second section,
  // while "Golf" gives nullptr. A name with no section at its index would read past the end of the
  // vector.
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (kNames[i] == program) return &program_keys()[i];
  return nullptr;
}

}  // namespace cli
