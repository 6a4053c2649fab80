// The text screens the window checks compare with: golf's and the viewer's
// own screens after given keys on the virtual clock, or a screen written
// out as text files (see text_screen_check.cpp for the forms).
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"
#include "console/text_console.h"
#include "football/football.h"
#include "golf/golf.h"
#include "instructions/viewer.h"

// For the test programs that check screens, which name these layers freely.
using namespace platform;
using namespace console;
using namespace golf;
using namespace instructions;

inline std::vector<char32_t> utf8_code_points(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

inline bool read_cells(const std::string& chars_path, const std::string& colours_path, ScreenModel& screen) {
  std::ifstream chars(chars_path), colours(colours_path);
  if (!chars || !colours) return false;
  std::string line;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::vector<char32_t> cps;
    if (std::getline(chars, line)) cps = utf8_code_points(line);
    std::string attrs;
    if (!std::getline(colours, attrs) || attrs.size() < 2 * kScreenCols) return false;
    for (int col = 1; col <= kScreenCols; ++col) {
      Cell& cell = screen.at(row, col);
      const char32_t cp = col <= static_cast<int>(cps.size()) ? cps[static_cast<size_t>(col - 1)] : U' ';
      cell.ch = unicode_to_cp437(cp).value_or('?');
      const int fg = std::stoi(attrs.substr(static_cast<size_t>(2 * (col - 1)), 1), nullptr, 16);
      const int bg = std::stoi(attrs.substr(static_cast<size_t>(2 * (col - 1) + 1), 1), nullptr, 16);
      cell.attr = static_cast<uint8_t>(bg << 4 | fg);
    }
  }
  return true;
}

// The viewer on the virtual clock, a key every second, until it waits for
// the key after the n-th.
inline ScreenModel instructions_after(int keys) {
  TestConsole t(BreakMode::end_program);
  for (int i = 0; i < keys; ++i) t.terminal.push_char(1000000LL * (i + 1), 'x');
  t.terminal.set_idle_limit_us(5000000);
  try {
    instructions::run_instructions(t.console);
  } catch (const ScriptedTerminal::ScriptExhausted&) {
  }
  return t.terminal.shown();
}

// golf on the virtual clock with the keys given, until it waits for more.
inline ScreenModel golf_after(const std::string& keys) {
  TestConsole t(BreakMode::code_3);
  int64_t at = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '|') {
      at += 1000000;  // the next entry a second later, once its question is up
      continue;
    }
    at += 20000;
    t.terminal.push_char(at, keys[i]);
  }
  t.terminal.set_idle_limit_us(5000000);
  GolfGame game(t.console);
  try {
    run_golf(game);
  } catch (const ScriptedTerminal::ScriptExhausted&) {
  }
  return t.terminal.shown();
}

// The football game on the virtual clock with the keys given, as golf's.
inline ScreenModel football_after(const std::string& keys) {
  TestConsole t(BreakMode::end_program);
  int64_t at = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '|') {
      at += 1000000;
      continue;
    }
    at += 20000;
    t.terminal.push_char(at, keys[i]);
  }
  t.terminal.set_idle_limit_us(5000000);
  try {
    football::run_football(t.console, football::FootballOptions{});
  } catch (const ScriptedTerminal::ScriptExhausted&) {
  }
  return t.terminal.shown();
}

// The screen WHAT names: instructions:N, golf:KEYS or football:KEYS (\\r
// for Enter) or cells:CHARS:COLOURS; false when it names none that can be made.
inline bool text_screen_named(const std::string& what, ScreenModel& screen) {
  if (what.rfind("golf:", 0) == 0 || what.rfind("football:", 0) == 0) {
    const bool golf = what.rfind("golf:", 0) == 0;
    std::string keys = what.substr(golf ? 5 : 9);
    for (size_t i = 0; (i = keys.find("\\r", i)) != std::string::npos;) keys.replace(i, 2, "\r");
    screen = golf ? golf_after(keys) : football_after(keys);
    return true;
  }
  if (what.rfind("instructions:", 0) == 0) {
    screen = instructions_after(std::stoi(what.substr(13)));
    return true;
  }
  if (what.rfind("cells:", 0) == 0) {
    const size_t colon = what.find(':', 6);
    return colon != std::string::npos && read_cells(what.substr(6, colon - 6), what.substr(colon + 1), screen);
  }
  return false;
}
