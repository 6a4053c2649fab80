/*
 * Sits in front of a host and appends each screen shown to a file as text, then passes the screen
 * on. Text screens are written out cell by cell, pictures as a hash of their memory. Both go
 * through log, which leaves out an entry equal to the one before.
 */
#include "platform/journal/screen_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text_screen.h"

namespace platform::journal {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void hex_byte(std::string& out, uint8_t byte) {
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

std::string screen_log_text(const TextScreen& screen) {
  std::string out = "text border " + std::to_string(screen.border) + " cursor " + std::to_string(screen.cursor_row) +
                    "," + std::to_string(screen.cursor_col) + (screen.cursor_visible ? " shown" : " hidden") + "\n";
  for (int row = 1; row <= kTextRows; ++row) {
    std::string chars, attrs;
    for (int col = 1; col <= kTextCols; ++col) {
      const TextCell& cell = screen.at(row, col);
      // The backslash is doubled because it also starts the escape for unprintable bytes: byte 7
      // becomes \07, and the two cannot be confused.
      if (cell.ch == '\\') {
        chars += "\\\\";
      } else if (cell.ch >= 0x20 && cell.ch < 0x7f) {
        chars += static_cast<char>(cell.ch);
      } else {
        chars += '\\';
        hex_byte(chars, cell.ch);
      }
      hex_byte(attrs, cell.attr);
    }
    out += chars + " | " + attrs + "\n";
  }
  return out;
}

std::string screen_log_picture(const CgaPicture& picture) {
  // FNV-1a, 64 bits: enough to tell two pictures apart in a test.
  uint64_t hash = 0xcbf29ce484222325ULL;
  // A picture without memory keeps the starting value as its hash.
  if (picture.memory != nullptr)
    for (uint8_t byte : *picture.memory) hash = (hash ^ byte) * 0x100000001b3ULL;
  std::string out = "picture palette " + std::to_string(picture.palette) + " row " + std::to_string(picture.menu_row) +
                    " memory ";
  // Highest byte first, which gives 16 digits, leading zeros included.
  for (int shift = 56; shift >= 0; shift -= 8) hex_byte(out, static_cast<uint8_t>(hash >> shift));
  return out + "\n";
}

ScreenLog::ScreenLog(Host& inner, const std::string& path, std::string& error) : HostFilter(inner) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A failed open is only reported: fd_ stays negative, log does nothing, and screens still reach
  // the inner host.
  if (fd_ < 0) error = "cannot write " + path + ": " + std::strerror(errno);
}

ScreenLog::~ScreenLog() {
  if (fd_ >= 0) ::close(fd_);
}

void ScreenLog::show_text(const TextScreen& screen) {
  log(screen_log_text(screen));
  HostFilter::show_text(screen);
}

void ScreenLog::show_picture(const CgaPicture& picture) {
  log(screen_log_picture(picture));
  HostFilter::show_picture(picture);
}

void ScreenLog::log(std::string entry) {
  // Only the entry just before is compared, so screens A, A, B, A are logged as A, B, A.
  if (fd_ < 0 || entry == last_) return;
  // One write(2) a screen: O_APPEND keeps it whole.
  for (size_t done = 0; done < entry.size();) {
    const ssize_t n = ::write(fd_, entry.data() + done, entry.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  last_ = std::move(entry);
}

}  // namespace platform::journal
