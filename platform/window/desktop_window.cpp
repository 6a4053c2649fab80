// The window on a desktop: X11 or Wayland through SDL2, the place kept
// between the programs, SIGINT as the break key. The browser's counterpart
// is platform/web/.
#include <SDL.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/no_signals_in_new_threads.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {

constexpr int kVideoAttempts = 4;
constexpr int kVideoRetryMs = 250;

// ---- A lost desktop ------------------------------------------------------
// When the X connection breaks (the server ends, the window's client is
// killed from outside) Xlib's own handler exits with status 1, which the
// batch file would read as the first menu row. The program instead ends as
// when its window is closed: at once, with status 0.
// Deviation: A lost desktop ends with 0
int on_x_connection_lost(Display*) {
  std::fflush(nullptr);
  _exit(0);
}

// A window or drawable of ours taken away by another client: treated as a
// closed window. Other X errors outside SDL's own checks are let pass.
volatile sig_atomic_t g_x_window_lost = 0;
int on_x_error(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) g_x_window_lost = 1;
  return 0;
}

volatile sig_atomic_t g_interrupts = 0;
Uint32 g_wake_event = 0;
struct sigaction g_sigint_before {};  // SDL's own, while ours is in place
bool g_sigint_ours = false;

void on_interrupt(int) {
  int saved_errno = errno;
  g_interrupts = g_interrupts + 1;
  // SDL's own signal handlers wake its event wait the same way.
  if (g_wake_event != 0) {
    SDL_Event event{};
    event.type = g_wake_event;
    SDL_PushEvent(&event);
  }
  errno = saved_errno;
}

bool is_real_video_driver(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The file that remembers the last window's place, or "" without a home.
std::filesystem::path place_file() {
  std::filesystem::path dir;
  if (is_set("XDG_STATE_HOME")) {
    dir = std::getenv("XDG_STATE_HOME");
  } else if (is_set("HOME")) {
    dir = std::filesystem::path(std::getenv("HOME")) / ".local" / "state";
  } else {
    return {};
  }
  return dir / "sports-disk" / "window-place";
}

// Deviation: Windows remember their place
std::optional<WindowPlace> load_place() {
  const std::filesystem::path file = place_file();
  if (file.empty()) return std::nullopt;
  std::ifstream in(file);
  std::string text;
  if (!in || !std::getline(in, text)) return std::nullopt;
  return parse_window_place(text);
}

// The saved place where the desktop still has room for it: a display that
// holds the whole window.
bool place_fits_desktop(const WindowPlace& p) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    if (p.x >= b.x && p.y >= b.y && p.x + p.w <= b.x + b.w && p.y + p.h <= b.y + b.h) return true;
  }
  return false;
}

}  // namespace

PcWindow::~PcWindow() {
  // The window goes; SDL itself stays loaded until the process ends, since
  // SDL_Quit unloads the X11 libraries and leaves their few allocations
  // nameless to the leak checker. Nothing of the desktop outlives the window.
  if (sdl_->window != nullptr) save_place();
  if (sdl_->window != nullptr) SDL_DestroyWindow(sdl_->window);
  if (g_sigint_ours) signal(SIGINT, SIG_DFL);
  g_sigint_ours = false;
}

std::unique_ptr<PcWindow> PcWindow::open(const WindowSettings& settings, std::string& why_not) {
  // Without a desktop's address SDL would only try, print the Wayland
  // library's complaint, and fall back to its invisible driver.
  const bool x11 = is_set("DISPLAY"), wayland = is_set("WAYLAND_DISPLAY");
  if (!x11 && !wayland) {
    why_not = "no window can be opened (no X11 or Wayland display)";
    return nullptr;
  }
  // Only the desktop that is there is tried (SDL_VIDEODRIVER still wins).
  if (!wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  // A window among others: the desktop's compositor and screen saver stay
  // as the player set them while a program waits.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's pixels in the X server's own image, of which only the
  // lines that changed are sent: cheaper for a still picture than SDL's GL
  // framebuffer, which draws the whole window for every change (the
  // player's SDL_FRAMEBUFFER_ACCELERATION still wins).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // A desktop that has only just started may turn its first connections
  // away for a moment: a few tries before the window is given up.
  const NoSignalsInNewThreads signals_stay_on_this_thread;
  for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++attempt) {
    if (attempt == kVideoAttempts) {
      why_not = std::string("no window can be opened (") + SDL_GetError() + ")";
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kVideoRetryMs));
  }
  // Debian's SDL falls back to an invisible driver when there is no desktop;
  // only a real one counts as a window.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!is_real_video_driver(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why_not = "no window can be opened (no X11 or Wayland display)";
    return nullptr;
  }
  if (std::strcmp(driver, "x11") == 0) {
    XSetIOErrorHandler(on_x_connection_lost);
    XSetErrorHandler(on_x_error);
  }
  std::unique_ptr<PcWindow> window(new PcWindow(settings));
  if (!window->create(why_not)) {
    window.reset();
    // SDL's video goes too, for whatever display comes next.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  if (settings.interrupt_is_break) window->set_interrupt_is_break(true);
  return window;
}

