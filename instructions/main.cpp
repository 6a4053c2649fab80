// The football instructions viewer on the real terminal.
#include <cstdio>
#include <exception>

#include "console/backend/real_platform.h"
#include "console/text_console.h"
#include "instructions/viewer.h"

#include "console/poison.h"

int main() {
  RealPlatform platform;
  try {
    platform = open_real_platform();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "instructions: %s\n", error.what());
    return 1;
  }
  TextConsole console(*platform.terminal, *platform.clock, *platform.speaker, BreakMode::end_program);
  return run_console_program(console, [&] { instructions::run_instructions(console); });
}
