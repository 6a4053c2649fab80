// The menu's five rows, top to bottom, as the menu picture names them: the
// picture is drawn from these names, and a display that tells the pointer's
// row in words takes them from here.
#pragma once

#include "platform/menu_rows.h"

namespace launcher {

using platform::kMenuRowNames;

}  // namespace launcher
