/*
 * Appends a journal to a file line by line and looks after the folder where the last rounds are
 * kept. The header goes first, because it sets the time the first entry is formatted against. The
 * first failed write closes the file, and later writes then just return false. For a stored round,
 * open_in_store makes room with prune_store and then creates a file under the first free name.
 */
#include "platform/journal/recorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::journal {

std::unique_ptr<JournalRecorder> JournalRecorder::open(const std::string& path, OwnOpen how, std::string& error) {
  const int fd = open_own_file(path, how, error, nullptr, 0644);
  if (fd < 0) return nullptr;
  // The constructor is private, which std::make_unique could not call. From here the recorder owns
  // fd.
  return std::unique_ptr<JournalRecorder>(new JournalRecorder(fd, path));
}

JournalRecorder::~JournalRecorder() {
  if (fd_ >= 0) ::close(fd_);
}

// The text brings its own line ends, and a header may hold several lines. Once the file is closed,
// error_ keeps the reason of the first failure.
bool JournalRecorder::write_line(const std::string& text) {
  if (fd_ < 0) return false;
  // One write for the line (O_APPEND keeps it whole at the end); a short one
  // on a nearly full disk is finished, or the journal ends there.
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The line named is the first that is not whole in the file.
      const auto whole = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(done), '\n');
      error_ = "the journal stopped at line " + std::to_string(lines_ + whole + 1) + ": " +
               (n < 0 ? std::strerror(errno) : "nothing written");
      ::close(fd_);
      // Makes later writes return at once and keeps the destructor from closing the descriptor a
      // second time.
      fd_ = -1;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  lines_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return true;
}

bool JournalRecorder::write_header(const Header& header) {
  previous_us_ = header.start_us;
  return write_line(format_header(header));
}

bool JournalRecorder::write(const Entry& entry) {
  // Formatted before previous_us_ moves on, as the entry is written relative to the one before.
  const std::string line = format_entry(entry, previous_us_);
  // The reference time does not go back: after 5000, an entry at 4000 leaves it at 5000.
  previous_us_ = std::max(previous_us_, entry.event.time_us);
  return write_line(line);
}

// Deviation: A relative state folder is ignored
std::string state_folder(const char* xdg_state_home, const char* home) {
  // Looking for '/' in the first place also rules out an empty value, whose first character is the
  // terminator.
  if (xdg_state_home != nullptr && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/sports-disk";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/sports-disk";
  return "";
}

std::string state_folder() { return state_folder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); }

std::string journals_folder(const char* xdg_state_home, const char* home) {
  const std::string folder = state_folder(xdg_state_home, home);
  // An empty folder is handed on as empty, otherwise the store would become /journals at the root.
  return folder.empty() ? "" : folder + "/journals";
}

std::string journals_folder() { return journals_folder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); }

namespace {

constexpr const char* kSuffix = ".journal";

// PROGRAM-YYYYMMDD-HHMMSS.journal or PROGRAM-YYYYMMDD-HHMMSS-N.journal.
bool named_by_store(const std::string& name, const std::string& program) {
  const std::string start = program + "-";
  if (!name.starts_with(start) || !name.ends_with(kSuffix)) return false;
  // The lengths cannot wrap below zero: start ends in '-', which the suffix does not contain, so
  // the two cannot overlap in name.
  const std::string stamp = name.substr(start.size(), name.size() - start.size() - std::strlen(kSuffix));
  if (stamp.size() < 15 || stamp[8] != '-') return false;
  for (size_t i = 0; i < stamp.size(); ++i) {
    const char c = stamp[i];
    if (i == 8 || (i == 15 && c == '-')) continue;
    if (c < '0' || c > '9') return false;
  }
  // Fifteen characters are the bare stamp; a longer one needs '-' and at least one digit, so
  // 20240131-120000-2 passes and 20240131-120000- does not.
  return stamp.size() == 15 || (stamp.size() > 16 && stamp[15] == '-');
}

struct Kept {
  std::string name;
  struct timespec changed {};
  int64_t bytes = 0;
};

}  // namespace

void prune_store(const std::string& folder, const std::string& program, int rounds, int64_t bytes) {
  // Files are examined and removed relative to this descriptor, so they stay in the same folder
  // even if its path is changed meanwhile.
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir_fd < 0) return;
  // On success the stream takes over dir_fd, and closedir closes both.
  DIR* dir = ::fdopendir(dir_fd);
  if (dir == nullptr) {
    ::close(dir_fd);
    return;
  }
  std::vector<Kept> kept;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!named_by_store(name, program)) continue;
    struct stat info {};
    // A symbolic link is judged as itself, and so fails the test for a regular file.
    if (::fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    kept.push_back({name, info.st_mtim, static_cast<int64_t>(info.st_size)});
  }
  // Newest first: by the last write, then by name.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.changed.tv_sec != b.changed.tv_sec) return a.changed.tv_sec > b.changed.tv_sec;
    if (a.changed.tv_nsec != b.changed.tv_nsec) return a.changed.tv_nsec > b.changed.tv_nsec;
    return a.name > b.name;
  });
  int64_t total = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    total += kept[i].bytes;
    // total goes on counting removed files, so all that is older than the first one over the bound
    // goes too. With a bound of 1000 and sizes 600, 500 and 100, only the first stays. The newest
    // is exempt from the byte bound, but not from rounds.
    if (static_cast<int>(i) >= rounds || (i > 0 && total > bytes)) ::unlinkat(dir_fd, kept[i].name.c_str(), 0);
  }
  ::closedir(dir);
}

std::unique_ptr<JournalRecorder> open_in_store(const std::string& folder, const std::string& program,
                                               const std::tm& local, std::string& error) {
  if (folder.empty()) {
    error = "no home folder to keep the journal in";
    return nullptr;
  }
  // One fewer than the limit, which leaves a place for the journal created below.
  prune_store(folder, program, kRoundsKept - 1, kBytesKeptPerProgram);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  for (int n = 1; n <= 100; ++n) {
    const std::string name =
        program + "-" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n)) + kSuffix;
    std::string why;
    auto recorder = JournalRecorder::open(folder + "/" + name, OwnOpen::create_new, why);
    if (recorder) return recorder;
    error = why;
    // The cause arrives only as text, so a taken name is recognised by its system message; any
    // other failure would meet the next name as well.
    if (why.find(std::strerror(EEXIST)) == std::string::npos) return nullptr;
  }
  return nullptr;
}

}  // namespace platform::journal
