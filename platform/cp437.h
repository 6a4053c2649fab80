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

// The length of the UTF-8 character a byte starts: 2 to 4, or 0 for a byte
// that starts none (ASCII, a continuation, C0, C1, F5-FF).
size_t utf8_lead_length(uint8_t lead);

// A well-formed UTF-8 character: neither overlong nor a surrogate, at most
// U+10FFFF. The one decoder of the disk: names, keys from the terminal and
// from the desktop all read their characters with it.
struct Utf8Char {
  char32_t cp = 0;
  size_t length = 0;  // 0: no well-formed character of two bytes or more
};
// The character of two to four bytes at text[i]; length 0 when there is none
// (ASCII included, which needs no decoding).
Utf8Char utf8_decode(std::string_view text, size_t i);

// The code point of the UTF-8 character at text[i], moving i past it (for
// reading terminal captures; a byte that starts no well-formed character
// gives its own value).
char32_t utf8_next(std::string_view text, size_t& i);

}  // namespace platform
