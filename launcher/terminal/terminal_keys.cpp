#include "launcher/terminal/terminal_keys.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 32;

// The US keyboard's scan code for each printable ASCII character (both
// cases of a key share it).
uint8_t scan_code_for(unsigned char c) {
  static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x02 + (c - '1'));
  switch (c) {
    case '0': case ')': return 0x0B;
    case '!': return 0x02;
    case '@': return 0x03;
    case '#': return 0x04;
    case '$': return 0x05;
    case '%': return 0x06;
    case '^': return 0x07;
    case '&': return 0x08;
    case '*': return 0x09;
    case '(': return 0x0A;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    case ' ': return 0x39;
    default: return 0;
  }
}

// A single byte that is not the start of a sequence.
void decode_plain(unsigned char c, DecodedKeys& out) {
  if (c == 3) {
    out.break_pressed = true;
    return;
  }
  switch (c) {
    case '\r': out.keys.push_back(bios_key(0x1C, 13)); return;    // Enter (and Ctrl+M)
    case '\n': out.keys.push_back(bios_key(0x1C, 10)); return;    // Ctrl+Enter
    case '\t': out.keys.push_back(bios_key(0x0F, 9)); return;
    case 8: case 127: out.keys.push_back(bios_key(0x0E, 8)); return;  // Backspace
    case kEsc: out.keys.push_back(bios_key(0x01, kEsc)); return;
    case 0: out.keys.push_back(bios_key(0x03, 0)); return;        // Ctrl+@
    case 28: out.keys.push_back(bios_key(0x2B, 28)); return;      // Ctrl+backslash
    case 29: out.keys.push_back(bios_key(0x1B, 29)); return;      // Ctrl+]
    case 30: out.keys.push_back(bios_key(0x07, 30)); return;      // Ctrl+^
    case 31: out.keys.push_back(bios_key(0x0C, 31)); return;      // Ctrl+_
    default: break;
  }
  if (c >= 1 && c <= 26) {  // Ctrl+letter
    out.keys.push_back(bios_key(scan_code_for(static_cast<unsigned char>('a' + c - 1)), c));
    return;
  }
  if (c >= 0x20 && c < 0x7F) {
    out.keys.push_back(bios_key(scan_code_for(c), c));
  }
  // Bytes of characters beyond ASCII: the PC keyboard has no such keys.
}

// Alt with a character: the PC gives the key's scan code and no character
// (Alt with a digit has codes of its own).
void decode_alt(unsigned char c, DecodedKeys& out) {
  if (c >= '1' && c <= '9') {
    out.keys.push_back(bios_key(static_cast<uint8_t>(0x78 + (c - '1')), 0));
  } else if (c == '0') {
    out.keys.push_back(bios_key(0x81, 0));
  } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    out.keys.push_back(bios_key(scan_code_for(c), 0));
  }
}

enum class Modifier { none, shift, alt, control };

// xterm's modifier parameter: 1 + (shift 1, alt 2, control 4).
Modifier modifier_from(int parameter) {
  if (parameter < 2) return Modifier::none;
  const int bits = parameter - 1;
  if (bits & 2) return Modifier::alt;
  if (bits & 4) return Modifier::control;
  if (bits & 1) return Modifier::shift;
  return Modifier::none;
}

// A cursor or editing key by its PC scan code, with the PC's codes for the
// combinations it knew.
struct ExtendedKey {
  uint8_t plain, control, alt;
};
constexpr ExtendedKey kUp{0x48, 0x8D, 0x98}, kDown{0x50, 0x91, 0xA0}, kLeft{0x4B, 0x73, 0x9B},
    kRight{0x4D, 0x74, 0x9D}, kHome{0x47, 0x77, 0x97}, kEnd{0x4F, 0x75, 0x9F},
    kPageUp{0x49, 0x84, 0x99}, kPageDown{0x51, 0x76, 0xA1}, kInsert{0x52, 0x92, 0xA2},
    kDelete{0x53, 0x93, 0xA3};

void push_extended(const ExtendedKey& key, Modifier modifier, DecodedKeys& out) {
  uint8_t scan = key.plain;
  if (modifier == Modifier::control) scan = key.control;
  if (modifier == Modifier::alt) scan = key.alt;
  out.keys.push_back(bios_key(scan, 0));
}

// F1 to F10 (n 1-10): plain 0x3B.., Shift 0x54.., Ctrl 0x5E.., Alt 0x68..
// F11 and F12 were not known to the PC's BIOS: no key.
void push_function_key(int n, Modifier modifier, DecodedKeys& out) {
  if (n < 1 || n > 10) return;
  uint8_t base = 0x3B;
  if (modifier == Modifier::shift) base = 0x54;
  if (modifier == Modifier::control) base = 0x5E;
  if (modifier == Modifier::alt) base = 0x68;
  out.keys.push_back(bios_key(static_cast<uint8_t>(base + n - 1), 0));
}

