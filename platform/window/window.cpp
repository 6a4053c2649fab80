#include "platform/window/window.h"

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
#include <sstream>
#include <thread>

#include "platform/plain_file.h"
#include "platform/window/pc_keyboard.h"
#include "platform/window/scaling.h"
#include "platform/window/cp437_font.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_keys.h"
#include "platform/no_signals_in_new_threads.h"
#include "platform/steady_clock.h"

namespace platform {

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

ScaleMode g_scale = ScaleMode::fit;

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

}  // namespace

std::optional<WindowPlace> parse_window_place(const std::string& text) {
  std::istringstream in(text);
  WindowPlace p;
  std::string rest;
  if (!(in >> p.x >> p.y >> p.w >> p.h)) return std::nullopt;
  if (in >> rest) {
    if (rest != "full" || (in >> rest)) return std::nullopt;
    p.full_screen = true;
  }
  constexpr int kLimit = 1 << 15;
  auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!within(p.x, -kLimit, kLimit) || !within(p.y, -kLimit, kLimit) || !within(p.w, 1, kLimit) ||
      !within(p.h, 1, kLimit))
    return std::nullopt;
  return p;
}

std::string format_window_place(const WindowPlace& p) {
  return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.w) + " " +
         std::to_string(p.h) + (p.full_screen ? " full" : "") + "\n";
}

std::string window_title_for(const std::string& called) {
  // "sports-disk golf" is golf too.
  const std::string program = called.substr(called.rfind(' ') == std::string::npos ? 0 : called.rfind(' ') + 1);
  if (program == "golf") return "Sports Disk - Golf";
  if (program == "instructions") return "Sports Disk - Gridmash Instructions";
  if (program == "football") return "Sports Disk - Gridmash Football";
  return "Sports Disk";
}

void set_window_scale(ScaleMode mode) { g_scale = mode; }
ScaleMode window_scale() { return g_scale; }

namespace {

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

bool is_modifier(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR: case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE: return true;
    default: return false;
  }
}

// The F1 summary: the window's keys in the PC's font, black on grey in a
// double frame as the PC's dialogs were, as large as whole factors allow in nine tenths of the window.
void draw_help(SDL_Surface* surface, ScaleMode mode) {
  std::vector<std::string> lines = {"The window's own keys", ""};
  for (const WindowKeyHelp& k : kWindowKeys) {
    std::string what = k.what;
    const std::string key = std::string(k.key) + std::string(11 - std::strlen(k.key), ' ');
    // Long explanations go on over lines of their own, under the first.
    constexpr size_t kWidth = 40;
    bool first = true;
    while (!what.empty()) {
      size_t cut = what.size() <= kWidth ? what.size() : what.rfind(' ', kWidth);
      if (cut == std::string::npos || cut == 0) cut = std::min(what.size(), kWidth);
      lines.push_back((first ? key : std::string(11, ' ')) + what.substr(0, cut));
      what.erase(0, std::min(what.size(), cut + 1));
      first = false;
    }
    if (std::strcmp(k.key, "F12") == 0) lines.push_back(std::string(11, ' ') + "(now " + scale_mode_name(mode) + ")");
  }
  lines.push_back("");
  lines.push_back("Any key goes back to the program.");
  size_t cols = 0;
  for (const std::string& l : lines) cols = std::max(cols, l.size());
  cols += 4;  // the frame and a blank each side
  const int rows = static_cast<int>(lines.size()) + 2;
  const int g = std::max(1, std::min(surface->w * 9 / 10 / (static_cast<int>(cols) * 8), surface->h * 9 / 10 / (rows * 16)));
  const int box_w = static_cast<int>(cols) * 8 * g, box_h = rows * 16 * g;
  const int x0 = (surface->w - box_w) / 2, y0 = (surface->h - box_h) / 2;
  const Uint32 grey = SDL_MapRGB(surface->format, 0xAA, 0xAA, 0xAA);
  const Uint32 black = SDL_MapRGB(surface->format, 0x00, 0x00, 0x00);
  const SDL_Rect box{x0, y0, box_w, box_h};
  SDL_FillRect(surface, &box, grey);
  auto put = [&](int row, int col, uint8_t ch) {
    for (int y = 0; y < 16; ++y) {
      const uint8_t bits = kCp437Font[ch][static_cast<size_t>(y)];
      for (int x = 0; x < 8;) {
        if ((bits & (0x80 >> x)) == 0) {
          ++x;
          continue;
        }
        int run = 1;  // lit pixels side by side in one rectangle
        while (x + run < 8 && (bits & (0x80 >> (x + run))) != 0) ++run;
        const SDL_Rect r{x0 + (col * 8 + x) * g, y0 + (row * 16 + y) * g, run * g, g};
        SDL_FillRect(surface, &r, black);
        x += run;
      }
    }
  };
  const int last_col = static_cast<int>(cols) - 1;
  for (int col = 1; col < last_col; ++col) put(0, col, 0xCD), put(rows - 1, col, 0xCD);
  for (int row = 1; row < rows - 1; ++row) put(row, 0, 0xBA), put(row, last_col, 0xBA);
  put(0, 0, 0xC9), put(0, last_col, 0xBB), put(rows - 1, 0, 0xC8), put(rows - 1, last_col, 0xBC);
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t c = 0; c < lines[i].size(); ++c)
      put(static_cast<int>(i) + 1, static_cast<int>(c) + 2, static_cast<uint8_t>(lines[i][c]));
}

}  // namespace

