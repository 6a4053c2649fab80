/*
 * Walks a name once from left to right and copies or escapes one unit per pass: an ASCII byte, a
 * whole UTF-8 sequence or a single stray byte. Bytes from 0x80 up are measured by utf8_length
 * first, and its 0 sends them to the hex escape. Each pass moves on by what it used, so the loop
 * ends.
 */
#include "platform/printable.h"

#include <cstdio>

namespace platform {

namespace {

// The length of the well-formed UTF-8 sequence at text[i] (neither
// overlong nor a surrogate), 0 when there is none.
size_t utf8_length(std::string_view text, size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  const size_t length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                        : byte >= 0xF0 && byte <= 0xF4 ? 4 : 0;
  // Checked before the bytes after the first are read: a sequence cut off by the end of the text
  // counts as malformed.
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  // E0 80 80 would be overlong, and ED A0 80 is the surrogate U+D800.
  if (length == 3 && ((byte == 0xE0 && second < 0xA0) || (byte == 0xED && second >= 0xA0))) return 0;
  if (length == 4 && ((byte == 0xF0 && second < 0x90) || (byte == 0xF4 && second >= 0x90))) return 0;
  return length;
}

}  // namespace

std::string printable_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  auto hex = [&](const char* format, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
  };
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    switch (c) {
      // Doubled, so a typed backslash and n stays distinct from an escaped newline.
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case 0x1B: out += "\\e"; ++i; continue;
      default: break;
    }
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) hex("\\x%02X", c); else out += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t length = utf8_length(name, i);
    if (length == 0) {  // no UTF-8: the byte as it is, escaped
      hex("\\x%02X", c);
      // One byte only: E2 41 gives \xE2, then A.
      ++i;
    } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      hex("\\u%04X", static_cast<unsigned char>(name[i + 1]));  // a C1 control
      i += 2;
    } else {
      out.append(name, i, length);
      i += length;
    }
  }
  return out;
}

}  // namespace platform
