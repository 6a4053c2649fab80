// The launcher's pictures as drawings, and its dissolve order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/canvas.h"

namespace tools {

// Where the launcher puts things (its screen places and sheet layout).
constexpr int kPointerX = 91;
constexpr int kPointerWidth = 28;
constexpr int kPointerHeight = 7;
constexpr std::array<int, 5> kMenuRowY = {38, 50, 62, 74, 86};
constexpr int kMenuTextX = 122;  // the row text starts right of the pointer's last column (118)
constexpr int kSheetPointerX = 0, kSheetPointerY = 67;
constexpr int kSheetEraserX = 28, kSheetEraserY = 67;
constexpr int kFrameWidth = 24, kFrameHeight = 22;
constexpr int kBurstCount = 4, kFramesPerBurst = 9;

struct ScreenPlace {
  int x, y;
};
// Burst b plays at kBurstPlace[b].
constexpr std::array<ScreenPlace, kBurstCount> kBurstPlace = {{{8, 11}, {224, 14}, {80, 33}, {140, 18}}};

// The menu rows, top to bottom.
extern const std::array<std::string, 5> kMenuRowText;

// Sheet position of frame k (0-8) of burst b (0-3): the frames run on
// through the three strips, 13 to a strip, 24 pixels apart.
ScreenPlace burst_frame_place(int burst, int frame);

Canvas draw_emblem();
Canvas draw_menu();
// The sheet's eraser patch is taken from the menu picture under the pointer.
Canvas draw_starburst_sheet(const Canvas& menu);

// The dissolve order: every cell offset 0-7999 once, shuffled from a fixed seed.
std::array<uint16_t, 8000> make_dissolve_order();

}  // namespace tools
