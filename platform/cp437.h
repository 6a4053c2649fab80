// Code page 437, the PC's character set: its glyphs as Unicode, and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Code page 437 code -> Unicode code point (0 and 255 map to a blank).
char32_t cp437_to_unicode(uint8_t code);
// Unicode code point -> code page 437 code, or nullopt when it has none.
std::optional<uint8_t> unicode_to_cp437(char32_t cp);
// A code point as its UTF-8 bytes.
std::string utf8_encode(char32_t cp);
// The code point of the UTF-8 character at text[i], moving i past it (for
// reading terminal captures; malformed bytes give what they spell).
char32_t utf8_next(std::string_view text, size_t& i);

}  // namespace platform
