// Driving the golf game on the scripted terminal and the virtual clock: keys
// are queued at virtual times, a piece of the game runs until the script runs
// out or the program ends, and the screen is read cell by cell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/testing/test_platform.h"
#include "golf/golf.h"

namespace golf_test {

constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanF10 = 68;
constexpr uint8_t kScanShiftF10 = 93;
constexpr uint8_t kScanCtrlF10 = 103;
constexpr uint8_t kScanAltF10 = 113;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr int64_t kKeyGapUs = 100'000;  // between scripted keys: far longer than a poll

enum class Ending { script_exhausted, program_end };

struct RunResult {
  Ending ending = Ending::script_exhausted;
  int status = -1;
};

// The scripted terminal that also keeps every screen it was asked to show,
// so a notice that is on the screen only for a moment can be checked.
class RecordingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  void show(const ScreenModel& screen) override {
    ScriptedTerminal::show(screen);
    if (keep_screens) screens.push_back(screen);
  }
  bool keep_screens = true;
  std::vector<ScreenModel> screens;
};

// The same parts as TestConsole, with the recording terminal.
struct HarnessConsole {
  HarnessConsole() : terminal(clock), console(terminal, clock, speaker, BreakMode::code_3) {}
  VirtualClock clock;
  RecordingTerminal terminal;
  RecordingSpeaker speaker;
  TextConsole console;
};

struct GolfHarness {
  HarnessConsole tc;
  GolfGame game{tc.console};
  int64_t script_us = 0;  // when the last queued key arrives

  // The time of day at virtual time 0 decides every seed, and so every draw.
  explicit GolfHarness(int hours = 10, int minutes = 0, int seconds = 0, int hundredths = 0) {
    tc.clock.set_time_of_day(hours, minutes, seconds, hundredths);
    tc.terminal.set_idle_limit_us(30'000'000);
  }

  TextConsole& con() { return tc.console; }
  golf_state& st() { return game.st; }

  // Keys arrive one after another, kKeyGapUs apart unless told otherwise.
  void key(char ch, int64_t gap_us = kKeyGapUs) {
    script_us += gap_us;
    tc.terminal.push_char(script_us, ch);
  }
  void keys(std::string_view text, int64_t gap_us = kKeyGapUs) {
    for (char ch : text) key(ch, gap_us);
  }
  void extended(uint8_t scan, int64_t gap_us = kKeyGapUs) {
    script_us += gap_us;
    tc.terminal.push_extended(script_us, scan);
  }
  // A key at an absolute virtual time (the script never goes back in time).
  void key_at(int64_t at_us, char ch) {
    script_us = at_us > script_us ? at_us : script_us;
    tc.terminal.push_char(script_us, ch);
  }
  void wait(int64_t gap_us) { script_us += gap_us; }

  // The keys from the instructions offer to a course: no instructions, the
  // name, the handicap, the weakness and the course.
  void profile(std::string_view name = "ann", std::string_view handicap = "10", char weakness = '3',
               char course = '1') {
    key('n');
    keys(name);
    key('\r');
    keys(handicap);
    key('\r');
    key(weakness);
    key(course);
  }

  RunResult run(const std::function<void()>& body) {
    RunResult result;
    try {
      body();
    } catch (const ScriptedTerminal::ScriptExhausted&) {
      result.ending = Ending::script_exhausted;
    } catch (const ProgramEnd& end) {
      result.ending = Ending::program_end;
      result.status = end.status;
    }
    return result;
  }
  RunResult run_game() {
    return run([this] { run_golf(game); });
  }

  const ScreenModel& screen() const { return tc.console.screen(); }
  const Cell& cell(int row, int col) const { return screen().at(row, col); }
  uint8_t ch(int row, int col) const { return cell(row, col).ch; }
  int fg(int row, int col) const { return attr_foreground(cell(row, col).attr); }
  int bg(int row, int col) const { return attr_background(cell(row, col).attr); }
  std::string row(int r, int from = 1, int to = kScreenCols) const { return screen().row_text(r, from, to); }
  std::string text_at(int r, int col, size_t length) const {
    return row(r, col, col + static_cast<int>(length) - 1);
  }
  bool row_contains(int r, std::string_view text) const { return row(r).find(text) != std::string::npos; }
  bool screen_contains(std::string_view text) const {
    for (int r = 1; r <= kScreenRows; ++r)
      if (row_contains(r, text)) return true;
    return false;
  }
  // The first screen shown to the player whose row r holds text at column col.
  const ScreenModel* first_shown_with(int r, int col, std::string_view text) const {
    for (const ScreenModel& shown : tc.terminal.screens) {
      if (shown.row_text(r, col, col + static_cast<int>(text.size()) - 1) == text) return &shown;
    }
    return nullptr;
  }
  bool ever_shown(int r, int col, std::string_view text) const { return first_shown_with(r, col, text) != nullptr; }
};

}  // namespace golf_test
