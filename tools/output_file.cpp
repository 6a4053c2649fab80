#include "tools/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The name at the end of a chain of symbolic links from path (path itself
// when it is none), whether or not that name exists; 0, or the error number.
int follow_links(const std::string& path, std::string& end) {
  end = path;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(end.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    if (hops == 40) return ELOOP;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = ::readlink(end.c_str(), target.data(), PATH_MAX);
    if (n < 0) return errno;
    const std::string to(target.data(), static_cast<size_t>(n));
    // A relative link is relative to the folder holding it.
    end = to.starts_with('/') || folder_of(end) == "." ? to : folder_of(end) + "/" + to;
  }
}

// Whether the mode bits give this user write permission (and, for a folder,
// search permission): the class of owner, group or others that applies,
// even for the superuser, whom the kernel would let through regardless.
bool mode_lets_me_write(const struct stat& info, bool folder) {
  bool in_group = getegid() == info.st_gid;
  if (!in_group) {
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count)
      for (gid_t group : groups) in_group = in_group || group == info.st_gid;
  }
  const mode_t write = geteuid() == info.st_uid ? S_IWUSR : in_group ? S_IWGRP : S_IWOTH;
  const mode_t search = geteuid() == info.st_uid ? S_IXUSR : in_group ? S_IXGRP : S_IXOTH;
  return (info.st_mode & write) != 0 && (!folder || (info.st_mode & search) != 0);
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

// Deviation: Saving never destroys the old file
bool write_output_file(const std::string& path, const uint8_t* data, size_t length, std::string& error) {
  auto fail = [&](int error_number) {
    error = "cannot write " + path + ": " + reason(error_number);
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  // What the name stands for, through any links: a link the kernel makes to
  // a pipe or a terminal (/dev/stdout) has no path to follow further.
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return fail(errno);
  if (exists && !S_ISREG(info.st_mode)) {
    error = "cannot write " + path + ": " + kind_of(info.st_mode);
    return false;
  }
  // The file the links lead to is the one replaced, so that the links stay;
  // a dangling link is written through to the file it names.
  std::string target;
  if (const int failed = follow_links(path, target); failed != 0) return fail(failed);
  const std::string folder = folder_of(target);

  // Refused where a redirection would be, and by the mode bits where the
  // superuser would be let through: a read-only target, a folder that
  // cannot take a new file.
  if (exists) {
    if (::access(target.c_str(), W_OK) != 0) return fail(errno);
    if (!mode_lets_me_write(info, false)) return fail(EACCES);
  }
  struct stat folder_info {};
  if (::stat(folder.c_str(), &folder_info) != 0) return fail(errno);
  if (!S_ISDIR(folder_info.st_mode)) return fail(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return fail(errno);
  if (!mode_lets_me_write(folder_info, true)) return fail(EACCES);

  mode_t mode = 0;
  if (exists) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // A short name whatever the target's length: a target name of up to the
  // longest a folder allows still leaves room for it.
  std::string temporary = (folder == "/" ? std::string("/") : folder + "/") + ".cprtool-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno);
  auto fail_removing = [&](int error_number) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail(error_number);
  };
  if (exists && geteuid() == 0) (void)::fchown(fd, info.st_uid, info.st_gid);
  if (::fchmod(fd, mode) != 0) return fail_removing(errno);
  if (!write_all(fd, data, length)) return fail_removing(errno);
  if (::fsync(fd) != 0) return fail_removing(errno);
  // Some file systems report a late write error only on closing.
  if (::close(fd) != 0) {
    const int closed = errno;
    ::unlink(temporary.c_str());
    return fail(closed);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int renamed = errno;
    ::unlink(temporary.c_str());
    return fail(renamed);
  }
  return true;
}
