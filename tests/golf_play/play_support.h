// Driving single operations of the golf game on the scripted console: a game
// on a TestConsole, runs that stop when the script runs out or the program
// ends, screen reading, and random draws chosen through the generator's seed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"
#include "golf/golf.h"

namespace golf_play {

enum class RunEnd { returned, script_exhausted, program_end };

struct PlayRig {
  PlayRig() { tc.terminal.set_idle_limit_us(60LL * 1000000); }
  TestConsole tc;
  GolfGame g{tc.console};
  ProgramEnd program_end;

  ScriptedTerminal& keys() { return tc.terminal; }
  const ScreenModel& screen() const { return tc.console.screen(); }

  RunEnd run(const std::function<void(GolfGame&)>& body) {
    try {
      body(g);
      return RunEnd::returned;
    } catch (const ScriptedTerminal::ScriptExhausted&) {
      return RunEnd::script_exhausted;
    } catch (const ProgramEnd& end) {
      program_end = end;
      return RunEnd::program_end;
    }
  }
};

// One row of the screen with trailing blanks removed.
inline std::string row_text(const ScreenModel& screen, int row, int from = 1, int to = kScreenCols) {
  std::string text = screen.row_text(row, from, to);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline uint8_t cell_char(const ScreenModel& screen, int row, int col) { return screen.at(row, col).ch; }

// Columns of the given row holding character ch.
inline std::vector<int> columns_of(const ScreenModel& screen, int row, uint8_t ch) {
  std::vector<int> cols;
  for (int c = 1; c <= kScreenCols; ++c)
    if (screen.at(row, c).ch == ch) cols.push_back(c);
  return cols;
}

// Seeds the console's generator so that its next `count` draws satisfy `want`
// and returns those draws. Seeding sets bits 8-23 and keeps the low byte, so
// one of the 65536 seeds is searched for; the test fails if none fits.
inline std::vector<float> arrange_draws(TextConsole& con, int count,
                                        const std::function<bool(const std::vector<float>&)>& want) {
  for (int v = 0; v < 65536; ++v) {
    RandomSource probe = con.random();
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
inline void fill_hazard_names(golf_state& s) {
  const char* names[] = {"Fairway", "Deep Rough", "Trees", "Adjacent Fairway",
                         "Sand Trap", "A Big Lake", "Out Of Bounds"};
  for (int i = 1; i <= 7; ++i) s.hazard_name[i] = names[i - 1];
}

}  // namespace golf_play
