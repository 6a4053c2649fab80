// The keys of every program of the disk, in one table: `sports-disk --help`
// lists them and the manual page's KEYS section is made from them when the
// disk is built, so the two always say the same.
#pragma once

#include <string>
#include <vector>

struct KeyLine {
  std::string keys;  // "Up, Down"
  std::string what;  // "move the pointer ..."
};

struct KeySection {
  std::string title;  // "The menu"
  std::vector<KeyLine> lines;
  std::string note;  // a closing sentence, or empty
};

const std::vector<KeySection>& disk_keys();

// For --help: a heading line each, the keys in a column, wrapped within 79
// columns.
std::string keys_as_text();
// For the manual page: a .SS each, a tagged paragraph for each line.
std::string keys_as_roff();
