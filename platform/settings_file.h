// The disk's settings kept in a file of the player's (on the desktop and in
// a terminal): read from its start, replaced whole, never through another
// user's link.
#pragma once

#include <optional>
#include <string>

#include "platform/host.h"

namespace platform {

// The file: $XDG_CONFIG_HOME/sports-disk/settings, else
// $HOME/.config/sports-disk/settings; empty where neither is set.
std::string settings_file_path(const char* xdg_config_home, const char* home);
std::string settings_file_path();

class SettingsFile : public SettingsStore {
 public:
  // path empty: there is nowhere to keep them (no home folder).
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> load() override;
  bool save(const std::string& text, std::string& why_not) override;
  const std::string& path() const { return path_; }

  // Enough for any settings the disk writes.
  static constexpr size_t kReadLimit = 64 * 1024;

 private:
  std::string path_;
};

}  // namespace platform
