// The instructions viewer as one entry, for its own main and for the disk.
#pragma once

#include "console/backend/text_program.h"

namespace instructions {

const console::TextProgram& instructions_program();

}  // namespace instructions
