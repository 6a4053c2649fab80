#include "platform/window/pc_keyboard.h"

#include <array>

namespace platform {

namespace {

// The keys that type a character, as on the PC's US keyboard: the physical
// key, its two characters, and the scan code the keyboard sends for it.
struct PrintableKey {
  SDL_Scancode physical;
  char base;
  char shifted;
  uint8_t scan;
};

constexpr std::array<PrintableKey, 47> kPrintableKeys = {{
    {SDL_SCANCODE_1, '1', '!', 0x02},          {SDL_SCANCODE_2, '2', '@', 0x03},
    {SDL_SCANCODE_3, '3', '#', 0x04},          {SDL_SCANCODE_4, '4', '$', 0x05},
    {SDL_SCANCODE_5, '5', '%', 0x06},          {SDL_SCANCODE_6, '6', '^', 0x07},
    {SDL_SCANCODE_7, '7', '&', 0x08},          {SDL_SCANCODE_8, '8', '*', 0x09},
    {SDL_SCANCODE_9, '9', '(', 0x0A},          {SDL_SCANCODE_0, '0', ')', 0x0B},
    {SDL_SCANCODE_MINUS, '-', '_', 0x0C},      {SDL_SCANCODE_EQUALS, '=', '+', 0x0D},
    {SDL_SCANCODE_Q, 'q', 'Q', 0x10},          {SDL_SCANCODE_W, 'w', 'W', 0x11},
    {SDL_SCANCODE_E, 'e', 'E', 0x12},          {SDL_SCANCODE_R, 'r', 'R', 0x13},
    {SDL_SCANCODE_T, 't', 'T', 0x14},          {SDL_SCANCODE_Y, 'y', 'Y', 0x15},
    {SDL_SCANCODE_U, 'u', 'U', 0x16},          {SDL_SCANCODE_I, 'i', 'I', 0x17},
    {SDL_SCANCODE_O, 'o', 'O', 0x18},          {SDL_SCANCODE_P, 'p', 'P', 0x19},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{', 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}', 0x1B},
    {SDL_SCANCODE_A, 'a', 'A', 0x1E},          {SDL_SCANCODE_S, 's', 'S', 0x1F},
    {SDL_SCANCODE_D, 'd', 'D', 0x20},          {SDL_SCANCODE_F, 'f', 'F', 0x21},
    {SDL_SCANCODE_G, 'g', 'G', 0x22},          {SDL_SCANCODE_H, 'h', 'H', 0x23},
    {SDL_SCANCODE_J, 'j', 'J', 0x24},          {SDL_SCANCODE_K, 'k', 'K', 0x25},
    {SDL_SCANCODE_L, 'l', 'L', 0x26},          {SDL_SCANCODE_SEMICOLON, ';', ':', 0x27},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"', 0x28}, {SDL_SCANCODE_GRAVE, '`', '~', 0x29},
    {SDL_SCANCODE_BACKSLASH, '\\', '|', 0x2B},  {SDL_SCANCODE_Z, 'z', 'Z', 0x2C},
    {SDL_SCANCODE_X, 'x', 'X', 0x2D},          {SDL_SCANCODE_C, 'c', 'C', 0x2E},
    {SDL_SCANCODE_V, 'v', 'V', 0x2F},          {SDL_SCANCODE_B, 'b', 'B', 0x30},
    {SDL_SCANCODE_N, 'n', 'N', 0x31},          {SDL_SCANCODE_M, 'm', 'M', 0x32},
    {SDL_SCANCODE_COMMA, ',', '<', 0x33},      {SDL_SCANCODE_PERIOD, '.', '>', 0x34},
    {SDL_SCANCODE_SLASH, '/', '?', 0x35},
}};

// The cursor block and the keypad's second meaning: the gray key, the
// keypad key, the PC's key, and the keypad's digit.
struct MovementKey {
  SDL_Scancode gray;
  SDL_Scancode keypad;
  std::optional<PcMovement> movement;  // none for keypad 5
  uint8_t keypad_scan;
  char keypad_char;
};

constexpr std::array<MovementKey, 11> kMovementKeys = {{
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, PcMovement::home, 0x47, '7'},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, PcMovement::up, 0x48, '8'},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, PcMovement::page_up, 0x49, '9'},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, PcMovement::left, 0x4B, '4'},
    {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_KP_5, std::nullopt, 0x4C, '5'},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, PcMovement::right, 0x4D, '6'},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, PcMovement::end, 0x4F, '1'},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, PcMovement::down, 0x50, '2'},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, PcMovement::page_down, 0x51, '3'},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, PcMovement::insert, 0x52, '0'},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, PcMovement::del, 0x53, '.'},
}};

PcKey key(uint8_t scan, uint8_t ch) { return PcKey{.ch = ch, .scan = scan}; }

