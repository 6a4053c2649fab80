// The football program as one entry: what it is called, its options, how
// the break key acts, and its body on a console. Its main runs it
// stand-alone; the disk runs it on the display it lends.
#pragma once

#include "console/backend/text_program.h"

namespace football {

const console::TextProgram& football_program();

}  // namespace football
