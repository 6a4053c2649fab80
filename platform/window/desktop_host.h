// The disk in a window of its own on the desktop (see window_host.h): the
// settings in the player's file.
#pragma once

#include "platform/window/window_host.h"

namespace platform {

class DesktopHost : public WindowHost {
 public:
  using WindowHost::WindowHost;
};

}  // namespace platform
