// The session's input loop: a wait on the keys and the signals' pipe, the
// decoded keys handed out, a repaint due after a size change or a resume
// done first, and the terminal's modes kept after a resume (a shell that
// continued us may set its own after ours).
#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>

#include "platform/terminal/session_impl.h"

namespace platform {

using session::g;

// Deviation: Hang-up
void TerminalSession::Impl::hang_up() {
  // The terminal has gone: end as a hang-up does (our handler gives back
  // what it can); where SIGHUP is ignored, the owner hears of it.
  hung_up = true;
  raise(SIGHUP);
}

// Our modes again where someone else changed them (the shell, right
// after fg): what was typed meanwhile stays to be read as keys, and the
// screen is painted again over whatever the terminal echoed.
void TerminalSession::Impl::keep_modes() {
  if (!g.program_valid || !g.active) return;
  termios now{};
  if (tcgetattr(input.fd(), &now) != 0) return;
  constexpr tcflag_t kLocal = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
  constexpr tcflag_t kInput = ICRNL | IXON | INLCR | IGNCR;
  if ((now.c_lflag & kLocal) == (g.program.c_lflag & kLocal) &&
      (now.c_iflag & kInput) == (g.program.c_iflag & kInput))
    return;
  tcsetattr(input.fd(), TCSANOW, &g.program);
  modes_taken_back = true;
}

void TerminalSession::Impl::wait_and_read(std::optional<int64_t> wake_us) {
  if (auto d = input.deadline_us()) wake_us = wake_us ? std::min(*wake_us, *d) : *d;
  const int64_t watching_until = watch_modes_until_us;
  if (watching_until != 0) {
    const int64_t t = now();
    keep_modes();
    if (t >= watching_until) {
      watch_modes_until_us = 0;
    } else {
      const int64_t look = t + kModesLookUs;
      wake_us = wake_us ? std::min(*wake_us, look) : look;
    }
  }
  int wait_ms = -1;
  if (wake_us) {
    const int64_t wait = std::max<int64_t>(0, *wake_us - now());
    wait_ms = static_cast<int>(std::min<int64_t>((wait + 999) / 1000, 1000000));
  }
  pollfd fds[2] = {{input.fd(), POLLIN, 0}, {g.pipe_read, POLLIN, 0}};
  const int n = poll(fds, g.pipe_read >= 0 ? 2 : 1, wait_ms);
  if (n < 0) {
    if (errno != EINTR) hang_up();
    return;
  }
  if (n > 0 && (fds[1].revents & POLLIN)) session::drain_pipe();
  if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) {
    hang_up();
    return;
  }
  if (n > 0 && (fds[0].revents & POLLIN) && input.read() == SessionInput::Read::gone) hang_up();
  input.expire();
}

std::optional<SessionEvent> TerminalSession::next_event(int64_t timeout_us) {
  Impl& m = *impl_;
  if (m.hung_up) return SessionEvent{SessionEvent::Kind::hang_up, {}};
  // What is decoded already goes out without a look at the clock: a paste
  // of megabytes is taken at the speed of the decoder.
  if (m.input.has_event() && !g.interrupted && !g.resized && !g.resumed && !m.small() && !m.modes_taken_back)
    return m.input.pop();
  const std::optional<int64_t> deadline =
      timeout_us < 0 ? std::nullopt : std::optional<int64_t>(m.now() + timeout_us);
  for (bool first = true;; first = false) {
    if (g.interrupted) {
      g.interrupted = 0;
      return SessionEvent{SessionEvent::Kind::break_key, {}};
    }
    if (m.woken.exchange(false)) return std::nullopt;
    if (!m.ended && (g.resized || g.resumed || m.small() || m.modes_taken_back)) m.sync();
    if (m.input.has_event()) return m.input.pop();
    if (m.hung_up) return SessionEvent{SessionEvent::Kind::hang_up, {}};
    if (!first && !m.small() && deadline && m.now() >= *deadline) return std::nullopt;
    m.wait_and_read(m.small() ? std::nullopt : deadline);
  }
}

void TerminalSession::wake() {
  impl_->woken = true;
  session::wake_up();
}

void TerminalSession::unread(std::string_view bytes) { impl_->input.feed(bytes); }

void TerminalSession::drop_keys() { impl_->input.drop_keys(); }

}  // namespace platform
