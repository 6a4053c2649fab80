// The keys every window of the disk keeps for itself, never passed to the
// program: one list for the window's F1 summary, the command's --help and
// the manual page.
#pragma once

#include <array>

namespace platform {

struct WindowKeyHelp {
  const char* key;
  const char* what;
};

inline constexpr std::array<WindowKeyHelp, 3> kWindowKeys = {{
    {"Alt+Enter", "full screen and back"},
    {"F12", "the picture sharp to the window's size (fit) or in whole multiples (integer)"},
    {"F1", "a summary of these keys over the program, until the next key"},
}};

}  // namespace platform
