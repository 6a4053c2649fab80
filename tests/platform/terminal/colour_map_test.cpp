// The PC colours as terminal colours.
#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct ColourCase {
  int pc;
  int xterm256;       // nearest of the fixed cube / grey ramp
  int ansi16;         // with 16 colours
  int ansi8;          // with 8 colours: base colour ...
  bool bold8;         // ... and bold for the bright half (foreground)
};

// 0xAA sits nearest the cube's 175 and 0x55 its 95; the greys fall on the ramp.
constexpr ColourCase kColours[] = {
    {0, 16, 0, 0, false},    {1, 19, 4, 4, false},    {2, 34, 2, 2, false},    {3, 37, 6, 6, false},
    {4, 124, 1, 1, false},   {5, 127, 5, 5, false},   {6, 130, 3, 3, false},   {7, 248, 7, 7, false},
    {8, 240, 8, 0, true},    {9, 63, 12, 4, true},    {10, 83, 10, 2, true},   {11, 87, 14, 6, true},
    {12, 203, 9, 1, true},   {13, 207, 13, 5, true},  {14, 227, 11, 3, true},  {15, 231, 15, 7, true},
};

TEST(ColourMap, EachPcColourOnEachKindOfTerminal) {
  for (const auto& c : kColours) {
    SCOPED_TRACE(c.pc);
    EXPECT_EQ(map_pc_colour(c.pc, 256, false).index, c.xterm256);
    EXPECT_FALSE(map_pc_colour(c.pc, 256, false).bold);
    EXPECT_EQ(map_pc_colour(c.pc, 16, false).index, c.ansi16);
    EXPECT_FALSE(map_pc_colour(c.pc, 16, false).bold);
    EXPECT_EQ(map_pc_colour(c.pc, 8, false).index, c.ansi8);
    EXPECT_EQ(map_pc_colour(c.pc, 8, false).bold, c.bold8);
    // A bright border or background cannot be brightened by bold.
    EXPECT_EQ(map_pc_colour(c.pc, 8, true).index, c.ansi8);
    EXPECT_FALSE(map_pc_colour(c.pc, 8, true).bold);
    // Without colours only bold is left.
    EXPECT_EQ(map_pc_colour(c.pc, 2, false).bold, c.bold8);
  }
}

TEST(ColourMap, NearestXtermIsNeverAThemedColour) {
  for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x123456u, 0x808080u, 0xFF0000u})
    EXPECT_GE(nearest_xterm256(rgb), 16);
  EXPECT_EQ(nearest_xterm256(0xAF5F00), 130);  // exact cube colours map to themselves
  EXPECT_EQ(nearest_xterm256(0x080808), 232);
}

}  // namespace
