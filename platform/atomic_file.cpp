#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

std::string reason(int error_number) { return std::strerror(error_number); }

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return reason(EISDIR);
  if (S_ISFIFO(mode)) return "a pipe, not a plain file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a plain file";
  if (S_ISSOCK(mode)) return "a socket, not a plain file";
  return "not a plain file";
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // 0 or the error number of the close (where some file systems report a
  // late write error).
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Ten characters no other program can guess, from the kernel's randomness
// (the clock and the process id mixed, should that be unavailable).
std::string random_suffix() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[10];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // 64 bits wherever long is 32 (the web build's).
    static uint64_t counter = 0;
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t mix = static_cast<uint64_t>(::getpid()) * 2654435761u ^ static_cast<uint64_t>(now.tv_nsec) ^
                   ++counter * 40503u;
    for (auto& b : bytes) {
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string s;
  for (unsigned char b : bytes) s += kLetters[b % (sizeof kLetters - 1)];
  return s;
}

bool write_all(int fd, const unsigned char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> read_small_file(const std::string& path, size_t max_bytes, std::string& error) {
  // Not blocking: a pipe with no writer is refused, never waited on.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
    error = "cannot read " + path + ": " + reason(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "cannot read " + path + ": " + kind_of(info.st_mode);
    return std::nullopt;
  }
  // One byte more than allowed tells a file that is too long.
  std::string text(max_bytes + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + path + ": " + reason(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > max_bytes) {
    error = "cannot read " + path + ": too long (more than " + std::to_string(max_bytes) + " bytes)";
    return std::nullopt;
  }
  text.resize(got);
  return text;
}

bool write_file_atomically(const std::string& path, const void* data, size_t length, std::string& error,
                           unsigned mode) {
  namespace fs = std::filesystem;
  auto fail = [&](int error_number) {
    error = "cannot write " + path + ": " + reason(error_number);
    return false;
  };
  // What the name stands for, through any links.
  struct stat info {};
  bool replacing = false;
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      error = "cannot write " + path + ": " + kind_of(info.st_mode);
      return false;
    }
    // A file the user may not write is left alone, as a shell's
    // redirection would leave it.
    if (::access(path.c_str(), W_OK) != 0) return fail(errno);
    replacing = true;
  } else if (errno != ENOENT) {
    return fail(errno);
  }
  // Through a symbolic link (a dangling one too) to the file it names, so
  // the link stays.
  fs::path target = path;
  std::error_code ec;
  for (int hops = 0; fs::is_symlink(target, ec); ++hops) {
    if (hops == 40) return fail(ELOOP);
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) return fail(ec.value());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  mode_t file_mode = replacing ? (info.st_mode & 07777) : static_cast<mode_t>(mode & 0666);
  std::string temporary;
  int fd_number = -1;
  for (int attempt = 0; attempt < 100 && fd_number < 0; ++attempt) {
    temporary = (folder / (".tmp" + random_suffix())).string();
    fd_number = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_number < 0 && errno != EEXIST) return fail(errno);
  }
  if (fd_number < 0) return fail(EEXIST);
  Fd fd(fd_number);
  auto fail_removing = [&](int error_number) {
    ::unlink(temporary.c_str());
    return fail(error_number);
  };
  if (!replacing) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    file_mode &= ~mask;
  }
  if (::fchmod(fd.get(), file_mode) != 0) return fail_removing(errno);
  if (!write_all(fd.get(), static_cast<const unsigned char*>(data), length)) return fail_removing(errno);
  if (::fsync(fd.get()) != 0) return fail_removing(errno);
  if (const int closed = fd.close(); closed != 0) return fail_removing(closed);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail_removing(errno);
  return true;
}
