// The one rig of the golf tests: the game on the scripted terminal and the
// virtual clock. Keys are queued at virtual times, a piece of the game runs
// until it returns, the script runs out or the program ends, the screen is
// read cell by cell, and random draws are chosen through the generator's seed.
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
constexpr int64_t kKeyGapUs = 100'000;  // between scripted keys

enum class Ending { returned, script_exhausted, program_end };

// The scripted terminal that also keeps every screen it was asked to show,
// and when, so a notice that is on the screen only for a moment can be checked.
class RecordingTerminal : public console::ScriptedTerminal {
 public:
  explicit RecordingTerminal(console::VirtualClock& clock) : console::ScriptedTerminal(clock), clock_(clock) {}
  void show(const console::ScreenModel& screen) override {
    console::ScriptedTerminal::show(screen);
    if (!keep_screens) return;
    screens.push_back(screen);
    shown_at_us.push_back(clock_.now_us());
  }
  bool keep_screens = true;
  std::vector<console::ScreenModel> screens;
  std::vector<int64_t> shown_at_us;  // one for each of screens

 private:
  console::VirtualClock& clock_;
};

// The same parts as TestConsole, with the recording terminal.
struct HarnessConsole {
  HarnessConsole() : terminal(clock), console(terminal, clock, speaker, console::BreakMode::code_3) {}
  console::VirtualClock clock;
  RecordingTerminal terminal;
  console::RecordingSpeaker speaker;
  console::TextConsole console;
};

// The golf game on the scripted console: whole games from the start or single
// operations on a prepared golf_state. A run ends when its body returns, when
// the script runs out, or when the program ends (kept in program_end).
struct GolfRig {
  HarnessConsole tc;
  golf::GolfGame g{tc.console};
  console::ProgramEnd program_end;
  int64_t script_us = 0;  // when the last queued key arrives

  // The time of day at virtual time 0 decides every seed, and so every draw.
  explicit GolfRig(int hours = 10, int minutes = 0, int seconds = 0, int hundredths = 0) {
    tc.clock.set_time_of_day(hours, minutes, seconds, hundredths);
    tc.terminal.set_idle_limit_us(30'000'000);
  }

  console::TextConsole& con() { return tc.console; }
  golf::golf_state& st() { return g.st; }
  console::ScriptedTerminal& keys() { return tc.terminal; }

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

  Ending run(const std::function<void()>& body) {
    try {
      body();
      return Ending::returned;
    } catch (const console::ScriptedTerminal::ScriptExhausted&) {
      return Ending::script_exhausted;
    } catch (const console::ProgramEnd& end) {
      program_end = end;
      return Ending::program_end;
    }
  }
  Ending run(const std::function<void(golf::GolfGame&)>& body) {
    return run([this, &body] { body(g); });
  }
  Ending run_game() {
    return run([this] { golf::run_golf(g); });
  }

  const console::ScreenModel& screen() const { return tc.console.screen(); }
  const console::Cell& cell(int row, int col) const { return screen().at(row, col); }
  uint8_t ch(int row, int col) const { return cell(row, col).ch; }
  int fg(int row, int col) const { return console::attr_foreground(cell(row, col).attr); }
  int bg(int row, int col) const { return console::attr_background(cell(row, col).attr); }
  std::string row(int r, int from = 1, int to = console::kScreenCols) const { return screen().row_text(r, from, to); }
  std::string text_at(int r, int col, size_t length) const {
    return row(r, col, col + static_cast<int>(length) - 1);
  }
  bool row_contains(int r, std::string_view text) const { return row(r).find(text) != std::string::npos; }
  bool screen_contains(std::string_view text) const {
    for (int r = 1; r <= console::kScreenRows; ++r)
      if (row_contains(r, text)) return true;
    return false;
  }
  // The first screen shown to the player whose row r holds text at column col.
  const console::ScreenModel* first_shown_with(int r, int col, std::string_view text) const {
    for (const console::ScreenModel& shown : tc.terminal.screens) {
      if (shown.row_text(r, col, col + static_cast<int>(text.size()) - 1) == text) return &shown;
    }
    return nullptr;
  }
  bool ever_shown(int r, int col, std::string_view text) const { return first_shown_with(r, col, text) != nullptr; }
  // When that screen was shown, or -1.
  int64_t first_shown_at_us(int r, int col, std::string_view text) const {
    const console::ScreenModel* shown = first_shown_with(r, col, text);
    return shown ? tc.terminal.shown_at_us[static_cast<size_t>(shown - tc.terminal.screens.data())] : -1;
  }
};

// One row of a screen with trailing blanks removed.
inline std::string row_text(const console::ScreenModel& screen, int row, int from = 1, int to = console::kScreenCols) {
  std::string text = screen.row_text(row, from, to);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline uint8_t cell_char(const console::ScreenModel& screen, int row, int col) { return screen.at(row, col).ch; }

// Columns of the given row holding character ch.
inline std::vector<int> columns_of(const console::ScreenModel& screen, int row, uint8_t ch) {
  std::vector<int> cols;
  for (int c = 1; c <= console::kScreenCols; ++c)
    if (screen.at(row, c).ch == ch) cols.push_back(c);
  return cols;
}

// Seeds the console's generator so that its next `count` draws satisfy `want`
// and returns those draws. Seeding sets bits 8-23 and keeps the low byte, so
// one of the 65536 seeds is searched for; the test fails if none fits.
inline std::vector<float> arrange_draws(console::TextConsole& con, int count,
                                        const std::function<bool(const std::vector<float>&)>& want) {
  for (int v = 0; v < 65536; ++v) {
    console::RandomSource probe = con.random();
    probe.seed(static_cast<uint16_t>(v));
    std::vector<float> draws;
    for (int i = 0; i < count; ++i) draws.push_back(probe.next());
    if (want(draws)) {
      con.random().seed(static_cast<uint16_t>(v));
      return draws;
    }
  }
  return {};
}

// The hazard names as the course table gives them.
inline void fill_hazard_names(golf::golf_state& s) {
  golf::CourseReader table;
  for (int i = 1; i <= golf::kHazardNameCount; ++i) s.hazard_name[static_cast<size_t>(i)] = table.read_name();
}

}  // namespace golf_test
