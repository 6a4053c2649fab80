#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/printable.h"
#include <algorithm>
#include <climits>
#include <deque>
#include <vector>

namespace platform {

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
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  void take(Fd& other) {
    reset(other.fd_);
    other.fd_ = -1;
  }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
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
  // getentropy: the same randomness, and in every C library the disk is
  // built with (the browser's has no getrandom).
  if (getentropy(bytes, sizeof bytes) != 0) {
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
  bool in_group = ::getegid() == info.st_gid;
  if (!in_group) {
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count)
      for (gid_t group : groups) in_group = in_group || group == info.st_gid;
  }
  const mode_t write = ::geteuid() == info.st_uid ? S_IWUSR : in_group ? S_IWGRP : S_IWOTH;
  const mode_t search = ::geteuid() == info.st_uid ? S_IXUSR : in_group ? S_IXGRP : S_IXOTH;
  return (info.st_mode & write) != 0 && (!folder || (info.st_mode & search) != 0);
}

// A new file's mode less the umask; a replaced one keeps its own.
mode_t mode_for(bool replacing, const struct stat& info, unsigned mode) {
  if (replacing) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(mode & 0666) & ~mask;
}

// Writes the bytes to a fresh file of an unpredictable short name starting
// with prefix, in folder (a folder's descriptor, or AT_FDCWD), syncs it and
// renames it over target there. The fresh file is created exclusively and
// never through a link; the superuser gives it the owner of the file it
// replaces (owner, when given). 0, or the error number with nothing left
// behind.
int write_and_rename(int folder, const std::string& prefix, const std::string& target, const void* data,
                     size_t length, mode_t file_mode, const struct stat* owner) {
  // A short name whatever the target's length, so a target named as long
  // as a folder allows still leaves room for it.
  std::string temporary;
  int fd_number = -1;
  for (int attempt = 0; attempt < 100 && fd_number < 0; ++attempt) {
    temporary = prefix + ".tmp" + random_suffix();
    fd_number = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_number < 0 && errno != EEXIST) return errno;
  }
  if (fd_number < 0) return EEXIST;
  Fd fd(fd_number);
  auto removing = [&](int error_number) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return error_number;
  };
  // Keeping the owner is a courtesy: a file that cannot be given back is still written whole.
  if (owner != nullptr && ::geteuid() == 0 && ::fchown(fd.get(), owner->st_uid, owner->st_gid) != 0) {
  }
  if (::fchmod(fd.get(), file_mode) != 0) return removing(errno);
  if (!write_all(fd.get(), static_cast<const unsigned char*>(data), length)) return removing(errno);
  if (::fsync(fd.get()) != 0) return removing(errno);
  // Some file systems report a late write error only on closing.
  if (const int closed = fd.close(); closed != 0) return removing(closed);
  if (::renameat(folder, temporary.c_str(), folder, target.c_str()) != 0) return removing(errno);
  return 0;
}

}  // namespace

// Deviation: Data files are plain files
// Reads up to limit bytes; nullopt with error set on failure.
static std::optional<std::vector<uint8_t>> read_plain(const std::string& path, size_t limit, std::string& error) {
  // Not blocking, so that a pipe with no writer is refused rather than
  // waited on.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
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

std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, size_t max_bytes,
                                                    std::string& error) {
  // One byte more than allowed tells a file that is too long.
  auto data = read_plain(path, max_bytes + 1, error);
  if (data && data->size() > max_bytes) {
    error = "cannot read " + printable_name(path) + ": too long (more than " + std::to_string(max_bytes) + " bytes)";
    return std::nullopt;
  }
  return data;
}

std::optional<std::vector<uint8_t>> read_file_start(const std::string& path, size_t max_bytes,
                                                    std::string& error) {
  return read_plain(path, max_bytes, error);
}

std::optional<std::string> read_small_file(const std::string& path, size_t max_bytes, std::string& error) {
  const auto data = read_whole_file(path, max_bytes, error);
  if (!data) return std::nullopt;
  return std::string(data->begin(), data->end());
}

