// The keys of the whole disk: `sports-disk --help` lists them and the
// manual page's KEYS section is made from them when the disk is built, so
// the two always say the same; F1 in a window lists the running program's
// section of the same table.
#pragma once

#include <string>
#include <vector>

#include "cli/keys.h"

namespace disk {

using cli::KeyLine;
using cli::KeySection;

// The programs' sections (cli::program_keys), then the window's own keys.
const std::vector<KeySection>& disk_keys();

// For --help: a heading line each, the keys in a column, wrapped within 79
// columns.
std::string keys_as_text();
// For the manual page: a .SS each, a tagged paragraph for each line.
std::string keys_as_roff();

}  // namespace disk
