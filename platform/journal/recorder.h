// Writing a journal as the round goes: the header, then each event the
// moment it is delivered, one write(2) a line, so that a crash, a lost window
// or a hang-up leaves a journal that replays up to its last whole line. And
// the store of the last rounds of each program, kept without being asked.
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "platform/journal/journal.h"
#include "platform/plain_file.h"

namespace platform::journal {

class JournalRecorder {
 public:
  // The file at path opened through the rules of a file the program keeps
  // for itself (platform/plain_file.h); nullptr with error when it cannot be.
  static std::unique_ptr<JournalRecorder> open(const std::string& path, OwnOpen how, std::string& error);
  ~JournalRecorder();
  JournalRecorder(const JournalRecorder&) = delete;
  JournalRecorder& operator=(const JournalRecorder&) = delete;

  // False once a write has failed (a full disk, a file too large): the
  // round goes on, the journal stops there, and error() says where and why
  // ("the journal stopped at line 12: No space left on device").
  bool write_header(const Header& header);
  bool write(const Entry& entry);
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  JournalRecorder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool write_line(const std::string& text);
  int fd_;
  std::string path_;
  std::string error_;
  int64_t previous_us_ = 0;
  int lines_ = 0;  // whole lines written
};

// --- The disk's state folder: $XDG_STATE_HOME/sports-disk (an
// XDG_STATE_HOME that is not an absolute path is ignored), else
// ~/.local/state/sports-disk; empty when there is no home (or a relative one).
std::string state_folder(const char* xdg_state_home, const char* home);
std::string state_folder();

// The store of last rounds: journals/ in the state folder.
std::string journals_folder(const char* xdg_state_home, const char* home);
std::string journals_folder();

// How many of a program's rounds are kept, and at most how many bytes of them.
inline constexpr int kRoundsKept = 10;
inline constexpr int64_t kBytesKeptPerProgram = int64_t{1} << 20;

// A new journal in the store for a round of `program` starting at `local`
// (the wall clock's date and time): named PROGRAM-YYYYMMDD-HHMMSS.journal,
// with -2, -3 ... when that name is taken. The older rounds of the program
// beyond the newest kRoundsKept - 1 (and beyond the byte bound) are removed
// first, so with the new one kRoundsKept are kept.
std::unique_ptr<JournalRecorder> open_in_store(const std::string& folder, const std::string& program,
                                               const std::tm& local, std::string& error);

// Removes the oldest of the program's journals in the folder until at most
// `rounds` are left and they hold at most `bytes`. Only plain files of this
// user named as the store names them are touched.
void prune_store(const std::string& folder, const std::string& program, int rounds, int64_t bytes);

}  // namespace platform::journal
