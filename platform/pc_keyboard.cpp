/*
 * Turns a function or cursor key and its held modifiers into a key with character 0 and one scan
 * code, by arithmetic for F1 to F10, by choice for F11 and F12, and by table for the rest.
 */
#include "platform/pc_keyboard.h"

namespace platform {

namespace {

struct MovementCodes {
  uint8_t plain, ctrl, alt;
};

// Indexed by PcMovement's value, so the rows must keep the enum's order; a row out of place would
// give another key's codes.
constexpr MovementCodes kMovement[] = {
    {pc_scan::up, pc_scan::ctrl_up, pc_scan::alt_up},
    {pc_scan::down, pc_scan::ctrl_down, pc_scan::alt_down},
    {pc_scan::left, pc_scan::ctrl_left, pc_scan::alt_left},
    {pc_scan::right, pc_scan::ctrl_right, pc_scan::alt_right},
    {pc_scan::home, pc_scan::ctrl_home, pc_scan::alt_home},
    {pc_scan::end, pc_scan::ctrl_end, pc_scan::alt_end},
    {pc_scan::page_up, pc_scan::ctrl_page_up, pc_scan::alt_page_up},
    {pc_scan::page_down, pc_scan::ctrl_page_down, pc_scan::alt_page_down},
    {pc_scan::insert, pc_scan::ctrl_insert, pc_scan::alt_insert},
    {pc_scan::del, pc_scan::ctrl_del, pc_scan::alt_del},
};

PcKey extended(uint8_t scan) { return PcKey{0, scan}; }

}  // namespace

PcKey pc_function_key(int n, PcModifiers mods) {
  if (n <= 10) {
    const uint8_t base = mods.alt ? pc_scan::alt_f1 : mods.ctrl ? pc_scan::ctrl_f1
                       : mods.shift ? pc_scan::shift_f1 : pc_scan::f1;
    // Each run of ten is consecutive: Shift+F3 gives 84 + 3 - 1 = 86.
    return extended(static_cast<uint8_t>(base + n - 1));
  }
  // F11 and F12 lie outside those runs (F10 is 68, F11 is 133). Any n above 10 except 12 counts as
  // F11.
  const bool twelve = n == 12;
  const uint8_t scan = mods.alt ? (twelve ? pc_scan::alt_f12 : pc_scan::alt_f11)
                     : mods.ctrl ? (twelve ? pc_scan::ctrl_f12 : pc_scan::ctrl_f11)
                     : mods.shift ? (twelve ? pc_scan::shift_f12 : pc_scan::shift_f11)
                     : (twelve ? pc_scan::f12 : pc_scan::f11);
  return extended(scan);
}

PcKey pc_movement_key(PcMovement key, PcModifiers mods) {
  const MovementCodes& codes = kMovement[static_cast<int>(key)];
  return extended(mods.alt ? codes.alt : mods.ctrl ? codes.ctrl : codes.plain);
}

}  // namespace platform
