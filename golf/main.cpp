// The golf program on the real terminal.
#include <exception>
#include <iostream>

#include "console/backend/real_platform.h"
#include "golf/golf.h"

#include "console/poison.h"

int main(int argc, char** argv) {
  // --window or --terminal picks the display; nothing else is taken.
  DisplayChoice display = DisplayChoice::automatic;
  for (int i = 1; i < argc; ++i) {
    const auto choice = display_option(argv[i]);
    if (!choice) {
      std::cerr << "golf: unknown option " << argv[i] << '\n';
      return 1;
    }
    display = *choice;
  }
  RealPlatform platform;
  try {
    platform = open_real_platform(display);
  } catch (const std::exception& error) {
    std::cerr << "golf: " << error.what() << '\n';
    return 1;
  }
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::code_3);
  GolfGame game(console);
  return run_console_program(console, [&game] { run_golf(game); });
}
