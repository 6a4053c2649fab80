// Reading and writing the launcher's data files and the tools' pictures:
// only plain files, never more than a bound, and never a half-written file
// in place of a good one. Every failure comes back as a message that names
// the file and the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

// Far above any file the disk reads (the longest picture stream is about
// 16 KB, a picture's PNG well below 1 MB), and small enough that a file too
// long to be one is refused before it fills the memory.
constexpr size_t kLongestInputFile = size_t{16} << 20;

// The whole file, when it is a plain file (symbolic links followed) of at
// most max_bytes. Otherwise nullopt, with error "cannot read PATH: REASON".
std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, size_t max_bytes,
                                                    std::string& error);

// The first max_bytes of a plain file, or all of it when it is shorter.
std::optional<std::vector<uint8_t>> read_file_start(const std::string& path, size_t max_bytes,
                                                    std::string& error);

// Puts the bytes in place of the file at path: they go to a new file in the
// same folder, which is flushed to the disk and then renamed over the target,
// so the target holds either its old content or all of the new. A target
// that exists and is not a plain file is refused. False with error
// "cannot write PATH: REASON" on failure; the new file is removed then.
bool replace_file(const std::string& path, const uint8_t* data, size_t length, std::string& error);

}  // namespace launcher
