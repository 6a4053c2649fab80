// cprtool's output file: written whole or not at all, and only where a
// shell redirection to the same name would be let through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Puts the bytes in place of the file at path. A symbolic link (followed to
// its end, dangling or not) stays, and the file it names is written. The
// bytes go to a new file of a short unpredictable name in the target's
// folder, created exclusively, flushed to the disk and renamed over the
// target, so the target holds its old content or all of the new; an
// existing target keeps its permissions (and, where allowed, its owner).
// Refused, with the target left as it was: a target that is not a plain
// file, and a target or folder without a write permission bit for this
// user (checked from the mode bits too, so that the superuser is refused as
// well). False with error "cannot write PATH: REASON", PATH as given.
bool write_output_file(const std::string& path, const uint8_t* data, size_t length, std::string& error);
