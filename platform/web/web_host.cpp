#include "platform/web/web_host.h"

#include <sys/stat.h>

#include <utility>

namespace platform {

WebHost::WebHost(std::unique_ptr<PcWindow> window, std::unique_ptr<Speaker> speaker, std::string settings_path)
    : WindowHost(std::move(window), std::move(speaker), std::move(settings_path)) {
  // The browser's C library starts with a umask that takes every permission
  // away (0777), so a file the disk writes (the settings) could not be read
  // or replaced again: the usual 022, as a login shell sets it, before the
  // first program runs.
  umask(022);
}

}  // namespace platform