bool PcWindow::create(std::string& why_not) {
  SDL_Rect usable{0, 0, 1280, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 1024};
  SDL_Point size = initial_window_size(usable.w, usable.h, settings_.source_w, settings_.default_whole);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // Where the last window of the disk was, so the programs feel like one
  // screen changing mode.
  if (auto place = load_place(); place && place_fits_desktop(*place)) {
    x = place->x;
    y = place->y;
    size = {place->w, place->h};
  }
  sdl_->window = SDL_CreateWindow(settings_.title, x, y, size.x, size.y,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (sdl_->window == nullptr) {
    why_not = std::string("no window can be opened (") + SDL_GetError() + ")";
    return false;
  }
  SDL_SetWindowMinimumSize(sdl_->window, settings_.source_w / 2, settings_.source_w * 3 / 8);
  SDL_ShowWindow(sdl_->window);
  return true;
}

void PcWindow::save_place() {
  WindowPlace p = sdl_->windowed;
  if ((SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN) == 0) {
    SDL_GetWindowPosition(sdl_->window, &p.x, &p.y);
    SDL_GetWindowSize(sdl_->window, &p.w, &p.h);
  }
  if (p.w <= 0 || p.h <= 0) return;
  const std::filesystem::path file = place_file();
  if (file.empty()) return;
  // Nothing here may stop the program: a place that cannot be kept is
  // simply not kept.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::trunc);
    out << format_window_place(p);
    out.flush();
    if (!out) {
      std::filesystem::remove(part, ec);
      return;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
}
void PcWindow::set_interrupt_is_break(bool on) {
  settings_.interrupt_is_break = on;
  if (on == g_sigint_ours) return;
  if (on) {
    if (g_wake_event == 0) {
      g_wake_event = SDL_RegisterEvents(1);
      if (g_wake_event == static_cast<Uint32>(-1)) g_wake_event = 0;
    }
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &g_sigint_before);
  } else {
    sigaction(SIGINT, &g_sigint_before, nullptr);
  }
  g_interrupts = 0;
  g_sigint_ours = on;
}

bool PcWindow::take_interrupt() {
  if (g_interrupts == 0) return false;
  g_interrupts = g_interrupts - 1;
  return true;
}
bool interrupt_pending() { return g_interrupts != 0; }

bool window_lost() { return g_x_window_lost != 0; }

bool wait_for_event(SDL_Event* event, int64_t wait_us) {
  if (wait_us == INT64_MAX) return SDL_WaitEvent(event) != 0;
  if (wait_us >= 1000) {
    const int timeout_ms = static_cast<int>(std::min<int64_t>(wait_us / 1000, INT_MAX));
    return SDL_WaitEventTimeout(event, timeout_ms) != 0;
  }
  // Under a millisecond (the event wait's unit): sleep it off; events
  // wait in the queue for the next pass.
  if (wait_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
  return false;
}

// Deviation: Full screen on Alt+Enter
void PcWindow::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full) {
    SDL_GetWindowPosition(sdl_->window, &sdl_->windowed.x, &sdl_->windowed.y);
    SDL_GetWindowSize(sdl_->window, &sdl_->windowed.w, &sdl_->windowed.h);
  }
  SDL_SetWindowFullscreen(sdl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_needed_ = true;
}

bool desktop_address_set() { return is_set("DISPLAY") || is_set("WAYLAND_DISPLAY"); }
