#include "disk/message.h"

namespace disk {

namespace {

// A column free on either side, as the message had when it was one line.
constexpr int kMessageWidth = console::kScreenCols - 2;
constexpr int kMiddleRow = 12;

}  // namespace

std::vector<std::string> wrap_message(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? text.size() : space + 1;
    while (!word.empty()) {
      // A full line has no room left, not a wrapped-around count of it.
      const size_t room = line.empty() ? width : line.size() + 1 >= static_cast<size_t>(width) ? 0 : width - line.size() - 1;
      if (word.size() <= room) {
        line += (line.empty() ? "" : " ") + word;
        word.clear();
      } else if (line.empty()) {
        lines.push_back(word.substr(0, width));
        word.erase(0, width);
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
