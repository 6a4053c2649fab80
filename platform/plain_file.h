#pragma once
// Files from outside (the menu's data, pictures, the settings, the window's
// place): read only as plain files of a bounded size, and replaced whole,
// so a reader sees the old file or the new one and never half of either.
// Every failure comes back as a message that names the file (made
// printable) and the reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Far above any file the disk reads (the longest picture stream is about
// 16 KB, a picture's PNG well below 1 MB), and small enough that a file too
// long to be one is refused before it fills the memory.
constexpr size_t kLongestInputFile = size_t{16} << 20;

// The whole file, when it is a plain file (symbolic links followed) of at
// most max_bytes. Otherwise nullopt, with error "cannot read PATH: REASON".
// Never waits on a pipe or a device, never reads more than max_bytes + 1
// bytes of anything.
std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, size_t max_bytes,
                                                    std::string& error);

// The first max_bytes of a plain file, or all of it when it is shorter.
std::optional<std::vector<uint8_t>> read_file_start(const std::string& path, size_t max_bytes,
                                                    std::string& error);

// read_whole_file, as text.
std::optional<std::string> read_small_file(const std::string& path, size_t max_bytes, std::string& error);

// Replaces the file at path with the bytes, atomically: they go to a fresh
// file of an unpredictable short name in the same folder (created with
// O_EXCL | O_NOFOLLOW, so no link and no other file is ever written
// through), which is synced and renamed over path, so path holds its old
// content or all of the new. A symbolic link at path (followed to its end,
// dangling or not) stays, and the file it names is written. Refused, with
// the target left as it was: a name that stands for something other than a
// plain file, and a target or folder without a write permission bit for
// this user (checked from the mode bits too, so that the superuser is
// refused as a shell's redirection would refuse anyone else). A new file
// gets `mode` less the umask; a replaced one keeps its mode (and, for the
// superuser, its owner). False with error "cannot write PATH: REASON" and nothing left behind on failure.
bool write_file_atomically(const std::string& path, const void* data, size_t length, std::string& error,
                           unsigned mode = 0666);

enum class OwnWrite {
  written,
  failed,
  // Nothing was written because a link on the way is another user's, or
  // leads to a file of another user.
  refused_for_a_link,
};

// write_file_atomically for a file the program keeps for itself (the
// settings, a window's place) under a home that may be another user's, as
// when the superuser runs it with someone's HOME. The path is followed name
// by name, each folder held open while the next name is looked up in it, so
// what is checked is what is written. A symbolic link on the way (at the
// file or at a folder above it) is followed only when it belongs to this
// user or the superuser, and a link at the file only to a file of this user
// (or to none yet): so a dotfile manager's own links are written through,
// and nobody else's link can point the program at a file of theirs to
// replace. Missing folders on the way are made. Otherwise the same rules
// and messages as write_file_atomically; a refused link's reason says so.
OwnWrite write_own_file_atomically(const std::string& path, const void* data, size_t length, std::string& error,
                                   unsigned mode = 0666);

// How open_own_file treats a file already there.
enum class OwnOpen {
  create_new,  // refused: the name is taken (EEXIST)
  replace,     // emptied and written from its start
  append,      // written on after its end
};

// A file the program goes on writing for itself (a journal, line by line),
// opened by the walk and the rules of write_own_file_atomically: the same
// links followed or refused, missing folders made, only a plain file of
// this user written, the mode bits obeyed by the superuser too. The
// descriptor is open for writing only (O_APPEND: every write(2) lands at the
// end whole), closed on exec; -1 with error "cannot write PATH: REASON"
// otherwise, and refused_for_a_link set when it was a link's fault.
int open_own_file(const std::string& path, OwnOpen how, std::string& error, bool* refused_for_a_link = nullptr,
                  unsigned mode = 0666);

}  // namespace platform
