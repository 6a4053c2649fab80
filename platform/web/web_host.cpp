// The session's display in a browser tab: the page's canvas is the one
// window, opened once and lent to every program in turn. A tab has no
// terminal.
#include <sys/stat.h>

#include <cstdio>

#include "platform/host/host.h"
#include "platform/settings_file.h"
#include "platform/web/web_host.h"
#include "platform/window/sdl_speaker.h"
#include "platform/window/window.h"

namespace platform {

namespace {

// The browser's C library starts with a umask that takes every permission
// away (0777), so a file the disk writes could not be read or replaced
// again: the usual 022 from the start, as a login shell sets it.
[[maybe_unused]] const int g_usual_umask = [] {
  umask(022);
  return 0;
}();

}  // namespace

bool started_in_terminal() { return false; }

// Deviation: The disk in a browser tab
std::unique_ptr<HostDisplay> HostDisplay::open(DisplayChoice choice, FirstScreen first, const char*,
                                               std::string& why_not, bool text_later, const std::string& scale,
                                               bool sound) {
  if (choice == DisplayChoice::terminal) {
    why_not = "a browser tab has no terminal";
    return nullptr;
  }
  std::unique_ptr<Speaker> speaker;
  if (sound) speaker = std::make_unique<SdlSpeaker>();
  std::unique_ptr<PcWindow> window = PcWindow::open(host_window_settings(first, text_later, scale), why_not);
  if (!window) return nullptr;
  std::unique_ptr<HostDisplay> host(new HostDisplay());
  host->window_ = window.get();
  // What a terminal would have been left showing goes to the page's log.
  host->host_ = std::make_unique<WebHost>(std::move(window), std::move(speaker), settings_file_path());
  return host;
}

HostDisplay::~HostDisplay() { host_.reset(); }

bool HostDisplay::gone() const { return gone_ || host_->gone(); }

}  // namespace platform
