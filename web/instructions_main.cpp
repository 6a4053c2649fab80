// The football instructions viewer alone in a browser tab.
#include <cstdio>
#include <string>

#include "console/backend/sdl_speaker.h"
#include "console/backend/window_terminal.h"
#include "console/text_console.h"
#include "instructions/viewer.h"
#include "platform/web/page.h"
#include "web/web_clock.h"

int main() {
  std::string why_not;
  auto terminal = WindowTerminal::open(why_not);
  // Without a terminal nothing else is built: the reason goes to stderr and the page gets the same
  // status 1 that main returns.
  if (!terminal) {
    std::fprintf(stderr, "instructions: %s\n", why_not.c_str());
    tell_page_program_ended(1);
    return 1;
  }
  WebClock clock;
  SdlSpeaker speaker;
  // Declared last, so it is destroyed before the terminal, clock and speaker it is given.
  TextConsole console(*terminal, clock, speaker, BreakMode::end_program);
  const int status = run_console_program(console, [&] { instructions::run_instructions(console); });
  tell_page_program_ended(status);
  return status;
}
