// The window's input other than the keyboard, on a real window (under
// Xvfb): a click in a program of keys alone is passed over and never ends
// its wait for a key; a click and a tap where clicks are taken land on the
// picture's pixel under them; a game pad's arrows, A and B (SDL's virtual
// pad) are the PC's arrows, Enter and Escape. Prints what failed; exit 0
// when all held, 1 when not, 77 when the SDL has no virtual pad.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/window/window.h"

using namespace platform;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// A press of the left button at the window's point (x, y), as SDL brings one.
void push_press(int x, int y, Uint32 which) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = 1;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// Pumps until `done` or two seconds pass.
template <typename Done>
bool pump_until(PcWindow& window, Done done) {
  const int64_t end = PcWindow::now_us() + 2'000'000 * 4;
  while (!done()) {
    if (PcWindow::now_us() > end) return false;
    window.pump(PcWindow::now_us() + 20'000, true);
  }
  return true;
}

}  // namespace

int main() {
  WindowSettings settings;
  settings.source_w = 640;
  settings.source_h = 400;
  std::string why_not;
  std::unique_ptr<PcWindow> window = PcWindow::open(settings, why_not);
  if (!window) {
    std::printf("FAIL: no window (%s)\n", why_not.c_str());
    return 1;
  }
  window->pump(PcWindow::now_us() + 200'000, false);  // drawn once: its layout is known
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);

  // A program of keys alone: the click is passed over, and the wait for a
  // key lasts to its deadline instead of ending at once, again and again.
  window->set_clicks_wanted(false);
  push_press(w / 2, h / 2, 0);
  const int64_t deadline = PcWindow::now_us() + 300'000;
  window->pump(deadline, true);
  check(PcWindow::now_us() >= deadline, "a click does not end a wait for a key in a program of keys alone");
  check(!window->has_click(), "a click is not kept for a program of keys alone");

  // The menu takes clicks, and taps as clicks, at the picture's pixel under them.
  window->set_clicks_wanted(true);
  struct PressCase {
    const char* what;
    Uint32 which;
    int x, y;  // the window's point, in eighths of its size
  } presses[] = {{"a click", 0, 4, 4}, {"a tap", SDL_TOUCH_MOUSEID, 2, 6}};
  for (const PressCase& c : presses) {
    push_press(w * c.x / 8, h * c.y / 8, c.which);
    if (!pump_until(*window, [&] { return window->has_click(); })) {
      check(false, std::string(c.what) + " is taken");
      continue;
    }
    const WindowClick click = window->take_click();
    // The window is 4:3, as the 640 x 400 picture is shown: the picture fills it.
    const int want_x = 640 * c.x / 8, want_y = 400 * c.y / 8;
    check(click.x >= want_x - 2 && click.x <= want_x + 2 && click.y >= want_y - 2 && click.y <= want_y + 2,
          std::string(c.what) + " lands on the picture's pixel under it (" + std::to_string(click.x) + ", " +
              std::to_string(click.y) + " for " + std::to_string(want_x) + ", " + std::to_string(want_y) + ")");
  }
  window->set_clicks_wanted(false);

#if SDL_VERSION_ATLEAST(2, 0, 14)
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* pad = index < 0 ? nullptr : SDL_JoystickOpen(index);
  if (pad == nullptr) {
    check(false, std::string("a virtual pad (") + SDL_GetError() + ")");
    return 1;
  }
  // The window opens a pad as SDL announces it.
  check(pump_until(*window, [&] { return SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pad)) != nullptr; }),
        "the window opens a pad that comes");
  struct PadCase {
    const char* what;
    SDL_GameControllerButton button;
    int bios;  // scan code high, character low
  } pad_cases[] = {
      {"the pad's up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0x4800},
      {"the pad's down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x5000},
      {"the pad's left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x4B00},
      {"the pad's right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x4D00},
      {"A", SDL_CONTROLLER_BUTTON_A, 0x1C0D},
      {"B", SDL_CONTROLLER_BUTTON_B, 0x011B},
  };
  for (const PadCase& c : pad_cases) {
    SDL_JoystickSetVirtualButton(pad, c.button, SDL_PRESSED);
    const bool came = pump_until(*window, [&] { return window->has_key(); });
    SDL_JoystickSetVirtualButton(pad, c.button, SDL_RELEASED);
    if (!came) {
      check(false, std::string(c.what) + " gives a key");
      continue;
    }
    const WindowKey k = window->take_key();
    const int got = k.key.scan << 8 | k.key.ch;
    char text[96];
    std::snprintf(text, sizeof text, "%s gives the PC's key 0x%04X (got 0x%04X)", c.what, c.bios, got);
    check(got == c.bios, text);
    window->pump(PcWindow::now_us() + 50'000, false);  // the release
    window->drop_keys();
  }
  // The pad's other buttons stand for nothing.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, SDL_PRESSED);
  window->pump(PcWindow::now_us() + 200'000, false);
  check(!window->has_key(), "the pad's X gives no key");
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
#else
  std::printf("SKIP: this SDL has no virtual pad\n");
  return 77;
#endif
  window.reset();
  return failures == 0 ? 0 : 1;
}
