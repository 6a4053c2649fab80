// The golf program on the real terminal.
#include <exception>
#include <iostream>

#include "console/backend/real_platform.h"
#include "golf/golf.h"

#include "console/poison.h"

int main() {
  RealPlatform platform;
  try {
    platform = open_real_platform();
  } catch (const std::exception& error) {
    std::cerr << "golf: " << error.what() << '\n';
    return 1;
  }
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::code_3);
  GolfGame game(console);
  return run_console_program(console, [&game] { run_golf(game); });
}