bool push_letter_key(char final_byte, Modifier modifier, DecodedKeys& out) {
  switch (final_byte) {
    case 'A': push_extended(kUp, modifier, out); return true;
    case 'B': push_extended(kDown, modifier, out); return true;
    case 'C': push_extended(kRight, modifier, out); return true;
    case 'D': push_extended(kLeft, modifier, out); return true;
    case 'H': push_extended(kHome, modifier, out); return true;
    case 'F': push_extended(kEnd, modifier, out); return true;
    case 'P': push_function_key(1, modifier, out); return true;
    case 'Q': push_function_key(2, modifier, out); return true;
    case 'R': push_function_key(3, modifier, out); return true;
    case 'S': push_function_key(4, modifier, out); return true;
    default: return false;
  }
}

// ESC [ params final: the keys xterm-like terminals send.
void decode_csi(std::string_view params, char final_byte, DecodedKeys& out) {
  int numbers[2] = {0, 0};
  int count = 0;
  for (size_t i = 0; i < params.size() && count < 2;) {
    size_t j = i;
    int value = 0;
    while (j < params.size() && params[j] >= '0' && params[j] <= '9') value = value * 10 + (params[j++] - '0');
    numbers[count++] = value;
    if (j < params.size() && params[j] != ';') return;  // private or unknown forms
    i = j + 1;
  }
  const Modifier modifier = modifier_from(numbers[1]);
  if (final_byte != '~') {
    push_letter_key(final_byte, modifier, out);
    return;
  }
  switch (numbers[0]) {
    case 1: case 7: push_extended(kHome, modifier, out); return;
    case 2: push_extended(kInsert, modifier, out); return;
    case 3: push_extended(kDelete, modifier, out); return;
    case 4: case 8: push_extended(kEnd, modifier, out); return;
    case 5: push_extended(kPageUp, modifier, out); return;
    case 6: push_extended(kPageDown, modifier, out); return;
    case 11: case 12: case 13: case 14: case 15: push_function_key(numbers[0] - 10, modifier, out); return;
    case 17: case 18: case 19: case 20: case 21: push_function_key(numbers[0] - 11, modifier, out); return;
    default: return;
  }
}

// Decodes one sequence from the start of `bytes` (which begins with ESC).
// Returns the bytes used, or 0 when the sequence is not complete yet.
size_t decode_escape(std::string_view bytes, DecodedKeys& out) {
  if (bytes.size() < 2) return 0;
  const unsigned char second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') {
    // Parameters and intermediates, then a final byte from @ to ~.
    for (size_t i = 2; i < bytes.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c >= 0x40 && c <= 0x7E) {
        // ESC [ [ A: the Linux console's F1 to F5.
        if (c == '[' && i == 2) {
          if (bytes.size() < 4) return 0;
          const char f = bytes[3];
          if (f >= 'A' && f <= 'E') push_function_key(f - 'A' + 1, Modifier::none, out);
          return 4;
        }
        decode_csi(bytes.substr(2, i - 2), static_cast<char>(c), out);
        return i + 1;
      }
      if (c < 0x20 || c > 0x3F) return i;  // not a sequence after all: drop what came
    }
    // No terminal sends a key this long: line noise, dropped.
    return bytes.size() > kLongestSequence ? bytes.size() : 0;
  }
  if (second == 'O') {
    if (bytes.size() < 3) return 0;
    push_letter_key(bytes[2], Modifier::none, out);
    return 3;
  }
  if (second == kEsc) {  // Escape pressed, and something else begins
    decode_plain(kEsc, out);
    return 1;
  }
  decode_alt(second, out);
  return 2;
}

}  // namespace

void decode_key_bytes(KeyDecoder& decoder, std::string_view bytes, DecodedKeys& out) {
  decoder.pending.append(bytes);
  std::string_view rest = decoder.pending;
  while (!rest.empty()) {
    const unsigned char c = static_cast<unsigned char>(rest[0]);
    if (c != kEsc) {
      decode_plain(c, out);
      rest.remove_prefix(1);
      continue;
    }
    const size_t used = decode_escape(rest, out);
    if (used == 0) break;
    rest.remove_prefix(used);
  }
  decoder.pending = std::string(rest);
}

void flush_pending_keys(KeyDecoder& decoder, DecodedKeys& out) {
  const std::string pending = std::move(decoder.pending);
  decoder.pending.clear();
  if (pending.size() == 1) {
    decode_plain(kEsc, out);
  } else if (pending.size() == 2) {
    decode_alt(static_cast<unsigned char>(pending[1]), out);
  }
}
