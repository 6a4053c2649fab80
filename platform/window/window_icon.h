// The disk's emblem as the windows' icon: kWindowIconSize pixels square,
// 0xAARRGGBB, row after row; made from the menu's logo picture when the disk
// is built (a build without libpng has none: the size is 0).
#pragma once

#include <cstdint>

namespace platform {

extern const int kWindowIconSize;
extern const uint32_t kWindowIcon[];

}  // namespace platform