struct PcWindow::Sdl {
  SDL_Window* window = nullptr;
  ::Display* x_display = nullptr;    // on an X desktop: its connection
  Window x_window = 0;              // and the window there
  bool gone = false;                // destroyed by someone else
  SDL_Surface* surface = nullptr;   // the window's pixels as last drawn
  PictureLayout layout{};           // the layout they were drawn for
  WindowPlace windowed{};           // the place outside full screen
  double scale = 1.0;               // the desktop's pixels per window unit
  SDL_Point smallest{0, 0};         // the window's smallest size in pixels
};

PcWindow::PcWindow(const WindowSettings& settings)
    : sdl_(std::make_unique<Sdl>()),
      settings_(settings),
      picture_(static_cast<size_t>(settings.source_w) * settings.source_h, 0xFF000000u) {}

PcWindow::~PcWindow() {
  // The window goes; SDL itself stays loaded until the process ends, since
  // SDL_Quit unloads the X11 libraries and leaves their few allocations
  // nameless to the leak checker. Nothing of the desktop outlives the window.
  if (sdl_->window != nullptr) {
    save_place();
    // The last word of the desktop first: a window another program has
    // just destroyed is not destroyed again, since SDL would wait for ever
    // for it to be taken off the screen.
    if (sdl_->x_display != nullptr) XSync(sdl_->x_display, False);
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
  SDL_SetWindowMinimumSize(sdl_->window, static_cast<int>(smallest.x / scale + 0.999),
                           static_cast<int>(smallest.y / scale + 0.999));
  set_icon(sdl_->window);
  // Full screen as the last window was, over the place it will go back to.
  const bool full_screen = placed && place->full_screen;
  if (full_screen) sdl_->windowed = *place;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(sdl_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
    // Its destruction by another program comes only as the desktop's own
    // event, which SDL passes on when asked.
    sdl_->x_display = info.info.x11.display;
    sdl_->x_window = info.info.x11.window;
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
  // simply not kept.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::string text = format_window_place(p);
  std::string error;
  write_file_atomically(file.string(), text.data(), text.size(), error);
}

void PcWindow::changed(uint32_t surround, int first_row, int last_row) {
  if (surround != surround_) redraw_needed_ = true;
  surround_ = surround;
  if (!picture_changed_) {
    dirty_first_ = first_row;
    dirty_last_ = last_row;
  } else {
    dirty_first_ = std::min(dirty_first_, first_row);
    dirty_last_ = std::max(dirty_last_, last_row);
  }
  picture_changed_ = true;
}

int64_t PcWindow::now_us() { return steady_now_us(); }

void PcWindow::set_title(const std::string& title) { SDL_SetWindowTitle(sdl_->window, title.c_str()); }

void PcWindow::set_source(int source_w, int source_h, int min_whole) {
  const SDL_Point smallest = whole_picture_size(source_w, min_whole);
  if (smallest.x > sdl_->smallest.x || smallest.y > sdl_->smallest.y) {
    sdl_->smallest = {std::max(smallest.x, sdl_->smallest.x), std::max(smallest.y, sdl_->smallest.y)};
    // SDL enlarges a window smaller than its new smallest size.
    SDL_SetWindowMinimumSize(sdl_->window, static_cast<int>(sdl_->smallest.x / sdl_->scale + 0.999),
                             static_cast<int>(sdl_->smallest.y / sdl_->scale + 0.999));
  }
  if (source_w == settings_.source_w && source_h == settings_.source_h) return;
  settings_.source_w = source_w;
  settings_.source_h = source_h;
  picture_.assign(static_cast<size_t>(source_w) * source_h, 0xFF000000u);
  scaled_.clear();
  dirty_first_ = 0;
  dirty_last_ = INT32_MAX;
  picture_changed_ = redraw_needed_ = true;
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

WindowClick PcWindow::take_click() {
  WindowClick c = clicks_.front();
  clicks_.pop_front();
  return c;
}

WindowKey PcWindow::take_key() {
  WindowKey k = keys_.front();
  keys_.pop_front();
  return k;
}

bool PcWindow::take_interrupt() {
  if (g_interrupts == 0) return false;
  g_interrupts = g_interrupts - 1;
  return true;
}

void PcWindow::poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(&event);
  flush_pending_key();
  if (g_x_window_lost) closed_ = sdl_->gone = true;
  if (g_quit_asked) closed_ = true;
}

void PcWindow::pump(std::optional<int64_t> deadline_us, bool until_key) {
  for (;;) {
    poll();
    if (closed_ || g_interrupts != 0) return;
    if (until_key && (!keys_.empty() || !clicks_.empty())) return;
    int64_t now = now_us();
    if (pacer_.due(now, frame_wanted())) {
      draw();
      now = now_us();
    }
    if (deadline_us && now >= *deadline_us) return;

    const int64_t wake_us = pacer_.wake_at(deadline_us, frame_wanted());
    SDL_Event event;
    if (wake_us == INT64_MAX) {
      if (SDL_WaitEvent(&event)) handle(&event);
      continue;
    }
    const int64_t wait_us = wake_us - now;
    if (wait_us >= 1000) {
      const int timeout_ms = static_cast<int>(std::min<int64_t>(wait_us / 1000, INT_MAX));
      if (SDL_WaitEventTimeout(&event, timeout_ms)) handle(&event);
    } else if (wait_us > 0) {
      // Under a millisecond (the event wait's unit): sleep it off; events
      // wait in the queue for the next pass.
      std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
    }
  }
}

void PcWindow::flush_pending_key() {
  if (pending_key_ && !pending_needs_text_) keys_.push_back(WindowKey{*pending_key_, 0});
  pending_key_.reset();
}

void PcWindow::handle(const void* sdl_event) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdl_event);
  if (event.type == SDL_TEXTINPUT && pending_key_) {
    // The desktop's own character for the key just pressed: the player's
    // layout decides what a key types.
    const auto* text = reinterpret_cast<const unsigned char*>(event.text.text);
    char32_t cp = 0;
    if (text[0] < 0x80) {
      cp = text[0];
    } else if ((text[0] & 0xE0) == 0xC0 && (text[1] & 0xC0) == 0x80) {
      cp = (char32_t{text[0]} & 0x1F) << 6 | (text[1] & 0x3F);
    } else if ((text[0] & 0xF0) == 0xE0 && (text[1] & 0xC0) == 0x80 && (text[2] & 0xC0) == 0x80) {
      cp = (char32_t{text[0]} & 0x0F) << 12 | (char32_t{text[1]} & 0x3F) << 6 | (text[2] & 0x3F);
    }
    WindowKey k{*pending_key_, 0};
    const bool needs_text = pending_needs_text_;
    pending_key_.reset();
    if (cp >= 32 && cp < 127) {
      k.key.ch = static_cast<uint8_t>(cp);
    } else if (cp >= 128) {
      k.typed = cp;
    } else if (needs_text) {
      return;
    }
    keys_.push_back(k);
    return;
  }
  flush_pending_key();
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
      if (help_shown_) {
        help_shown_ = false;
        redraw_needed_ = true;
        break;
      }
      // The window's units to its pixels, then to the picture's pixels.
      const SDL_Rect& dest = sdl_->layout.dest;
      if (dest.w <= 0 || dest.h <= 0) break;
      const int px = static_cast<int>(event.button.x * sdl_->scale), py = static_cast<int>(event.button.y * sdl_->scale);
      if (px < dest.x || py < dest.y || px >= dest.x + dest.w || py >= dest.y + dest.h) break;
      clicks_.push_back(WindowClick{static_cast<int>(static_cast<int64_t>(px - dest.x) * settings_.source_w / dest.w),
                                    static_cast<int>(static_cast<int64_t>(py - dest.y) * settings_.source_h / dest.h),
                                    std::max<int>(1, event.button.clicks)});
      break;
    }
    case SDL_SYSWMEVENT: {
      const SDL_SysWMmsg* msg = event.syswm.msg;
      if (msg != nullptr && msg->subsystem == SDL_SYSWM_X11 && sdl_->x_window != 0 &&
          msg->msg.x11.event.type == DestroyNotify && msg->msg.x11.event.xdestroywindow.window == sdl_->x_window)
        closed_ = sdl_->gone = true;
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: redraw_needed_ = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& sym = event.key.keysym;
      // Deviation: The window's own keys
      // The summary goes with the next key, which the program never sees.
      if (help_shown_) {
        if (!is_modifier(sym.scancode)) {
          help_shown_ = false;
          redraw_needed_ = true;
        }
        break;
      }
      if (sym.scancode == SDL_SCANCODE_F1 && (sym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0) {
        help_shown_ = true;
        redraw_needed_ = true;
        break;
      }
      // F12 was not on the PC: the window takes it for the scale choice.
      if (sym.scancode == SDL_SCANCODE_F12) {
        if (event.key.repeat == 0) {
          g_scale = g_scale == ScaleMode::fit ? ScaleMode::integer : ScaleMode::fit;
          redraw_needed_ = true;
        }
        break;
      }
      // Alt+Enter belongs to the window, never to the program.
      if ((sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER) &&
          (sym.mod & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) toggle_full_screen();
        break;
      }
      if (auto key = pc_key_for(sym.scancode, sym.sym, sym.mod)) {
        if (types_character(*key, sym.mod)) {
          pending_key_ = *key;
          pending_needs_text_ = false;
        } else {
          keys_.push_back(WindowKey{*key, 0});
        }
      } else if (sym.sym >= 128 && (sym.sym & SDLK_SCANCODE_MASK) == 0 &&
                 (sym.mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
        // A letter of the player's layout beyond ASCII (an o with umlaut,
        // say): its character comes with the desktop's text.
        pending_key_ = PcKey{.ch = 0, .scan = scan_code_of_place(sym.scancode)};
        pending_needs_text_ = true;
      }
      break;
    }
    default: break;
  }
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

// The picture is scaled here, on the CPU, straight into the window's own
// pixels, and only where it changed; only those lines go to the desktop.
// A blinking cursor costs a few lines, not a whole frame.
void PcWindow::draw() {
  pacer_.drawn(now_us());
  const int sw = settings_.source_w, sh = settings_.source_h;
  SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
  if (surface == nullptr) return;
  const PictureLayout layout = layout_picture(surface->w, surface->h, sw, sh, g_scale);
  // The summary is drawn over a whole picture every time.
  const bool whole_window = redraw_needed_ || help_shown_ || surface != sdl_->surface || layout.up_x != sdl_->layout.up_x ||
                            layout.up_y != sdl_->layout.up_y || !SDL_RectEquals(&layout.dest, &sdl_->layout.dest);
  int first = 0, last = layout.dest.h - 1;  // rows of the picture to draw
  if (!whole_window) output_rows_for(sh, layout, dirty_first_, std::min(dirty_last_, sh - 1), first, last);
  picture_changed_ = redraw_needed_ = false;
  sdl_->surface = surface;
  sdl_->layout = layout;
  if (layout.dest.w <= 0 || layout.dest.h <= 0) return;

  if (whole_window) {
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, (surround_ >> 16) & 0xFF, (surround_ >> 8) & 0xFF, surround_ & 0xFF));
  }
  if (first <= last) {
    scaled_.resize(static_cast<size_t>(layout.dest.w) * layout.dest.h);
    scale_picture_rows(picture_.data(), sw, sh, layout, scaled_.data(), first, last);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* target = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<ptrdiff_t>(layout.dest.y + first) * surface->pitch +
                   static_cast<ptrdiff_t>(layout.dest.x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(layout.dest.w, last - first + 1, SDL_PIXELFORMAT_ARGB8888,
                      scaled_.data() + static_cast<ptrdiff_t>(first) * layout.dest.w,
                      layout.dest.w * static_cast<int>(sizeof(uint32_t)), surface->format->format, target,
                      surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  if (help_shown_) draw_help(surface, g_scale);
  if (whole_window) {
    SDL_UpdateWindowSurface(sdl_->window);
  } else if (first <= last) {
    const SDL_Rect rows{layout.dest.x, layout.dest.y + first, layout.dest.w, last - first + 1};
    SDL_UpdateWindowSurfaceRects(sdl_->window, &rows, 1);
  }
}

bool desktop_address_set() { return is_set("DISPLAY") || is_set("WAYLAND_DISPLAY"); }

}  // namespace platform
