// The keys of the whole disk: `sports-disk --help` lists them and the
// manual page's KEYS section is made from them when the disk is built, so
// the two always say the same; F1 in a window lists the running program's
// section of the same table.
#pragma once

#include <string>
#include <vector>

#include "cli/keys.h"
#include "disk/runner.h"

namespace disk {

using cli::KeyLine;
using cli::KeySection;

// The sections of the table's programs, in its order, then the window's own keys.
std::vector<KeySection> disk_keys(const disk::DiskTable& table);

// For --help: a heading line each, the keys in a column, wrapped within 79
// columns.
std::string keys_as_text(const disk::DiskTable& table);
// For the manual page: a .SS each, a tagged paragraph for each line.
std::string keys_as_roff(const disk::DiskTable& table);

}  // namespace disk
