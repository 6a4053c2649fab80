// The football instructions viewer on the real terminal.
#include <cstdio>
#include <exception>

#include "console/backend/real_platform.h"
#include "console/text_console.h"
#include "instructions/viewer.h"

#include "console/poison.h"

int main(int argc, char** argv) {
  // --window or --terminal picks the display; nothing else is taken.
  DisplayChoice display = DisplayChoice::automatic;
  for (int i = 1; i < argc; ++i) {
    const auto choice = display_option(argv[i]);
    if (!choice) {
      std::fprintf(stderr, "instructions: unknown option %s\n", argv[i]);
      return 1;
    }
    display = *choice;
  }
  RealPlatform platform;
  try {
    platform = open_real_platform(display);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "instructions: %s\n", error.what());
    return 1;
  }
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::end_program);
  return run_console_program(console, [&] { instructions::run_instructions(console); });
}
