#pragma once
// Small files kept between runs (the window's place, settings, pictures):
// read only as plain files of a bounded size, and replaced whole, so a
// reader sees the old file or the new one and never half of either.

#include <cstddef>
#include <optional>
#include <string>

// The file's bytes when it is a plain file of at most max_bytes; nullopt
// (with error set) otherwise. Never waits on a pipe or a device, never reads
// more than max_bytes + 1 bytes of anything.
std::optional<std::string> read_small_file(const std::string& path, size_t max_bytes, std::string& error);

// Replaces the file at path with the bytes, atomically: they go to a fresh
// file of an unpredictable short name in the same folder (created with
// O_EXCL | O_NOFOLLOW, so no link and no other file is ever written
// through), which is synced and renamed over path. A symbolic link at path
// stays and its target is replaced; a name that stands for something other
// than a plain file, or a file the user may not write, is refused. A new
// file gets `mode` less the umask; a replaced one keeps its own mode. False
// with error set (and nothing left behind) on failure.
bool write_file_atomically(const std::string& path, const void* data, size_t length, std::string& error,
                           unsigned mode = 0666);
