#include "platform/host/host.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "platform/screen_size.h"
#include "platform/settings_file.h"
#include "platform/terminal/terminal_host.h"
#include "platform/terminal/terminal_session.h"
#if SPORTS_HAVE_SDL
#include "platform/window/desktop_host.h"
#include "platform/window/sdl_speaker.h"
#include "platform/window/window.h"
#endif

namespace platform {

#if !SPORTS_HAVE_SDL
// A build without SDL2 has no window: the host never holds one.
class PcWindow {};
#endif

using platform::SessionSettings;
using platform::TerminalSession;

#if !SPORTS_HAVE_SDL
// A build without windows takes either choice and has no use for it.
bool is_window_scale(const std::string& name) { return name == "fit" || name == "integer"; }
std::string window_scale_name(const PcWindow&) { return ""; }
#endif

bool started_in_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

namespace {

[[maybe_unused]] bool desktop_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::unique_ptr<TerminalSession> open_terminal(FirstScreen first, std::string& why_not) {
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

#if SPORTS_HAVE_SDL
std::unique_ptr<PcWindow> open_window(FirstScreen first, bool text_later, const std::string& scale,
                                      std::string& why_not) {
  return PcWindow::open(host_window_settings(first, text_later, scale), why_not);
}
#endif

}  // namespace

namespace {

// The device a session is shown on: exactly one of the two.
struct Devices {
  std::unique_ptr<TerminalSession> terminal_;
  std::unique_ptr<PcWindow> window_;
};

// Deviation: The text programs in a window
std::unique_ptr<Devices> open_devices(DisplayChoice choice, FirstScreen first, [[maybe_unused]] const char* who,
                                      std::string& why_not, [[maybe_unused]] bool text_later,
                                      [[maybe_unused]] const std::string& scale) {
  auto host = std::make_unique<Devices>();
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
    host->terminal_ = open_terminal(first, why_not);
    if (!host->terminal_) return nullptr;
#if SPORTS_HAVE_SDL
    // A text screen that stays too small where a desktop is at hand: the
    // program plays in a window of its own instead of waiting.
    // Deviation: A terminal too small gives way to a window
    TerminalSession& session = *host->terminal_;
    if (!chosen && first == FirstScreen::text && desktop_named() &&
        (session.cols() < kTextCols || session.rows() < kFewestTerminalTextRows)) {
      const int cols = session.cols(), rows = session.rows();
      std::string window_why_not;
      host->terminal_.reset();
      host->window_ = open_window(first, text_later, scale, window_why_not);
      if (host->window_) {
        std::fprintf(stderr, "%s: the terminal is %d x %d, smaller than %d x %d: playing in a window instead\n",
                     who, cols, rows, kTextCols, kTextRows);
        return host;
      }
      host->terminal_ = open_terminal(first, why_not);
      if (!host->terminal_) return nullptr;
    }
#endif
    return host;
  }
#if SPORTS_HAVE_SDL
  host->window_ = open_window(first, text_later, scale, why_not);
  if (host->window_) return host;
  if (first == FirstScreen::text) {
    if (!chosen && !desktop_address_set()) why_not = "the text console needs a terminal or a desktop: " + why_not;
    return nullptr;
  }
  if (chosen) return nullptr;
  const bool desktop_named_but_lost = desktop_address_set();
#else
  if (chosen || first == FirstScreen::text) {
    why_not = chosen ? "this build of the disk has no window: it plays in the terminal only"
                     : "the text console needs a terminal";
    return nullptr;
  }
  why_not = "this build has no window (SDL2 was left out)";
  const bool desktop_named_but_lost = false;
#endif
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
    host->terminal_ = open_terminal(first, terminal_why_not);
    if (host->terminal_) return host;
  }
  why_not += ", and " + terminal_why_not;
  return nullptr;
}

}  // namespace

std::unique_ptr<HostDisplay> HostDisplay::open(DisplayChoice choice, FirstScreen first, const char* who,
                                               std::string& why_not, bool text_later, const std::string& scale,
                                               [[maybe_unused]] bool sound) {
  std::unique_ptr<Speaker> speaker;
#if SPORTS_HAVE_SDL
  if (sound) speaker = std::make_unique<SdlSpeaker>();
#endif
  // Deviation: A build without SDL2 plays in the terminal, silent
  if (!speaker) speaker = std::make_unique<SilentSpeaker>();
  std::unique_ptr<Devices> devices = open_devices(choice, first, who, why_not, text_later, scale);
  if (!devices) return nullptr;
  std::unique_ptr<HostDisplay> display(new HostDisplay());
  const std::string settings = settings_file_path();
  if (devices->terminal_) {
    display->terminal_ = devices->terminal_.get();
    display->host_ = std::make_unique<TerminalHost>(std::move(devices->terminal_), std::move(speaker), settings,
                                                    scale == "integer" ? HostScale::integer : HostScale::fit);
  }
#if SPORTS_HAVE_SDL
  if (devices->window_) {
    display->window_ = devices->window_.get();
    display->host_ = std::make_unique<DesktopHost>(std::move(devices->window_), std::move(speaker), settings);
  }
#endif
  return display;
}

HostDisplay::~HostDisplay() { host_.reset(); }

bool HostDisplay::gone() const { return gone_ || host_->gone(); }

}  // namespace platform