// Deviation: Saving never destroys the old file
bool write_file_atomically(const std::string& path, const void* data, size_t length, std::string& error,
                           unsigned mode) {
  auto fail = [&](int error_number) {
    error = "cannot write " + printable_name(path) + ": " + reason(error_number);
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  // What the name stands for, through any links: a link the kernel makes to
  // a pipe or a terminal (/dev/stdout) has no path to follow further.
  struct stat info {};
  const bool replacing = ::stat(path.c_str(), &info) == 0;
  if (!replacing && errno != ENOENT) return fail(errno);
  if (replacing && !S_ISREG(info.st_mode)) {
    error = "cannot write " + printable_name(path) + ": " + kind_of(info.st_mode);
    return false;
  }
  // The file the links lead to is the one replaced, so that the links stay;
  // a dangling link is written through to the file it names.
  std::string target;
  if (const int failed = follow_links(path, target); failed != 0) return fail(failed);
  const std::string folder = folder_of(target);

  // Refused where a shell's redirection would be, and by the mode bits
  // where the superuser would be let through: a read-only target, a folder
  // that cannot take a new file.
  if (replacing) {
    if (::access(target.c_str(), W_OK) != 0) return fail(errno);
    if (!mode_lets_me_write(info, false)) return fail(EACCES);
  }
  struct stat folder_info {};
  if (::stat(folder.c_str(), &folder_info) != 0) return fail(errno);
  if (!S_ISDIR(folder_info.st_mode)) return fail(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return fail(errno);
  if (!mode_lets_me_write(folder_info, true)) return fail(EACCES);

  const std::string prefix = folder == "/" ? std::string("/") : folder + "/";
  if (const int failed = write_and_rename(AT_FDCWD, prefix, target, data, length, mode_for(replacing, info, mode),
                                          replacing ? &info : nullptr);
      failed != 0)
    return fail(failed);
  return true;
}


#ifndef __EMSCRIPTEN__
namespace {

// A link the program may follow to a file it keeps: its own, or the
// superuser's (who could replace the file anyway).
bool trusted_link(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

// A chain of links followed name by name to the folder holding the file.
struct Walk {
  Fd folder{-1};
  std::string name;      // of the file in folder
  bool linked = false;   // reached through a link at the file itself
  std::string refusal;   // why not, when the walk stopped
  bool for_a_link = false;
};

void push_names(std::deque<std::string>& names, const std::string& path) {
  std::vector<std::string> parts;
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

// Follows path from the root (or the current folder) one name at a time,
// each looked up in the folder before it without following it, so that a
// link is seen as a link, its owner read from it, and what it names read
// from the same link; missing folders are made on the way.
Walk walk_to_file(const std::string& path) {
  Walk walk;
  auto stopped = [&walk](int error_number) {
    walk.refusal = reason(error_number);
    return std::move(walk);
  };
  std::deque<std::string> names;
  push_names(names, path);
  auto start_at = [&walk](bool root) { walk.folder.reset(::open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)); };
  start_at(path.starts_with('/'));
  // The way walked so far, to name a folder's link in a message.
  std::string way = path.starts_with('/') ? "" : ".";
  int links = 0;
  if (walk.folder.get() < 0) return stopped(errno);
  while (!names.empty()) {
    const std::string name = names.front();
    names.pop_front();
    const bool last = names.empty();
    Fd entry(::openat(walk.folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (entry.get() < 0 && errno == ENOENT && !last) {
      if (::mkdirat(walk.folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return stopped(errno);
      entry.reset(::openat(walk.folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    if (entry.get() < 0) {
      if (errno != ENOENT || !last) return stopped(errno);
      walk.name = name;
      return walk;
    }
    struct stat info {};
    if (::fstat(entry.get(), &info) != 0) return stopped(errno);
    if (S_ISLNK(info.st_mode)) {
      if (!trusted_link(info)) {
        walk.refusal = last ? "a link of another user"
                            : "its folder " + printable_name(way + "/" + name) + " is a link of another user";
        walk.for_a_link = true;
        return walk;
      }
      if (++links > 40) return stopped(ELOOP);
      std::vector<char> to(PATH_MAX + 1);
      const ssize_t n = ::readlinkat(entry.get(), "", to.data(), PATH_MAX);
      if (n <= 0) return stopped(n == 0 ? ENOENT : errno);
      const std::string target(to.data(), static_cast<size_t>(n));
      walk.linked = walk.linked || last;
      if (target.starts_with('/')) {
        start_at(true);
        if (walk.folder.get() < 0) return stopped(errno);
        way = "";
      }
      push_names(names, target);
      continue;
    }
    if (last) {
      walk.name = name;
      return walk;
    }
    if (!S_ISDIR(info.st_mode)) return stopped(ENOTDIR);
    walk.folder.take(entry);
    way += "/" + name;
  }
  // A path of no names at all: the root or the current folder.
  return stopped(EISDIR);
}

}  // namespace
#endif

OwnWrite write_own_file_atomically(const std::string& path, const void* data, size_t length, std::string& error,
                                   unsigned mode) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has no other users and no one to plant a
  // link: only the missing folders are made first.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0777);
  return write_file_atomically(path, data, length, error, mode) ? OwnWrite::written : OwnWrite::failed;
#else
  auto refuse = [&](const std::string& why, OwnWrite outcome = OwnWrite::failed) {
    error = "cannot write " + printable_name(path) + ": " + why;
    return outcome;
  };
  auto fail = [&](int error_number) { return refuse(reason(error_number)); };
  if (path.empty()) return fail(ENOENT);
  Walk walk = walk_to_file(path);
  if (!walk.refusal.empty()) return refuse(walk.refusal, walk.for_a_link ? OwnWrite::refused_for_a_link : OwnWrite::failed);
  const int folder = walk.folder.get();
  const char* name = walk.name.c_str();

  // The file is looked at where it is, never through a link: one put there
  // since the walk is not followed now either.
  struct stat info {};
  Fd file(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  const bool replacing = file.get() >= 0 && ::fstat(file.get(), &info) == 0;
  if (!replacing && errno != ENOENT) return fail(errno);
  if (replacing && S_ISLNK(info.st_mode)) return fail(ELOOP);
  if (replacing && !S_ISREG(info.st_mode)) return refuse(kind_of(info.st_mode));
  // Deviation: Kept files are not written through another user's link
  if (replacing && walk.linked && info.st_uid != ::geteuid())
    return refuse("a link to a file of another user", OwnWrite::refused_for_a_link);

  // Refused where a shell's redirection would be, and by the mode bits
  // where the superuser would be let through.
  if (replacing) {
    if (::faccessat(folder, name, W_OK, 0) != 0) return fail(errno);
    if (!mode_lets_me_write(info, false)) return fail(EACCES);
  }
  struct stat folder_info {};
  if (::fstat(folder, &folder_info) != 0) return fail(errno);
  if (::faccessat(folder, ".", W_OK | X_OK, 0) != 0) return fail(errno);
  if (!mode_lets_me_write(folder_info, true)) return fail(EACCES);

  if (const int failed = write_and_rename(folder, "", walk.name, data, length, mode_for(replacing, info, mode),
                                          replacing ? &info : nullptr);
      failed != 0)
    return fail(failed);
  return OwnWrite::written;
#endif
}

int open_own_file(const std::string& path, OwnOpen how, std::string& error, bool* refused_for_a_link,
                  unsigned mode) {
  if (refused_for_a_link != nullptr) *refused_for_a_link = false;
  auto refuse = [&](const std::string& why, bool for_a_link = false) {
    error = "cannot write " + printable_name(path) + ": " + why;
    if (refused_for_a_link != nullptr) *refused_for_a_link = for_a_link;
    return -1;
  };
  auto fail = [&](int error_number) { return refuse(reason(error_number)); };
  if (path.empty()) return fail(ENOENT);
  const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
#ifdef __EMSCRIPTEN__
  // As write_own_file_atomically there: no other users, no links to fear.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0777);
  const int folder = AT_FDCWD;
  const char* name = path.c_str();
  const bool linked = false;
#else
  Walk walk = walk_to_file(path);
  if (!walk.refusal.empty()) return refuse(walk.refusal, walk.for_a_link);
  const int folder = walk.folder.get();
  const char* name = walk.name.c_str();
  const bool linked = walk.linked;
#endif
  struct stat info {};
  Fd looked(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  const bool there = looked.get() >= 0 && ::fstat(looked.get(), &info) == 0;
  if (!there && errno != ENOENT) return fail(errno);
  if (there) {
    if (S_ISLNK(info.st_mode)) return fail(ELOOP);
    if (linked && info.st_uid != ::geteuid()) return refuse("a link to a file of another user", true);
    if (how == OwnOpen::create_new) return fail(EEXIST);
    if (!S_ISREG(info.st_mode)) return refuse(kind_of(info.st_mode));
    if (::faccessat(folder, name, W_OK, 0) != 0) return fail(errno);
    if (!mode_lets_me_write(info, false)) return fail(EACCES);
  } else if (folder != AT_FDCWD) {
    struct stat folder_info {};
    if (::fstat(folder, &folder_info) != 0) return fail(errno);
    if (::faccessat(folder, ".", W_OK | X_OK, 0) != 0) return fail(errno);
    if (!mode_lets_me_write(folder_info, true)) return fail(EACCES);
  }
  // Created only where nothing is (so never through a link put there since);
  // an old file is opened without following a link either.
  Fd file(::openat(folder, name, there ? flags : flags | O_CREAT | O_EXCL, static_cast<mode_t>(mode & 0666)));
  if (file.get() < 0) return fail(errno);
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) return fail(errno);
  if (there && (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino))
    return refuse("the file changed while it was opened");
  if (!S_ISREG(opened.st_mode)) return refuse(kind_of(opened.st_mode));
  if (there && how == OwnOpen::replace && ::ftruncate(file.get(), 0) != 0) return fail(errno);
  // Writes wait for the disk like any other file's from here on.
  if (const int status = ::fcntl(file.get(), F_GETFL); status >= 0) ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK);
  return file.release();
}

}  // namespace platform
