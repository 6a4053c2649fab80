// A test's hook: every distinct screen a session shows, appended to a file
// as text, so that a recorded round's list and its replay's can be compared
// line for line. A text screen is its border and cursor, then its 25 rows,
// each as its characters (the printable ASCII as they are, any other code
// as \xx in hex, a backslash as \\) and the attribute of each cell in hex;
// a picture is its palette, the menu's row and a hash of the CGA memory.
// A screen shown again just as the one before is not written again.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host.h"

namespace platform::journal {

// The lines of one text screen, and of one picture, as the log writes them.
std::string screen_log_text(const TextScreen& screen);
std::string screen_log_picture(const CgaPicture& picture);

class ScreenLog : public HostFilter {
 public:
  // Appends to the file at path (made when missing); error says why not,
  // and then nothing is written.
  ScreenLog(Host& inner, const std::string& path, std::string& error);
  ~ScreenLog() override;
  ScreenLog(const ScreenLog&) = delete;
  ScreenLog& operator=(const ScreenLog&) = delete;

  void show_text(const TextScreen& screen) override;
  void show_picture(const CgaPicture& picture) override;

 private:
  void log(std::string entry);
  int fd_ = -1;
  std::string last_;
};

}  // namespace platform::journal
