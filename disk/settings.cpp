#include "disk/settings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/plain_file.h"

namespace disk {

namespace fs = std::filesystem;

namespace {

constexpr size_t kReadLimit = 65536;

}  // namespace

std::string settings_path(const char* xdg_config_home, const char* home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/')
    return std::string(xdg_config_home) + "/sports-disk/settings";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/sports-disk/settings";
  return "";
}

std::string settings_path() { return settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

std::optional<ShowWhen> parse_show(const std::string& word) {
  if (word == "always") return ShowWhen::always;
  if (word == "first") return ShowWhen::first;
  return std::nullopt;
}

DiskSettings parse_settings(const std::string& text) {
  DiskSettings settings;
  // Line by line; a last line without its newline counts too.
  for (size_t from = 0; from < text.size();) {
    const size_t end = std::min(text.find('\n', from), text.size());
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    if (line == "sound=on") settings.sound_on = true;
    if (line == "sound=off") settings.sound_on = false;
    if (line == "scale=fit" || line == "scale=integer") settings.scale = line.substr(6);
    if (line == "journals=keep" || line == "journals=off") settings.journals = line.substr(9);
    if (line.rfind("show=", 0) == 0) {
      if (auto show = parse_show(line.substr(5))) {
        settings.show = *show;
        settings.show_written = true;
      }
    }
  }
  return settings;
}

std::string format_settings(const DiskSettings& settings) {
  std::string text = settings.sound_on ? "sound=on\n" : "sound=off\n";
  if (settings.show_written) text += settings.show == ShowWhen::always ? "show=always\n" : "show=first\n";
  if (!settings.scale.empty()) text += "scale=" + settings.scale + "\n";
  if (!settings.journals.empty()) text += "journals=" + settings.journals + "\n";
  return text;
}

bool keeps_journals(const DiskSettings& settings) { return settings.journals != "off"; }

DiskSettings read_settings(const std::string& path) {
  if (path.empty()) return {};
  // Only a plain file, and only its start: a pipe or a device there would
  // never end.
  std::string error;
  const auto start = platform::read_file_start(path, kReadLimit, error);
  if (!start) return {};
  const std::string text(start->begin(), start->end());
  return parse_settings(text);
}

bool save_settings(const std::string& path, const DiskSettings& settings, std::string& why_not) {
  if (path.empty()) {
    why_not = "no home folder";
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    why_not = "a folder is in its place";
    return false;
  }
  const std::string text = format_settings(settings);
  std::string error;
  // Its folders are made on the way, and no other user's link is followed
  // (the superuser may run the disk with someone else's home).
  if (platform::write_own_file_atomically(path, text.data(), text.size(), error, 0644) == platform::OwnWrite::written)
    return true;
  // The reason alone: the message around it names the file.
  const size_t colon = error.rfind(": ");
  why_not = colon == std::string::npos ? error : error.substr(colon + 2);
  return false;
}

}  // namespace disk
