#include "platform/settings_file.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/plain_file.h"

namespace platform {

std::string settings_file_path(const char* xdg_config_home, const char* home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/')
    return std::string(xdg_config_home) + "/sports-disk/settings";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/sports-disk/settings";
  return "";
}

std::string settings_file_path() { return settings_file_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

std::optional<std::string> SettingsFile::load() {
  if (path_.empty()) return std::nullopt;
  // Only a plain file, and only its start: a pipe or a device there would
  // never end.
  std::string error;
  const auto start = read_file_start(path_, kReadLimit, error);
  if (!start) return std::nullopt;
  return std::string(start->begin(), start->end());
}

bool SettingsFile::save(const std::string& text, std::string& why_not) {
  if (path_.empty()) {
    why_not = "no home folder";
    return false;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec)) {
    why_not = "a folder is in its place";
    return false;
  }
  std::string error;
  // Its folders are made on the way, and no other user's link is followed
  // (the superuser may run the disk with someone else's home).
  if (write_own_file_atomically(path_, text.data(), text.size(), error, 0644) == OwnWrite::written) return true;
  // The reason alone: the message around it names the file.
  const size_t colon = error.rfind(": ");
  why_not = colon == std::string::npos ? error : error.substr(colon + 2);
  return false;
}

}  // namespace platform
