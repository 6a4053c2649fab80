#include "disk/keys.h"

#include <sstream>

#include "platform/window/window_keys.h"

const std::vector<KeySection>& disk_keys() {
  static const std::vector<KeySection> sections = [] {
    std::vector<KeySection> s = {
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
    KeySection window{"In a window", {}, "None of these keys reaches the program."};
    for (const WindowKeyHelp& k : kWindowKeys) window.lines.push_back({k.key, k.what});
    window.lines.push_back({"Ctrl+Pause", "the PC's Ctrl+Break, as Ctrl+C"});
    s.push_back(window);
    return s;
  }();
  return sections;
}

namespace {

constexpr size_t kWidth = 79;
constexpr size_t kKeyColumn = 22;

// The words of text after `indent`, wrapped within kWidth.
void wrap(std::string& out, size_t column, const std::string& text, size_t indent) {
  std::istringstream words(text);
  std::string word;
  bool first = true;
  while (words >> word) {
    if (!first && column + 1 + word.size() > kWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  out += '\n';
}

std::string roff_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '-' || c == '\\') out += '\\';
    out += c;
  }
  // A line may not start with a control character of roff.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string keys_as_text() {
  std::string out = "Keys:\n";
  for (const KeySection& section : disk_keys()) {
    out += section.title + "\n";
    for (const KeyLine& line : section.lines) {
      std::string start = "  " + line.keys;
      if (start.size() + 1 >= kKeyColumn) {
        out += start + "\n" + std::string(kKeyColumn, ' ');
      } else {
        out += start + std::string(kKeyColumn - start.size(), ' ');
      }
      wrap(out, kKeyColumn, line.what, kKeyColumn);
    }
    if (!section.note.empty()) {
      out += "  ";
      wrap(out, 2, section.note, 2);
    }
  }
  return out;
}

std::string keys_as_roff() {
  std::string out;
  for (const KeySection& section : disk_keys()) {
    out += ".SS " + roff_escaped(section.title) + "\n";
    for (const KeyLine& line : section.lines)
      out += ".TP\n.B " + roff_escaped(line.keys) + "\n" + roff_escaped(line.what) + "\n";
    if (!section.note.empty()) out += ".PP\n" + roff_escaped(section.note) + "\n";
  }
  return out;
}
