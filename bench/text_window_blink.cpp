// The text window's CPU while it shows a screen and waits for a key: once
// with nothing blinking, once with a line of blinking text and the cursor.
// Needs a desktop (bench/text_window_idle_cpu.sh runs it under a virtual X
// server). A measurement, not a test.
//   text_window_blink [SECONDS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/backend/host_terminal.h"
#include "platform/host/open_host.h"

using namespace platform;
using namespace console;

namespace {

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void wait_and_report(HostTerminal& window, const ScreenModel& screen, double seconds, const char* what) {
  using clock = std::chrono::steady_clock;
  window.show(screen);
  window.next_event(500000);  // the first frames drawn before the count starts
  const auto start = clock::now();
  const double cpu0 = cpu_seconds();
  for (;;) {
    const double left = seconds - std::chrono::duration<double>(clock::now() - start).count();
    if (left <= 0) break;
    window.next_event(static_cast<int64_t>(left * 1e6));
  }
  const double wall = std::chrono::duration<double>(clock::now() - start).count();
  const double cpu = cpu_seconds() - cpu0;
  std::printf("  %s: %.3f s of CPU in %.2f s = %.3f %% of one core\n", what, cpu, wall, 100 * cpu / wall);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  std::string why_not;
  auto host = open_host(DisplayChoice::window, FirstScreen::text, "text_window_blink", why_not);
  if (!host) {
    std::fprintf(stderr, "text_window_blink: %s\n", why_not.c_str());
    return 1;
  }
  auto window = std::make_unique<HostTerminal>(*host);
  ScreenModel screen;
  const std::string text = "Nothing blinks here.";
  for (size_t i = 0; i < text.size(); ++i) screen.at(12, 30 + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), 0x1E};
  wait_and_report(*window, screen, seconds, "a still screen");

  const std::string blinking = "This line blinks, and the cursor below it.";
  for (size_t i = 0; i < blinking.size(); ++i)
    screen.at(12, 20 + static_cast<int>(i)) = Cell{static_cast<uint8_t>(blinking[i]), 0x9E};
  screen.cursor_visible = true;
  screen.cursor_row = 13;
  screen.cursor_col = 20;
  wait_and_report(*window, screen, seconds, "blinking text and the cursor");
  return 0;
}
