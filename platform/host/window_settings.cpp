#include "platform/host/host.h"
#include "platform/screen_size.h"
#include "platform/window/window.h"

namespace platform {

WindowSettings host_window_settings(FirstScreen first) {
  WindowSettings settings;
  if (first == FirstScreen::text) {
    settings.source_w = kTextPixelsWide;
    settings.source_h = kTextPixelsHigh;
    settings.default_whole = 2;
    settings.interrupt_is_break = true;
  } else {
    settings.source_w = kGraphicsPixelsWide;
    settings.source_h = kGraphicsPixelsHigh;
    // The text screen's first window size (its 640 pixels twice), so the
    // disk keeps one window size from the menu to the games.
    settings.default_whole = 4;
  }
  return settings;
}

}  // namespace platform
