/*
 * Turns a function or movement key and its modifiers into a PcKey with character 0, by arithmetic
 * or by table.
 */
#include "platform/pc_keyboard.h"

namespace platform {

namespace {

struct MovementCodes {
  uint8_t plain, ctrl, alt;
};

// Indexed by the value of PcMovement, so the rows must keep that enum's order.
constexpr MovementCodes kMovement[] = {
    {pc_scan::up, 0x8D, 0x98},        {pc_scan::down, 0x91, 0xA0},      {pc_scan::left, 0x73, 0x9B},
    {pc_scan::right, 0x74, 0x9D},     {pc_scan::home, 0x77, 0x97},      {pc_scan::end, 0x75, 0x9F},
    {pc_scan::page_up, 0x84, 0x99},   {pc_scan::page_down, 0x76, 0xA1}, {pc_scan::insert, 0x92, 0xA2},
    {pc_scan::del, 0x93, 0xA3},
};

PcKey extended(uint8_t scan) { return PcKey{0, scan}; }

}  // namespace

PcKey pc_function_key(int n, PcModifiers mods) {
  if (n <= 10) {
    // Each modifier's ten codes are consecutive: Shift+F3 gives 84 + 3 - 1 = 86. n must be at
    // least 1.
    const uint8_t base = mods.alt ? pc_scan::alt_f1 : mods.ctrl ? pc_scan::ctrl_f1
                       : mods.shift ? pc_scan::shift_f1 : pc_scan::f1;
    return extended(static_cast<uint8_t>(base + n - 1));
  }
  // F11 and F12 don't continue those runs; any n above 10 except 12 is taken as F11.
  const bool twelve = n == 12;
  const uint8_t scan = mods.alt ? (twelve ? pc_scan::alt_f12 : pc_scan::alt_f11)
                     : mods.ctrl ? (twelve ? pc_scan::ctrl_f12 : pc_scan::ctrl_f11)
                     : mods.shift ? (twelve ? pc_scan::shift_f12 : pc_scan::shift_f11)
                     : (twelve ? pc_scan::f12 : pc_scan::f11);
  return extended(scan);
}

PcKey pc_movement_key(PcMovement key, PcModifiers mods) {
  // No bounds check: key must be one of the enum's named values.
  const MovementCodes& codes = kMovement[static_cast<int>(key)];
  return extended(mods.alt ? codes.alt : mods.ctrl ? codes.ctrl : codes.plain);
}

}  // namespace platform
