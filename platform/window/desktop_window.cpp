// The window on a desktop: X11 or Wayland through SDL2, the place kept
// between the programs, SIGINT as the break key (or as the close button).
// The browser's counterpart is platform/web/.
#include <SDL.h>
#include <SDL_syswm.h>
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
#include <thread>

#include "platform/plain_file.h"
#include "platform/no_signals_in_new_threads.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_icon.h"

namespace platform {

// The X desktop's connection and its window, for the desktop's own word
// that the window was destroyed.
struct DesktopLink {
  ::Display* display = nullptr;
  Window window = 0;
};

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

// SIGINT where it is no break key: as the window's close button. (SDL's
// own handlers, which did this, are off; see open.)
volatile sig_atomic_t g_quit_asked = 0;
void on_quit_signal(int) {
  int saved_errno = errno;
  g_quit_asked = 1;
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
// Deviation: A relative state folder is ignored
// A relative XDG_STATE_HOME or HOME would put the file under whatever folder
// the program was started in: such a value counts as unset.
std::filesystem::path place_file() {
  auto absolute = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/';
  };
  std::filesystem::path dir;
  if (absolute("XDG_STATE_HOME")) {
    dir = std::getenv("XDG_STATE_HOME");
  } else if (absolute("HOME")) {
    dir = std::filesystem::path(std::getenv("HOME")) / ".local" / "state";
  } else {
    return {};
  }
  return dir / "sports-disk" / "window-place";
}

// A place is one short line; anything longer is not one.
constexpr size_t kPlaceFileBytes = 256;

// Deviation: Windows remember their place
std::optional<WindowPlace> load_place() {
  const std::filesystem::path file = place_file();
  if (file.empty()) return std::nullopt;
  // Only a plain file of a line's size: a pipe or a device there is never
  // waited on nor read without end.
  std::string error;
  const auto text = read_small_file(file.string(), kPlaceFileBytes, error);
  if (!text) return std::nullopt;
  return parse_window_place(text->substr(0, text->find('\n')));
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

// The window's place as the desktop keeps it: the corner of its frame, which
// is where a new window of that position is put. SDL reports the corner
// inside the frame; saving that would move every window down and right by
// the frame's size.
void frame_corner(SDL_Window* window, int& x, int& y) {
  SDL_GetWindowPosition(window, &x, &y);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
    x -= left;
    y -= top;
  }
}

// The desktop's pixels per window unit (2 on a doubled Wayland desktop), 1
// where SDL reports none.
double pixels_per_unit(SDL_Window* window) {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowSizeInPixels(window, &pw, &ph);
  if (w <= 0 || pw <= 0) return 1.0;
  return std::max(1.0, static_cast<double>(pw) / w);
}

void set_icon(SDL_Window* window) {
  if (kWindowIconSize <= 0) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(kWindowIcon), kWindowIconSize,
                                                         kWindowIconSize, 32, kWindowIconSize * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

PcWindow::~PcWindow() {
  // The window goes; SDL itself stays loaded until the process ends, since
  // SDL_Quit unloads the X11 libraries and leaves their few allocations
  // nameless to the leak checker. Nothing of the desktop outlives the window.
  if (sdl_->window != nullptr) {
    save_place();
    // The last word of the desktop first: a window another program has
    // just destroyed is not destroyed again, since SDL would wait for ever
    // for it to be taken off the screen.
    if (sdl_->desktop) XSync(sdl_->desktop->display, False);
    poll();
    if (!sdl_->gone) SDL_DestroyWindow(sdl_->window);
  }
  signal(SIGINT, SIG_DFL);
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
  // One window class for every program of the disk, so the desktop groups
  // them under the desktop entry (the player's own setting still wins).
  setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
  // SIGTERM keeps its own effect and ends the program whatever it is
  // waiting for; SDL's handler would only queue a request to quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
    // A write to a server that has gone is the connection lost, not a
    // signal that ends the program with a status of its own.
    signal(SIGPIPE, SIG_IGN);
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
  if (g_wake_event == 0) {
    g_wake_event = SDL_RegisterEvents(1);
    if (g_wake_event == static_cast<Uint32>(-1)) g_wake_event = 0;
  }
  g_quit_asked = 0;
  window->set_interrupt_is_break(settings.interrupt_is_break);
  window->set_title(settings.title);
  return window;
}

bool PcWindow::create(std::string& why_not) {
  SDL_Rect usable{0, 0, 1280, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 1024};
  SDL_Point smallest = whole_picture_size(settings_.source_w, settings_.min_whole);
  smallest = {std::max(smallest.x, settings_.smallest_w), std::max(smallest.y, settings_.smallest_h)};
  SDL_Point size = initial_window_size(usable.w, usable.h, settings_.source_w, settings_.min_whole);
  if (size.x < smallest.x || size.y < smallest.y) size = smallest;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // Where the last window of the disk was, so the programs feel like one
  // screen changing mode.
  const std::optional<WindowPlace> place = load_place();
  const bool placed = place && place_fits_desktop(*place);
  if (placed) {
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
  // A desktop that scales its windows counts in units of several pixels:
  // the sizes above are pixels, so they are brought to its units.
  const double scale = pixels_per_unit(sdl_->window);
  if (scale > 1.0 && !placed) {
    SDL_Point pixels = initial_window_size(static_cast<int>(usable.w * scale), static_cast<int>(usable.h * scale),
                                           settings_.source_w, settings_.min_whole);
    if (pixels.x < smallest.x || pixels.y < smallest.y) pixels = smallest;
    SDL_SetWindowSize(sdl_->window, static_cast<int>(pixels.x / scale), static_cast<int>(pixels.y / scale));
  }
  sdl_->scale = scale;
  sdl_->smallest = smallest;
  keep_smallest_size(*sdl_);
  set_icon(sdl_->window);
  // Full screen as the last window was, over the place it will go back to.
  const bool full_screen = placed && place->full_screen;
  if (full_screen) sdl_->windowed = *place;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(sdl_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
    // Its destruction by another program comes only as the desktop's own
    // event, which SDL passes on when asked.
    sdl_->desktop = std::make_shared<DesktopLink>(DesktopLink{info.info.x11.display, info.info.x11.window});
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  SDL_ShowWindow(sdl_->window);
  if (full_screen) SDL_SetWindowFullscreen(sdl_->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  return true;
}

void PcWindow::save_place() {
  WindowPlace p = sdl_->windowed;
  p.full_screen = (SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!p.full_screen) {
    frame_corner(sdl_->window, p.x, p.y);
    SDL_GetWindowSize(sdl_->window, &p.w, &p.h);
  }
  if (p.w <= 0 || p.h <= 0) return;
  const std::filesystem::path file = place_file();
  if (file.empty()) return;
  // Nothing here may stop the program: a place that cannot be kept is
  // simply not kept, and said only where another user's link was refused.
  const std::string text = format_window_place(p);
  std::string error;
  if (write_own_file_atomically(file.string(), text.data(), text.size(), error) == OwnWrite::refused_for_a_link)
    std::fprintf(stderr, "%s: the window's place is not kept: %s\n", program_invocation_short_name, error.c_str());
}

void PcWindow::set_interrupt_is_break(bool on) {
  // SIGINT is the break key of a text program, or the close button of the
  // menu; SDL's own handlers are off (see open).
  settings_.interrupt_is_break = on;
  struct sigaction sa {};
  sa.sa_handler = on ? on_interrupt : on_quit_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  g_interrupts = 0;
}

bool PcWindow::take_interrupt() {
  if (g_interrupts == 0) return false;
  g_interrupts = g_interrupts - 1;
  return true;
}

bool interrupt_pending() { return g_interrupts != 0; }

// SDL_PushEvent may be called from any thread.
void wake_event_wait() {
  if (g_wake_event == 0) return;
  SDL_Event event{};
  event.type = g_wake_event;
  SDL_PushEvent(&event);
}

void PcWindow::offer_text(const std::string&) {}

// SDL enlarges a window smaller than its new smallest size.
void keep_smallest_size(PcWindow::Sdl& sdl) {
  SDL_SetWindowMinimumSize(sdl.window, static_cast<int>(sdl.smallest.x / sdl.scale + 0.999),
                           static_cast<int>(sdl.smallest.y / sdl.scale + 0.999));
}

bool closed_from_outside(PcWindow::Sdl& sdl) {
  if (g_x_window_lost) sdl.gone = true;
  return g_x_window_lost != 0 || g_quit_asked != 0;
}

bool desktop_message_closes(PcWindow::Sdl& sdl, const SDL_Event& event) {
  const SDL_SysWMmsg* msg = event.syswm.msg;
  if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11 || !sdl.desktop) return false;
  const XEvent& x = msg->msg.x11.event;
  if (x.type != DestroyNotify || x.xdestroywindow.window != sdl.desktop->window) return false;
  sdl.gone = true;
  return true;
}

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
    frame_corner(sdl_->window, sdl_->windowed.x, sdl_->windowed.y);
    SDL_GetWindowSize(sdl_->window, &sdl_->windowed.w, &sdl_->windowed.h);
  }
  SDL_SetWindowFullscreen(sdl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_needed_ = true;
}

// A desktop has its keyboard.
void tell_input_wanted(PcWindow::Sdl&, const char*) {}

bool desktop_address_set() { return is_set("DISPLAY") || is_set("WAYLAND_DISPLAY"); }

}  // namespace platform
