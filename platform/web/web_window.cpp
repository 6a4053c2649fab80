// The window in a browser tab: SDL2's emscripten video draws into the page's
// canvas, which the page keeps at 4:3 as large as the tab allows. A wait
// hands the tab back to the browser until SDL takes in an event or the time
// is up, so a program waiting for a key costs the tab no CPU; the programs
// keep their own loops (asyncify unwinds and resumes them).
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/window/window.h"
#include "platform/window/window_backend.h"

// SDL's browser glue converts a colour cursor's picture with SDL's surface
// converter, which brings in every blitter SDL has (a tenth of the page's
// download). The disk makes no colour cursors: the link sends the glue's
// one call here (web/CMakeLists.txt), and the converter stays out.
extern "C" SDL_Surface* __wrap_SDL_ConvertSurfaceFormat(SDL_Surface*, Uint32, Uint32) {
  SDL_SetError("the page makes no colour cursors");
  return nullptr;
}

namespace platform {

// clang-format off
EM_JS(void, wake_browser_wait, (), {
  const wake = Module.sportsDiskWake;
  if (wake) wake();
});

// Resolves on the first event SDL takes in (wake_browser_wait), or after
// timeout_ms; a negative timeout waits for the event alone.
EM_ASYNC_JS(void, browser_wait, (double timeout_ms), {
  await new Promise(resolve => {
    let timer = 0;
    Module.sportsDiskWake = () => {
      Module.sportsDiskWake = null;
      clearTimeout(timer);
      resolve();
    };
    if (timeout_ms >= 0) timer = setTimeout(Module.sportsDiskWake, timeout_ms);
  });
});

// The canvas's place in the page in device pixels (its CSS box times the
// device's pixel ratio), packed as width * 65536 + height; 0 while it has
// none (hidden).
EM_JS(int, canvas_box_pixels, (), {
  const canvas = Module.canvas;
  if (!canvas) return 0;
  const box = canvas.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const w = Math.min(16384, Math.round(box.width * ratio)), h = Math.min(16384, Math.round(box.height * ratio));
  return w > 0 && h > 0 ? w * 65536 + h : 0;
});

// The screen's text to the page, which offers it to screen readers once
// the screen has settled (web/screen_text.js).
EM_JS(void, offer_page_text, (const char* text), {
  if (Module.sportsDiskScreenText) Module.sportsDiskScreenText(UTF8ToString(text));
});

// The page's own full screen for the canvas; the page leaves it on Escape.
EM_JS(void, toggle_browser_full_screen, (), {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (Module.canvas && Module.canvas.requestFullscreen) {
    Module.canvas.requestFullscreen().catch(() => {});
  }
});
// SDL takes a press's place from the last mousemove it saw, and a press
// may come without one at its own place (a click after the page scrolled,
// or a pointer that jumped there): the press's own place, as a move first.
EM_JS(void, move_pointer_with_each_press, (), {
  const canvas = Module.canvas;
  if (!canvas || canvas.sportsDiskPressMoves) return;
  canvas.sportsDiskPressMoves = true;
  canvas.addEventListener('mousedown', (e) => {
    const move = new MouseEvent('mousemove', { clientX: e.clientX, clientY: e.clientY, screenX: e.screenX,
                                               screenY: e.screenY, bubbles: true, buttons: e.buttons });
    canvas.dispatchEvent(move);
  }, true);
});
// The page's touch keys follow what the program reads (web/touch_keys.js).
EM_JS(void, tell_page_input_wanted, (const char* kind, const char* title), {
  if (Module.sports_input_wanted) Module.sports_input_wanted(UTF8ToString(kind), UTF8ToString(title));
});
// clang-format on

namespace {

// The one window of the tab, whose canvas follows its place in the page.
SDL_Window* g_window = nullptr;

// Every event SDL queues ends the wait, whichever page handler brought it.
int on_event_queued(void*, SDL_Event*) {
  wake_browser_wait();
  return 1;
}

// The canvas holds one pixel for every device pixel of its place in the
// page, so the picture is filled there (whole factors, then the linear
// step) and never again by the browser. The page wakes the wait when the
// place changes; the canvas is sized, and so cleared, only when its size
// really changes, and the new size's event draws the picture again. Any
// other layout (a zoom step and back, a docked tool opened and closed)
// leaves the last frame on it.
void follow_canvas_box() {
  if (g_window == nullptr) return;
  const int box = canvas_box_pixels();
  if (box == 0) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(g_window, &w, &h);
  if (w != box / 65536 || h != box % 65536) SDL_SetWindowSize(g_window, box / 65536, box % 65536);
}

}  // namespace

std::unique_ptr<PcWindow> PcWindow::open(const WindowSettings& settings, std::string& why_not) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why_not = std::string("the page's canvas cannot be drawn on (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::unique_ptr<PcWindow> window(new PcWindow(settings));
  if (!window->create(why_not)) {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  move_pointer_with_each_press();
  SDL_DelEventWatch(on_event_queued, nullptr);
  SDL_AddEventWatch(on_event_queued, nullptr);
  return window;
}

bool PcWindow::create(std::string& why_not) {
  // The page places the canvas (CSS); its pixels are the place's device
  // pixels (follow_canvas_box), never SDL's own resizing, which sets the
  // canvas's size (and so clears it) on every layout of the page. Before
  // the page has placed it: twice the smallest whole picture.
  const int box = canvas_box_pixels();
  const int w = box != 0 ? box / 65536 : settings_.source_w * settings_.min_whole * 2;
  const int h = box != 0 ? box % 65536 : w * 3 / 4;
  sdl_->window = SDL_CreateWindow(settings_.title, 0, 0, w, h, 0);
  if (sdl_->window == nullptr) {
    why_not = std::string("the page's canvas cannot be drawn on (") + SDL_GetError() + ")";
    return false;
  }
  g_window = sdl_->window;
  return true;
}

PcWindow::~PcWindow() {
  if (sdl_->window == g_window) g_window = nullptr;
  if (sdl_->window != nullptr) SDL_DestroyWindow(sdl_->window);
}

// Deviation: A sharp picture in any window
// The text screen is shrunk where the page is narrower than its pixels (a
// phone held upright): the linear step blends its rows, never drops them.
void keep_smallest_size(PcWindow::Sdl&) {}

void PcWindow::offer_text(const std::string& text) { offer_page_text(text.c_str()); }

// A tab has no place of its own to remember.
void PcWindow::save_place() {}

void PcWindow::toggle_full_screen() {
  toggle_browser_full_screen();
  redraw_needed_ = true;
}

// The break key comes from the keyboard alone (Ctrl+C, Ctrl+Pause): a tab
// has no signals.
bool PcWindow::take_interrupt() { return false; }
void PcWindow::set_interrupt_is_break(bool on) { settings_.interrupt_is_break = on; }
bool interrupt_pending() { return false; }

void tell_input_wanted(PcWindow::Sdl& sdl, const char* kind) {
  tell_page_input_wanted(kind, sdl.window ? SDL_GetWindowTitle(sdl.window) : "");
}

bool closed_from_outside(PcWindow::Sdl&) { return false; }
bool desktop_message_closes(PcWindow::Sdl&, const SDL_Event&) { return false; }

// A tab runs the disk on one thread: a wake comes from the page's own
// callbacks, between the steps of a wait, and ends the browser's wait.
void wake_event_wait() { wake_browser_wait(); }

bool wait_for_event(SDL_Event* event, int64_t wait_us) {
  follow_canvas_box();
  if (SDL_PollEvent(event)) return true;
  // The browser tells nothing of a pad's buttons until it is asked: while
  // a pad is there, it is asked every frame or so.
  constexpr int64_t kPadPollUs = 16'000;
  if (SDL_NumJoysticks() > 0) wait_us = std::min(wait_us, kPadPollUs);
  browser_wait(wait_us == INT64_MAX ? -1.0 : std::ceil(static_cast<double>(wait_us) / 1000.0));
  follow_canvas_box();
  return SDL_PollEvent(event) != 0;
}

}  // namespace platform

// The page's own keys (the touch keys, the device's keyboard) come in as
// the keyboard's: a key of the US layout pressed and let go, through the
// window's one key table like any other key.
namespace {

void push_key(SDL_Scancode scancode, Uint16 mod, const char* text) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.windowID = 1;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
  if (text != nullptr) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.windowID = 1;
    SDL_strlcpy(t.text.text, text, sizeof t.text.text);
    SDL_PushEvent(&t);
  }
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

}  // namespace

// A key by SDL's scan code (SDL_Scancode) with Shift (1) or Ctrl (2).
extern "C" EMSCRIPTEN_KEEPALIVE void sports_disk_key(int scancode, int modifiers) {
  const Uint16 mod = static_cast<Uint16>(((modifiers & 1) != 0 ? KMOD_LSHIFT : 0) | ((modifiers & 2) != 0 ? KMOD_LCTRL : 0));
  push_key(static_cast<SDL_Scancode>(scancode), mod, nullptr);
}

// A character typed on the device's keyboard: the key of the US layout
// that types it (Shift for a capital); 0 when no key does.
extern "C" EMSCRIPTEN_KEEPALIVE int sports_disk_type(int character) {
  if (character < 32 || character >= 127) return 0;
  const bool capital = character >= 'A' && character <= 'Z';
  const SDL_Keycode key = capital ? character - 'A' + 'a' : character;
  const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
  if (scancode == SDL_SCANCODE_UNKNOWN) return 0;
  const char text[2] = {static_cast<char>(character), 0};
  push_key(scancode, capital ? KMOD_LSHIFT : KMOD_NONE, text);
  return 1;
}

