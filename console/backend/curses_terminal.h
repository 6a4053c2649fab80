// The console on a real terminal through ncursesw: the 80 x 25 cells centred
// with the border colour around them, keys read and decoded by ourselves.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "console/backend/key_decoder.h"
#include "console/backend/shown_screen.h"
#include "console/text_console.h"

class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal on standard input/output: raw keys, no echo,
  // signal handlers that give the terminal back on every way out.
  // Throws std::runtime_error when that is not possible.
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void show(const ScreenModel& screen) override;
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override;
  void restore(bool keep_screen) override;

  // Half a period of our own blinking (where the terminal cannot blink):
  // the CGA's 16 frames on, 16 off at 60 Hz.
  static constexpr int64_t kBlinkHalf_us = 266667;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
