// The disk's emblem as the windows' icon: kWindowIconSize pixels square,
// 0xAARRGGBB, row after row; made from the committed data/window_icon.rgba
// when the disk is built.
#pragma once

#include <cstdint>

namespace platform {

extern const int kWindowIconSize;
extern const uint32_t kWindowIcon[];

}  // namespace platform
