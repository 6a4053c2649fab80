#include "platform/terminal/session_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

bool SessionInput::set_small(bool small) {
  if (small == small_) return false;
  small_ = small;
  const int64_t t = now();
  if (small)
    small_since_us_ = t;
  else
    paused_us_ += t - small_since_us_;
  return true;
}

void SessionInput::resumed(int64_t stopped_us) {
  paused_us_ += stopped_us;
  std::vector<KeyEvent> settled;
  decoder_.expire(now(), settled);
  take(settled);
}

int64_t SessionInput::paused_us() const { return paused_us_ + (small_ ? now() - small_since_us_ : 0); }

SessionInput::Read SessionInput::read() {
  // A paste is read a bounded chunk at a time.
  char buf[4096];
  const ssize_t got = ::read(fd_, buf, sizeof buf);
  if (got > 0) {
    zero_reads_ = 0;
    std::vector<KeyEvent> decoded;
    decoder_.feed(std::string_view(buf, static_cast<size_t>(got)), now(), decoded);
    take(decoded);
    return Read::keys;
  }
  // Readable yet nothing to read, again and again: the line is gone.
  if ((got == 0 || (errno != EINTR && errno != EAGAIN)) && ++zero_reads_ >= 3) return Read::gone;
  return Read::nothing;
}

void SessionInput::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  std::vector<KeyEvent> decoded;
  decoder_.feed(bytes, now(), decoded);
  take(decoded);
}

void SessionInput::expire() {
  std::vector<KeyEvent> decoded;
  decoder_.expire(now(), decoded);
  take(decoded);
}

SessionEvent SessionInput::pop() {
  SessionEvent e = events_.front();
  events_.pop_front();
  return e;
}

void SessionInput::drop_keys() {
  std::erase_if(events_, [](const SessionEvent& e) { return e.kind == SessionEvent::Kind::key; });
}

void SessionInput::take(std::vector<KeyEvent>& decoded) {
  for (const KeyEvent& e : decoded) {
    switch (e.kind) {
      case KeyEvent::Kind::break_key:
        events_.push_back(SessionEvent{SessionEvent::Kind::break_key, {}});
        break;
      case KeyEvent::Kind::suspend:
        if (on_suspend_) on_suspend_();
        break;
      case KeyEvent::Kind::key:
        // Deviation: A terminal too small pauses the program
        // Under the notice the program is paused: typed keys are dropped,
        // but for the notice's own key, which leaves.
        if (!small_)
          events_.push_back(SessionEvent{SessionEvent::Kind::key, e.key});
        else if (e.key.ch == 'q' || e.key.ch == 'Q' || e.key.ch == 0x1B)
          events_.push_back(SessionEvent{SessionEvent::Kind::leave, {}});
        break;
      case KeyEvent::Kind::click:
        if (!small_ && mouse_) events_.push_back(SessionEvent{SessionEvent::Kind::click, {}, e.column - 1, e.row - 1});
        break;
    }
  }
  decoded.clear();
}

}  // namespace platform
