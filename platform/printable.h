#pragma once
// A name from outside (a file's, a folder's) as a message may show it: its
// control characters escaped, so that a newline or an escape sequence in a
// name can never reach the terminal as such.

#include <string>
#include <string_view>

namespace platform {

// Bytes 0-31 and 127 as \n, \t, \r, \e or \xHH, a backslash doubled, the C1
// controls U+0080 to U+009F (which a terminal may obey too) as \u0080 and so
// on, and a byte that is no part of well-formed UTF-8 as \xHH; everything
// else (UTF-8 letters too) as it is.
std::string printable_name(std::string_view name);

}  // namespace platform
