#include "platform/host/open_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/journal/session.h"
#include "platform/screen_size.h"
#include "platform/settings_file.h"

// The hosts this build has, said here alone: CMake builds and links the
// host libraries there are (no terminal in a browser tab, no window without
// SDL2) and names them to this file.
#if SPORTS_WEB
#include "platform/web/web_host.h"
#include "platform/window/sdl_speaker.h"
#define SPORTS_HOST_TERMINAL 0
#define SPORTS_HOST_WINDOW 1
namespace platform {
using WindowHostKind = WebHost;
// A tab's canvas is there or not: no desktop to name.
inline bool desktop_address_known() { return true; }
}  // namespace platform
#elif SPORTS_HAVE_SDL
#include "platform/terminal/terminal_host.h"
#include "platform/window/desktop_host.h"
#include "platform/window/sdl_speaker.h"
#define SPORTS_HOST_TERMINAL 1
#define SPORTS_HOST_WINDOW 1
namespace platform {
using WindowHostKind = DesktopHost;
inline bool desktop_address_known() { return desktop_address_set(); }
}  // namespace platform
#else
#include "platform/terminal/terminal_host.h"
#define SPORTS_HOST_TERMINAL 1
#define SPORTS_HOST_WINDOW 0
#endif

namespace platform {

struct WindowSettings;
WindowSettings host_window_settings(FirstScreen first, bool text_later, const std::string& scale);

namespace {

constexpr bool kTerminals = SPORTS_HOST_TERMINAL;
constexpr bool kWindows = SPORTS_HOST_WINDOW;

// A terminal session opened and not yet a host, and a window the same: the
// choice looks at the terminal's size before it keeps it.
#if SPORTS_HOST_TERMINAL
using Terminal = std::unique_ptr<TerminalSession>;

Terminal open_terminal(FirstScreen first, std::string& why_not) {
  SessionSettings settings;
  // Deviation: Line drawing without UTF-8
  // The menu's block characters have no stand-in: UTF-8 is drawn whatever
  // the locale says while it is shown.
  settings.always_unicode = first == FirstScreen::graphics;
  // The menu's pictures fit any terminal but a tiny one, and the launcher
  // sets its own smallest size: nothing to ask the terminal to grow for.
  if (first == FirstScreen::graphics) settings.need_cols = settings.need_rows = 1;
  try {
    return std::make_unique<TerminalSession>(settings);
  } catch (const std::runtime_error& error) {
    why_not = error.what();
    return nullptr;
  }
}
bool too_small_for_text(const Terminal& terminal) {
  return terminal->cols() < kTextCols || terminal->rows() < kFewestTerminalTextRows;
}
std::pair<int, int> size_of(const Terminal& terminal) { return {terminal->cols(), terminal->rows()}; }
std::unique_ptr<Host> terminal_host(Terminal terminal, std::unique_ptr<Speaker> speaker, const std::string& scale) {
  return std::make_unique<TerminalHost>(std::move(terminal), std::move(speaker), settings_file_path(),
                                        scale_of(scale));
}
bool started_in_terminal_here() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }
#else
struct NoTerminal {};
using Terminal = std::unique_ptr<NoTerminal>;
Terminal open_terminal(FirstScreen, std::string& why_not) {
  why_not = "a browser tab has no terminal";
  return nullptr;
}
bool too_small_for_text(const Terminal&) { return false; }
std::pair<int, int> size_of(const Terminal&) { return {0, 0}; }
std::unique_ptr<Host> terminal_host(Terminal, std::unique_ptr<Speaker>, const std::string&) { return nullptr; }
bool started_in_terminal_here() { return false; }
#endif

#if SPORTS_HOST_WINDOW
using Window = std::unique_ptr<PcWindow>;
Window open_window(FirstScreen first, bool text_later, const std::string& scale, std::string& why_not) {
  return PcWindow::open(host_window_settings(first, text_later, scale), why_not);
}
std::unique_ptr<Host> window_host(Window window, std::unique_ptr<Speaker> speaker) {
  return std::make_unique<WindowHostKind>(std::move(window), std::move(speaker), settings_file_path());
}
std::unique_ptr<Speaker> sound_card() { return std::make_unique<SdlSpeaker>(); }
bool desktop_reachable_in_principle() { return desktop_address_known(); }
#else
struct NoWindow {};
using Window = std::unique_ptr<NoWindow>;
Window open_window(FirstScreen, bool, const std::string&, std::string&) { return nullptr; }
std::unique_ptr<Host> window_host(Window, std::unique_ptr<Speaker>) { return nullptr; }
// Deviation: A build without SDL2 plays in the terminal, silent
std::unique_ptr<Speaker> sound_card() { return nullptr; }
bool desktop_reachable_in_principle() { return false; }
#endif

bool desktop_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

bool started_in_terminal() { return started_in_terminal_here(); }

bool is_window_scale(const std::string& name) { return name == "fit" || name == "integer"; }
const char* scale_name(HostScale scale) { return scale == HostScale::integer ? "integer" : "fit"; }
HostScale scale_of(const std::string& name) { return name == "integer" ? HostScale::integer : HostScale::fit; }

namespace {

// Deviation: The text programs in a window
std::unique_ptr<Host> open_chosen_host(DisplayChoice choice, FirstScreen first, const char* who, std::string& why_not,
                                       bool text_later, const std::string& scale, bool sound) {
  std::unique_ptr<Speaker> speaker = sound ? sound_card() : nullptr;
  if (!speaker) speaker = std::make_unique<SilentSpeaker>();
  if (!kTerminals) {
    // Deviation: The disk in a browser tab
    // A browser tab: its page's canvas, or nothing.
    if (choice == DisplayChoice::terminal) {
      why_not = "a browser tab has no terminal";
      return nullptr;
    }
    Window window = open_window(first, text_later, scale, why_not);
    return window ? window_host(std::move(window), std::move(speaker)) : nullptr;
  }
  const bool in_terminal = started_in_terminal();
  const bool chosen = choice != DisplayChoice::automatic;
  if (!chosen) {
    if (first == FirstScreen::text)
      choice = in_terminal ? DisplayChoice::terminal : DisplayChoice::window;
    else
      choice = DisplayChoice::window;
  }
  if (choice == DisplayChoice::terminal) {
    if (first == FirstScreen::text && !in_terminal) {
      why_not = "the text console needs a terminal";
      return nullptr;
    }
    Terminal terminal = open_terminal(first, why_not);
    if (!terminal) return nullptr;
    // A text screen that stays too small where a desktop is at hand: the
    // program plays in a window of its own instead of waiting.
    // Deviation: A terminal too small gives way to a window
    if (kWindows && !chosen && first == FirstScreen::text && desktop_named() && too_small_for_text(terminal)) {
      const auto [cols, rows] = size_of(terminal);
      std::string window_why_not;
      terminal.reset();
      if (Window window = open_window(first, text_later, scale, window_why_not)) {
        std::fprintf(stderr, "%s: the terminal is %d x %d, smaller than %d x %d: playing in a window instead\n",
                     who, cols, rows, kTextCols, kTextRows);
        return window_host(std::move(window), std::move(speaker));
      }
      terminal = open_terminal(first, why_not);
      if (!terminal) return nullptr;
    }
    return terminal_host(std::move(terminal), std::move(speaker), scale);
  }
  bool desktop_named_but_lost = false;
  if (kWindows) {
    if (Window window = open_window(first, text_later, scale, why_not))
      return window_host(std::move(window), std::move(speaker));
    if (first == FirstScreen::text) {
      if (!chosen && !desktop_reachable_in_principle())
        why_not = "the text console needs a terminal or a desktop: " + why_not;
      return nullptr;
    }
    if (chosen) return nullptr;
    desktop_named_but_lost = desktop_reachable_in_principle();
  } else {
    if (chosen || first == FirstScreen::text) {
      why_not = chosen ? "this build of the disk has no window: it plays in the terminal only"
                       : "the text console needs a terminal";
      return nullptr;
    }
    why_not = "this build has no window (SDL2 was left out)";
  }
  // No desktop (over SSH, a console): the terminal we were started from.
  std::string terminal_why_not;
  if (!isatty(STDOUT_FILENO)) {
    terminal_why_not = "standard output is not a terminal";
  } else {
    // A desktop was named but could not be reached: say so before the
    // terminal takes over, or the player never learns why there is no
    // window. (Where there is no terminal either, the one line that says
    // both is the caller's.)
    if (desktop_named_but_lost) std::fprintf(stderr, "%s: %s; drawing in the terminal\n", who, why_not.c_str());
    if (Terminal terminal = open_terminal(first, terminal_why_not))
      return terminal_host(std::move(terminal), std::move(speaker), scale);
  }
  why_not += ", and " + terminal_why_not;
  return nullptr;
}

}  // namespace

std::unique_ptr<Host> open_host(DisplayChoice choice, FirstScreen first, const char* who, std::string& why_not,
                                bool text_later, const std::string& scale, bool sound,
                                const journal::SessionJournal* journal) {
  std::unique_ptr<Host> host = open_chosen_host(choice, first, who, why_not, text_later, scale, sound);
  if (!host || journal == nullptr) return host;
  journal::SessionJournal session = *journal;
#if SPORTS_HOST_TERMINAL
  session.host_kind = dynamic_cast<TerminalHost*>(host.get()) != nullptr ? "terminal" : "desktop";
#else
  session.host_kind = "web";
#endif
  session.who = who;
  // The round recorded or replayed in front of the host, for every program
  // at once; the screen log for the tests in front of that.
  return journal::journal_host(std::move(host), session, why_not);
}

}  // namespace platform
