#include "disk/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr size_t kReadLimit = 65536;

// The whole text in place of the file, or nothing changed: written beside
// it under a name of its own and renamed over it.
bool write_whole_file(const std::string& path, const std::string& text, std::string& why_not) {
  const std::string part = path + ".new." + std::to_string(getpid());
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why_not = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == text.size() && fsync(fd) == 0;
  const int saved = errno;
  if (close(fd) != 0 || !written || rename(part.c_str(), path.c_str()) != 0) {
    why_not = std::strerror(written ? errno : saved);
    unlink(part.c_str());
    return false;
  }
  return true;
}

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
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line == "sound=on") settings.sound_on = true;
    if (line == "sound=off") settings.sound_on = false;
    if (line == "scale=fit" || line == "scale=integer") settings.scale = line.substr(6);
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
  return text;
}

DiskSettings read_settings(const std::string& path) {
  if (path.empty()) return {};
  // Only a plain file is read: a pipe or a device there would never end.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[4096];
    while (text.size() < kReadLimit) {
      const ssize_t n = read(fd, buffer, std::min(sizeof buffer, kReadLimit - text.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return parse_settings(text);
}

bool save_settings(const std::string& path, const DiskSettings& settings, std::string& why_not) {
  if (path.empty()) {
    why_not = "no home folder";
    return false;
  }
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) {
    why_not = ec.message();
    return false;
  }
  if (fs::is_directory(path, ec)) {
    why_not = "a folder is in its place";
    return false;
  }
  return write_whole_file(path, format_settings(settings), why_not);
}
