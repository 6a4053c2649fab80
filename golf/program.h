// The golf program as one entry: what it is called, how the break key acts,
// and its body on a console. Its main runs it stand-alone; the disk runs it
// on the display it lends.
#pragma once

#include "console/backend/text_program.h"

namespace golf {

const console::TextProgram& golf_program();

}  // namespace golf
