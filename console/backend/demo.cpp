// Tries the real terminal by hand: all 256 glyphs, the sixteen colours on
// the eight backgrounds, a blinking word, and each key as it is decoded.
// q ends it (the screen cleared), k ends it keeping the screen, Ctrl+C is
// shown as the break key, b sounds a short run of tones, l a long one.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "console/backend/text_program.h"
#include "console/backend/host_terminal.h"

using namespace platform;
using namespace console;

namespace {

void put_text(ScreenModel& s, int row, int col, const std::string& text, uint8_t attr = 0x07) {
  for (char c : text) {
    if (col > kScreenCols) break;
    s.at(row, col++) = Cell{static_cast<uint8_t>(c), attr};
  }
}

}  // namespace

int main() {
  try {
    SystemClock clock;
    std::string why_not;
    std::unique_ptr<Host> host = open_host(DisplayChoice::terminal, FirstScreen::text, "demo", why_not, false, "", true);
    if (!host) throw std::runtime_error(why_not);
    HostSpeaker speaker(host->speaker());
    auto terminal = std::make_unique<HostTerminal>(*host);
    struct {
      HostTerminal* terminal;
      Clock* clock;
      console::Speaker* speaker;
    } p{terminal.get(), &clock, &speaker};
    ScreenModel s;
    s.border = 1;
    put_text(s, 1, 1, "Terminal check: q quits, k quits keeping the screen, b beeps", 0x0F);
    for (int code = 0; code < 256; ++code)
      s.at(3 + code / 32, 1 + (code % 32) * 2) = Cell{static_cast<uint8_t>(code), 0x1E};
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        s.at(12 + bg, 1 + fg * 3) = Cell{'#', static_cast<uint8_t>(bg << 4 | fg)};
    put_text(s, 12, 52, "BLINK", 0x8C);
    s.cursor_visible = true;
    s.cursor_row = 22;
    s.cursor_col = 1;
    int count = 0;
    bool keep = false;
    for (;;) {
      p.terminal->show(s);
      auto e = p.terminal->next_event(5000000);
      if (!e) continue;
      std::string line;
      if (e->kind == TerminalEvent::Kind::break_key) {
        line = "break";
      } else {
        // The scan code of an extended key; a character is told by its code.
        line = "key " + std::to_string(e->key.ch) + "/" + std::to_string(e->key.ch != 0 ? 0 : e->key.scan);
        if (e->key.ch == 'q' || e->key.ch == 'k') {
          keep = e->key.ch == 'k';
          break;
        }
        if (e->key.ch == 'l') p.speaker->play(Tone{440, kTimerHz / 440, p.clock->now_us(), 4000000});
        if (e->key.ch == 'b') {
          int64_t t = p.clock->now_us();
          for (int f : {440, 660, 880}) {
            Tone tone{f, kTimerHz / f, t, 150000};
            p.speaker->play(tone);
            t += tone.duration_us;
          }
        }
      }
      ++count;
      put_text(s, 22, 1, std::string(kScreenCols, ' '));
      put_text(s, 22, 1, std::to_string(count) + ": " + line, 0x0A);
      s.cursor_col = 1;
    }
    p.terminal->restore(keep);
    terminal.reset();
    host.reset();
    std::printf("demo ended after %d events\n", count);
    return 0;
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "%s\n", ex.what());
    return 1;
  }
}
