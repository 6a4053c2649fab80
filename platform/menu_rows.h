// The menu's five rows, top to bottom, as the menu picture names them: the
// picture is drawn from these names, and a host that tells the pointer's
// row in words takes them from here.
#pragma once

#include <array>
#include <string_view>

namespace platform {

inline constexpr std::array<std::string_view, 5> kMenuRowNames = {
    "Golf", "Gridmash Instructions", "Gridmash Football", "Sound On / Off", "Leave"};

}  // namespace platform
