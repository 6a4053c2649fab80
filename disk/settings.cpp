/*
 * Turns the settings text into a DiskSettings and back, leaving paths and file access to the
 * platform's settings file. Parsing starts from the defaults and changes only what a recognised
 * line names. Formatting writes the sound every time and the other settings only when they were
 * set, so saving a change of sound adds no choices the player never made.
 */
#include "disk/settings.h"

#include <algorithm>
#include <cstdlib>

#include "platform/settings_file.h"

namespace disk {

std::string settings_path(const char* xdg_config_home, const char* home) {
  return platform::settings_file_path(xdg_config_home, home);
}

std::string settings_path() { return platform::settings_file_path(); }

std::optional<ShowWhen> parse_show(const std::string& word) {
  if (word == "always") return ShowWhen::always;
  if (word == "first") return ShowWhen::first;
  return std::nullopt;
}

DiskSettings parse_settings(const std::string& text) {
  DiskSettings settings;
  // Line by line; a last line without its newline counts too.
  for (size_t from = 0; from < text.size();) {
    // Without a newline find gives npos, which min cuts to the text's size: for "sound=on" alone,
    // end is 8, from becomes 9 and the loop stops.
    const size_t end = std::min(text.find('\n', from), text.size());
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    // Whole lines are compared, so a trailing space or carriage return makes a line unrecognised.
    if (line == "sound=on") settings.sound_on = true;
    if (line == "sound=off") settings.sound_on = false;
    if (line == "scale=fit" || line == "scale=integer") settings.scale = line.substr(6);
    if (line == "journals=keep" || line == "journals=off") settings.journals = line.substr(9);
    if (line.rfind("show=", 0) == 0) {
      // An unknown word leaves both the earlier show and show_written as they were.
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
  // Keyed on show_written, not on the value, so a "show=first" line is kept though it equals the
  // default.
  if (settings.show_written) text += settings.show == ShowWhen::always ? "show=always\n" : "show=first\n";
  if (!settings.scale.empty()) text += "scale=" + settings.scale + "\n";
  if (!settings.journals.empty()) text += "journals=" + settings.journals + "\n";
  return text;
}

// An empty value, meaning no choice was written, counts as keeping.
bool keeps_journals(const DiskSettings& settings) { return settings.journals != "off"; }

DiskSettings read_settings(const std::string& path) {
  const std::optional<std::string> text = platform::SettingsFile(path).load();
  return text ? parse_settings(*text) : DiskSettings{};
}

bool save_settings(const std::string& path, const DiskSettings& settings, std::string& why_not) {
  return platform::SettingsFile(path).save(format_settings(settings), why_not);
}

}  // namespace disk
