// The PC's keyboard as its BIOS reported it (interrupt 16h, the enhanced
// keyboard's codes): the scan codes of the extended keys and the rules for
// the function and cursor keys with Shift, Ctrl or Alt held. One table for
// every way keys come in: the terminal's byte decoder and the window's key
// table both build their keys from it, so a key gives the same PC code in
// a terminal and in a window.
#pragma once

#include <cstdint>

#include "platform/pc_key.h"

namespace platform {

// PC scan codes of the extended keys.
namespace pc_scan {
constexpr uint8_t ctrl_2 = 3;      // Ctrl+2 (and Ctrl+@, Ctrl+Space): character 0
constexpr uint8_t shift_tab = 15;
constexpr uint8_t f1 = 59;         // F1-F10: 59-68
constexpr uint8_t f10 = 68;
constexpr uint8_t shift_f1 = 84;   // 84-93
constexpr uint8_t ctrl_f1 = 94;    // 94-103
constexpr uint8_t alt_f1 = 104;    // 104-113
constexpr uint8_t alt_f10 = 113;
constexpr uint8_t home = 71;
constexpr uint8_t up = 72;
constexpr uint8_t page_up = 73;
constexpr uint8_t left = 75;
constexpr uint8_t right = 77;
constexpr uint8_t end = 79;
constexpr uint8_t down = 80;
constexpr uint8_t page_down = 81;
constexpr uint8_t insert = 82;
constexpr uint8_t del = 83;
constexpr uint8_t alt_1 = 120;     // Alt+1 to Alt+9, Alt+0, Alt+-, Alt+=: 120-131
constexpr uint8_t f11 = 133, f12 = 134;
constexpr uint8_t shift_f11 = 135, shift_f12 = 136;
constexpr uint8_t ctrl_f11 = 137, ctrl_f12 = 138;
constexpr uint8_t alt_f11 = 139, alt_f12 = 140;
// The gray block with Ctrl or Alt held.
constexpr uint8_t ctrl_up = 141, ctrl_down = 145, ctrl_left = 115, ctrl_right = 116;
constexpr uint8_t ctrl_home = 119, ctrl_end = 117, ctrl_page_up = 132, ctrl_page_down = 118;
constexpr uint8_t ctrl_insert = 146, ctrl_del = 147;
constexpr uint8_t alt_up = 152, alt_down = 160, alt_left = 155, alt_right = 157;
constexpr uint8_t alt_home = 151, alt_end = 159, alt_page_up = 153, alt_page_down = 161;
constexpr uint8_t alt_insert = 162, alt_del = 163;
}  // namespace pc_scan

struct PcModifiers {
  bool shift = false, alt = false, ctrl = false;
};

// F1-F12 with modifiers. Where several are held the PC gives only one
// code: Alt wins over Ctrl, Ctrl over Shift.
PcKey pc_function_key(int n, PcModifiers mods);

// The cursor and editing keys of the gray block.
enum class PcMovement { up, down, left, right, home, end, page_up, page_down, insert, del };

// A cursor or editing key: its scan code alone and with Ctrl or Alt held
// (Alt wins); Shift leaves it as it is, as on the PC.
PcKey pc_movement_key(PcMovement key, PcModifiers mods);

}  // namespace platform
