// The disk's settings file: $XDG_CONFIG_HOME/sports-disk/settings (an
// XDG_CONFIG_HOME that is not an absolute path is ignored), else
// ~/.config/sports-disk/settings. Lines "sound=on" or "sound=off",
// "show=always" or "show=first", and "scale=fit" or "scale=integer" (how
// the window fills itself, last chosen with F12 or --scale), and
// "journals=keep" or "journals=off" (whether the last rounds of each program
// are kept for replaying); the last of each counts, anything else is
// passed over, and a file that is missing or unreadable leaves the
// defaults (sound on, the show the first time only).
#pragma once

#include <optional>
#include <string>

namespace disk {

enum class ShowWhen { first, always };

struct DiskSettings {
  bool sound_on = true;
  ShowWhen show = ShowWhen::first;
  bool show_written = false;  // the file names the show: written back as it was
  std::string scale;          // "fit" or "integer"; empty when never chosen
  std::string journals;       // "keep" or "off"; empty when never chosen
};

// Whether the last rounds are kept (they are unless the file says off).
bool keeps_journals(const DiskSettings& settings);

// Where the file is, from the environment; empty when there is no home.
std::string settings_path(const char* xdg_config_home, const char* home);
std::string settings_path();

DiskSettings parse_settings(const std::string& text);
std::string format_settings(const DiskSettings& settings);

// Reads the file (its first 64 KiB); the defaults where it cannot be read.
DiskSettings read_settings(const std::string& path);
// Writes the file whole, through a new file renamed over it, making its
// folder when needed. False, with the reason in why_not, when it cannot be.
bool save_settings(const std::string& path, const DiskSettings& settings, std::string& why_not);

std::optional<ShowWhen> parse_show(const std::string& word);

}  // namespace disk
