// The session's way past curses: bytes sent straight to the terminal (for
// picture protocols), the size of its cells in pixels, and a query with the
// terminal's answer collected (what came past it is handed back by unread()).
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/session_impl.h"

namespace platform {

void TerminalSession::set_mouse_reporting(bool on) {
  Impl& m = *impl_;
  if (m.ended || (session::g.mouse != 0) == on) return;
  session::g.mouse = on ? 1 : 0;
  m.input.set_mouse(on);
  write_raw(on ? session::kMouseOn : session::kMouseOff);
}

void TerminalSession::write_raw(std::string_view bytes) {
  Impl& m = *impl_;
  if (m.ended) return;
  refresh();
  session::write_all(STDOUT_FILENO, bytes.data(), bytes.size());
}

std::pair<int, int> TerminalSession::pixel_size() const {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {0, 0};
  return {ws.ws_xpixel, ws.ws_ypixel};
}

std::string TerminalSession::ask(std::string_view query, const std::function<bool(std::string_view)>& complete,
                                 int64_t timeout_us) {
  Impl& m = *impl_;
  std::string reply;
  if (m.ended) return reply;
  write_raw(query);
  const int64_t until = m.now() + timeout_us;
  for (int64_t now = m.now(); now < until && !complete(reply); now = m.now()) {
    pollfd fd{m.input.fd(), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>((until - now + 999) / 1000)) <= 0) continue;
    char buf[256];
    const ssize_t got = ::read(m.input.fd(), buf, sizeof buf);
    if (got <= 0) break;
    reply.append(buf, static_cast<size_t>(got));
  }
  return reply;
}

}  // namespace platform
