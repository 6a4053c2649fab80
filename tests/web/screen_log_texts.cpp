// A session's screen log (SPORTS_SCREEN_LOG) as the texts the page is
// given of it, for the page's replay test under node:
//   screen_log_texts LOG
// prints a JSON array with one item for each screen of LOG, in its order:
// a text screen's reader text (what the window passes to the page's live
// region when the program waits for a key), a picture as null. Exit 0, or
// 2 when LOG cannot be read or is not a screen log.
#include <cstdio>
#include <string>

#include "platform/plain_file.h"
#include "platform/text_screen.h"

using namespace platform;

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int hex_byte(const std::string& s, size_t at) {
  if (at + 1 >= s.size()) return -1;
  const int high = hex_digit(s[at]), low = hex_digit(s[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// One row of the log ("CHARS | ATTRS") into the screen's row.
bool read_row(const std::string& line, int row, TextScreen& screen) {
  const size_t attrs_size = 2 * kTextCols;
  if (line.size() < attrs_size + 3 || line.compare(line.size() - attrs_size - 3, 3, " | ") != 0) return false;
  const std::string chars = line.substr(0, line.size() - attrs_size - 3);
  const size_t attrs = line.size() - attrs_size;
  size_t at = 0;
  for (int col = 1; col <= kTextCols; ++col) {
    if (at >= chars.size()) return false;
    int ch = static_cast<unsigned char>(chars[at]);
    if (ch == '\\') {
      if (at + 1 < chars.size() && chars[at + 1] == '\\') {
        at += 2;
      } else if ((ch = hex_byte(chars, at + 1)) >= 0) {
        at += 3;
      } else {
        return false;
      }
    } else {
      ++at;
    }
    const int attr = hex_byte(line, attrs + 2 * static_cast<size_t>(col - 1));
    if (attr < 0) return false;
    screen.at(row, col) = TextCell{static_cast<uint8_t>(ch), static_cast<uint8_t>(attr)};
  }
  return at == chars.size();
}

void json_string(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_log_texts LOG\n");
    return 2;
  }
  std::string error;
  const auto log = read_small_file(argv[1], kLongestInputFile, error);
  if (!log) {
    std::fprintf(stderr, "screen_log_texts: %s\n", error.c_str());
    return 2;
  }
  std::string out = "[";
  size_t at = 0, line_number = 0;
  auto next_line = [&](std::string& line) {
    if (at >= log->size()) return false;
    size_t end = log->find('\n', at);
    if (end == std::string::npos) end = log->size();
    line = log->substr(at, end - at);
    at = end + 1;
    ++line_number;
    return true;
  };
  auto bad = [&](const char* what) {
    std::fprintf(stderr, "screen_log_texts: %s, line %zu: %s\n", argv[1], line_number, what);
    return 2;
  };
  for (std::string line; next_line(line);) {
    if (out.size() > 1) out += ",\n";
    if (line.rfind("picture ", 0) == 0) {
      out += "null";
      continue;
    }
    if (line.rfind("text ", 0) != 0) return bad("neither a text screen nor a picture");
    TextScreen screen;
    for (int row = 1; row <= kTextRows; ++row)
      if (!next_line(line) || !read_row(line, row, screen)) return bad("not a row of a text screen");
    json_string(out, screen.reader_text());
  }
  out += "]\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
