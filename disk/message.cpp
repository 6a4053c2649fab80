#include "disk/message.h"

#include <string_view>

namespace disk {

namespace {

// A column free on either side, as the message had when it was one line.
constexpr int kMessageWidth = console::kScreenCols - 2;
constexpr int kMiddleRow = 12;

}  // namespace

std::vector<std::string> wrap_message(const std::string& text, int width) {
  const size_t most = static_cast<size_t>(width);
  std::vector<std::string> lines;
  std::string line;
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    while (!word.empty()) {
      // The word after a blank, or alone on a new line; a full line has no room.
      const size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
      if (needed <= most) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (line.empty()) {
        lines.emplace_back(word.substr(0, most));
        word.remove_prefix(most);
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void show_message(console::TextConsole& console, const std::string& text) {
  console.set_colours(7, 0, 0);
  console.clear_screen();
  console.set_cursor_visible(false);
  std::vector<std::string> lines = wrap_message(text, kMessageWidth);
  if (lines.size() > static_cast<size_t>(console::kScreenRows)) lines.resize(console::kScreenRows);
  const int count = static_cast<int>(lines.size());
  int row = kMiddleRow - (count - 1) / 2;
  if (row + count - 1 > console::kScreenRows) row = console::kScreenRows - count + 1;
  for (const std::string& line : lines) {
    console.locate(row++, static_cast<int>(console::kScreenCols - line.size()) / 2 + 1);
    console.write_text(line);
  }
}

}  // namespace disk
