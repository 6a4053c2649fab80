// The football instructions viewer alone in a browser tab.
#include <cstdio>
#include <string>

#include "console/backend/sdl_speaker.h"
#include "console/backend/window_terminal.h"
#include "console/text_console.h"
#include "instructions/viewer.h"
#include "web/web_clock.h"

int main() {
  std::string why_not;
  auto terminal = WindowTerminal::open(why_not);
  if (!terminal) {
    std::fprintf(stderr, "instructions: %s\n", why_not.c_str());
    return 1;
  }
  WebClock clock;
  SdlSpeaker speaker;
  TextConsole console(*terminal, clock, speaker, BreakMode::end_program);
  return run_console_program(console, [&] { instructions::run_instructions(console); });
}