std::optional<PcKey> movement_key(const MovementKey& k, bool from_keypad, bool shift,
                                    bool ctrl, bool alt, bool num_lock) {
  // Alt with the keypad typed a character by its code on the PC: none here.
  if (from_keypad && alt) return std::nullopt;
  // Num Lock turns the keypad into digits; Shift turns it back, as on the PC.
  if (from_keypad && (num_lock != shift) && !ctrl) return key(k.keypad_scan, k.keypad_char);
  if (!k.movement) return std::nullopt;  // keypad 5 has no movement
  return pc_movement_key(*k.movement, PcModifiers{.shift = shift, .alt = alt, .ctrl = ctrl});
}

std::optional<PcKey> printable_key(SDL_Scancode scancode, SDL_Keycode keycode, bool shift,
                                     bool ctrl, bool alt, bool caps_lock) {
  const PrintableKey* by_char = nullptr;
  const PrintableKey* by_place = nullptr;
  for (const PrintableKey& k : kPrintableKeys) {
    if (k.base == keycode) by_char = &k;
    if (k.physical == scancode) by_place = &k;
  }
  // The scan code names the place of the key, the character comes from the
  // layout: a PC with a national keyboard did the same.
  uint8_t scan = by_place ? by_place->scan : by_char ? by_char->scan : 0;
  if (scan == 0) return std::nullopt;
  char c = static_cast<char>(keycode);
  if (c >= 'a' && c <= 'z') {
    if (alt) return key(scan, 0);
    if (ctrl) return key(scan, static_cast<uint8_t>(c - 'a' + 1));
    bool upper = shift != caps_lock;
    return key(scan, static_cast<uint8_t>(upper ? c - 'a' + 'A' : c));
  }
  if (alt) {
    // Alt with the top row's digits, minus and equals: the BIOS's own codes.
    if (scan >= 0x02 && scan <= 0x0D) return key(static_cast<uint8_t>(scan - 0x02 + 0x78), 0);
    return std::nullopt;
  }
  if (ctrl) {
    switch (c) {
      case '[': return key(scan, 27);
      case '\\': return key(scan, 28);
      case ']': return key(scan, 29);
      case '6': return key(scan, 30);
      case '-': return key(scan, 31);
      case '2': return key(scan, 0);
      default: return std::nullopt;
    }
  }
  if (shift) {
    // The US character; the window takes the layout's own from the text the
    // desktop sends with the key.
    if (!by_char) return std::nullopt;
    return key(scan, static_cast<uint8_t>(by_char->shifted));
  }
  return key(scan, static_cast<uint8_t>(c));
}

}  // namespace

std::optional<PcKey> pc_key_for(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool caps_lock = (mod & KMOD_CAPS) != 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      if (alt) return std::nullopt;
      return key(0x1C, ctrl ? 10 : 13);
    case SDL_SCANCODE_ESCAPE: return key(0x01, 27);
    case SDL_SCANCODE_BACKSPACE:
      if (alt) return std::nullopt;
      return key(0x0E, ctrl ? 127 : 8);
    case SDL_SCANCODE_TAB:
      if (alt || ctrl) return std::nullopt;
      return key(0x0F, shift ? 0 : 9);
    case SDL_SCANCODE_SPACE: return key(0x39, 32);
    // Ctrl+Pause is the PC's Ctrl+Break, which the BIOS stores as a zero word.
    case SDL_SCANCODE_PAUSE:
      if (ctrl) return key(0, 0);
      return std::nullopt;
    case SDL_SCANCODE_KP_DIVIDE: return key(0x35, '/');
    case SDL_SCANCODE_KP_MULTIPLY: return key(0x37, '*');
    case SDL_SCANCODE_KP_MINUS: return key(0x4A, '-');
    case SDL_SCANCODE_KP_PLUS: return key(0x4E, '+');
    default: break;
  }

  const PcModifiers mods{.shift = shift, .alt = alt, .ctrl = ctrl};
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) return pc_function_key(scancode - SDL_SCANCODE_F1 + 1, mods);
  if (scancode == SDL_SCANCODE_F11) return pc_function_key(11, mods);
  if (scancode == SDL_SCANCODE_F12) return pc_function_key(12, mods);

  for (const MovementKey& k : kMovementKeys) {
    if (scancode == k.keypad) return movement_key(k, true, shift, ctrl, alt, num_lock);
    if (k.gray != SDL_SCANCODE_UNKNOWN && scancode == k.gray)
      return movement_key(k, false, shift, ctrl, alt, num_lock);
  }

  if (keycode >= 32 && keycode <= 126) return printable_key(scancode, keycode, shift, ctrl, alt, caps_lock);
  return std::nullopt;
}

bool types_character(const PcKey& key, Uint16 mod) {
  return (mod & (KMOD_CTRL | KMOD_ALT)) == 0 && key.ch >= 32 && key.ch < 127;
}

uint8_t scan_code_of_place(SDL_Scancode scancode) {
  for (const PrintableKey& k : kPrintableKeys)
    if (k.physical == scancode) return k.scan;
  return 0;
}

}  // namespace platform
