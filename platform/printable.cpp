/*
 * Walks the name once from front to back, copying printable text and writing the rest as visible
 * escapes, with each branch moving i past the bytes it used.
 */
#include "platform/printable.h"

#include <cstdio>

#include "platform/cp437.h"

namespace platform {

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
    const size_t length = utf8_decode(name, i).length;
    if (length == 0) {  // no UTF-8: the byte as it is, escaped
      hex("\\x%02X", c);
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
