/*
 * Gathers the key help of the disk's programs and of the window into one list of sections, then
 * renders it as wrapped plain text or as roff source. Both renderers build the list through
 * disk_keys, so a section added there reaches both outputs.
 */
#include "disk/keys.h"

#include "platform/window/window_keys.h"
#include "platform/words.h"

namespace disk {

std::vector<KeySection> disk_keys(const disk::DiskTable& table) {
  std::vector<KeySection> s;
  // A program with no key section is skipped; the others are copied, leaving the table untouched.
  for (const disk::DiskProgram& program : table)
    if (program.keys != nullptr) s.push_back(*program.keys);
  KeySection window{"In a window", {}, "None of these keys reaches the program."};
  for (const platform::WindowKeyHelp& k : platform::kWindowKeys) window.lines.push_back({k.key, k.what});
  window.lines.push_back({"Ctrl+Pause", "the PC's Ctrl+Break, as Ctrl+C"});
  s.push_back(window);
  return s;
}

namespace {

constexpr size_t kWidth = 79;
constexpr size_t kKeyColumn = 22;

// The words of text after `indent`, wrapped within kWidth.
void wrap(std::string& out, size_t column, const std::string& text, size_t indent) {
  bool first = true;
  for (const std::string_view word : platform::words_of(text)) {
    // The 1 is the space before the word: from column 70 a word of 8 ends at 79 and stays, one of
    // 9 wraps. Words are never split, so an overlong one runs past the width.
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
    // Escaped, a hyphen prints as a plain minus and a backslash starts no roff escape.
    if (c == '-' || c == '\\') out += '\\';
    out += c;
  }
  // A line may not start with a control character of roff.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string keys_as_text(const disk::DiskTable& table) {
  std::string out = "Keys:\n";
  for (const KeySection& section : disk_keys(table)) {
    out += section.title + "\n";
    for (const KeyLine& line : section.lines) {
      std::string start = "  " + line.keys;
      // Keeps at least two blanks before the description: 18 characters of keys make start 20 and
      // fit, 19 put the description on the next line.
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

std::string keys_as_roff(const disk::DiskTable& table) {
  std::string out;
  for (const KeySection& section : disk_keys(table)) {
    out += ".SS " + roff_escaped(section.title) + "\n";
    for (const KeyLine& line : section.lines)
      out += ".TP\n.B " + roff_escaped(line.keys) + "\n" + roff_escaped(line.what) + "\n";
    if (!section.note.empty()) out += ".PP\n" + roff_escaped(section.note) + "\n";
  }
  return out;
}

}  // namespace disk
