// The disk in a browser tab: the page's canvas is the one window (see
// platform/window/window_host.h); its waits hand the tab back to the
// browser, and its settings file lives in the browser's storage
// (web/settings_store.js keeps the folder there).
#pragma once

#include <memory>
#include <string>

#include "platform/window/window_host.h"

namespace platform {

class WebHost : public WindowHost {
 public:
  WebHost(std::unique_ptr<PcWindow> window, std::unique_ptr<Speaker> speaker, std::string settings_path);
};

}  // namespace platform
