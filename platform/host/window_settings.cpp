#include "platform/host/open_host.h"
#include "platform/screen_size.h"
#include "platform/window/scaling.h"
#include "platform/window/window.h"

namespace platform {

WindowSettings host_window_settings(FirstScreen first, bool text_later, const std::string& scale) {
  WindowSettings settings;
  settings.scale = parse_scale_mode(scale).value_or(ScaleMode::fit);
  if (first == FirstScreen::text) {
    settings.source_w = kTextPixelsWide;
    settings.source_h = kTextPixelsHigh;
    settings.min_whole = 1;
    settings.interrupt_is_break = true;
  } else {
    settings.source_w = kGraphicsPixelsWide;
    settings.source_h = kGraphicsPixelsHigh;
    // The 320 pixels of a line were as wide on the monitor as the text
    // screen's 640: the smallest window shows each of them twice.
    settings.min_whole = 2;
    if (text_later) {
      // Never smaller than the text screen either, so the window keeps its
      // size from the menu to the games.
      const SDL_Point text = whole_picture_size(kTextPixelsWide, 1);
      settings.smallest_w = text.x;
      settings.smallest_h = text.y;
    }
  }
  return settings;
}

}  // namespace platform
