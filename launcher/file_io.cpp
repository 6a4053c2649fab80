#include "launcher/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/printable.h"

namespace {

std::string reason(int error_number) { return std::strerror(error_number); }

// What a file that is not a plain one is, for the message.
std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return reason(EISDIR);
  if (S_ISFIFO(mode)) return "a pipe, not a plain file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a plain file";
  if (S_ISSOCK(mode)) return "a socket, not a plain file";
  return "not a plain file";
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a late write error (some file systems report them
  // only here) is seen; 0 or the error number.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Deviation: Data files are plain files
// Reads up to limit bytes; nullopt with error set on failure.
std::optional<std::vector<uint8_t>> read_regular(const std::string& path, size_t limit, std::string& error) {
  // Not blocking, so that a pipe with no writer is refused rather than
  // waited on.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = "cannot read " + printable_name(path) + ": " + reason(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    error = "cannot read " + printable_name(path) + ": " + reason(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "cannot read " + printable_name(path) + ": " + kind_of(info.st_mode);
    return std::nullopt;
  }
  std::vector<uint8_t> data;
  data.resize(std::min<size_t>(limit, info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0));
  size_t got = 0;
  for (;;) {
    if (got == data.size()) {
      if (data.size() >= limit) break;
      // The file grew, or its size was not known: read on in steps.
      data.resize(std::min(limit, data.size() + 65536));
    }
    const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + printable_name(path) + ": " + reason(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

bool write_all(int fd, const uint8_t* data, size_t length) {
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

std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, size_t max_bytes,
                                                    std::string& error) {
  // One byte more than allowed tells a file that is too long.
  auto data = read_regular(path, max_bytes + 1, error);
  if (data && data->size() > max_bytes) {
    error = "cannot read " + printable_name(path) + ": too long (more than " + std::to_string(max_bytes) + " bytes)";
    return std::nullopt;
  }
  return data;
}

std::optional<std::vector<uint8_t>> read_file_start(const std::string& path, size_t max_bytes,
                                                    std::string& error) {
  return read_regular(path, max_bytes, error);
}

// Deviation: Saving never destroys the old file
bool replace_file(const std::string& path, const uint8_t* data, size_t length, std::string& error) {
  namespace fs = std::filesystem;
  auto fail = [&](int error_number) {
    error = "cannot write " + printable_name(path) + ": " + reason(error_number);
    return false;
  };
  // What the name stands for, through any links: a link the kernel makes to
  // a pipe or a terminal (/dev/stdout) has no path to follow further.
  mode_t mode = 0;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      error = "cannot write " + printable_name(path) + ": " + kind_of(info.st_mode);
      return false;
    }
    mode = info.st_mode & 07777;
  } else if (errno == ENOENT) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  } else {
    return fail(errno);
  }
  // Through a symbolic link to the file it names, so the link stays.
  std::error_code ec;
  fs::path target = path;
  if (fs::is_symlink(target, ec)) {
    target = fs::weakly_canonical(target, ec);
    if (ec) return fail(ec.value());
  }

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  FileDescriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) return fail(errno);
  auto fail_removing = [&](int error_number) {
    ::unlink(temporary.c_str());
    return fail(error_number);
  };
  if (::fchmod(fd.get(), mode) != 0) return fail_removing(errno);
  if (!write_all(fd.get(), data, length)) return fail_removing(errno);
  if (::fsync(fd.get()) != 0) return fail_removing(errno);
  if (const int closed = fd.close(); closed != 0) return fail_removing(closed);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail_removing(errno);
  return true;
}
