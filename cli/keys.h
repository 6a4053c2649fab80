// The keys of every program of the disk, in one table: `sports-disk --help`
// and the manual page list them all (disk/keys.h), and each program's entry
// hands its own section to the window it runs in, whose F1 lists it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_help.h"

namespace cli {

using platform::KeyLine;
using platform::KeySection;

// The programs' sections, in the menu's order: the menu, golf, the
// instructions, football.
const std::vector<KeySection>& program_keys();

// The section of one program, by its name as typed ("launcher", "golf",
// "instructions", "football"); nullptr for a name of none.
const KeySection* keys_of(std::string_view program);

}  // namespace cli
