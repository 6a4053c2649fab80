// The terminal session's keys and pause, apart from curses: the bytes read
// from the input descriptor decoded into events, the too-small notice's
// pause (typed keys dropped, but for the notice's own key, which leaves),
// and the time spent paused, all counted on a clock passed in. The session
// drives it from its input loop; tests drive it with a pipe and a virtual
// clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc_key.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

// A steady clock in microseconds.
using SessionClock = int64_t (*)();

struct SessionEvent {
  // leave: the notice's own key (Q or Escape) pressed while the terminal is
  // too small; the program ends as the player asked, with status 0. click:
  // the mouse's left button over the cell at column, row (from 0), while
  // mouse reports are on.
  enum class Kind { key, break_key, hang_up, leave, click };
  Kind kind = Kind::key;
  PcKey key{};
  int column = 0, row = 0;
};

class SessionInput {
 public:
  SessionInput(int fd, SessionClock clock) : fd_(fd), clock_(clock) {}

  int fd() const { return fd_; }
  int64_t now() const { return clock_(); }

  // The notice shown (true) or gone; true when that changed. The time
  // under it counts as paused.
  bool set_small(bool small);
  bool small() const { return small_; }
  // The terminal reports the mouse: its clicks become events.
  void set_mouse(bool on) { mouse_ = on; }
  // A stop of the whole program (a suspend) of that length, now over:
  // counted as paused, and what waited past its time from before the stop
  // settled, while a sequence that has only begun to come in finishes as
  // the key it is.
  void resumed(int64_t stopped_us);
  // Time spent paused since the start, the notice shown now included.
  int64_t paused_us() const;

  // What a read of the input descriptor found.
  enum class Read { keys, nothing, gone };
  // Reads what is there (a bounded chunk: a paste is taken in pieces) and
  // decodes it; gone once the descriptor is readable yet empty three times
  // in a row (the line has gone).
  Read read();
  // Bytes decoded as if they had come now.
  void feed(std::string_view bytes);
  // Settles a sequence whose time has run out, and when that is next due.
  void expire();
  std::optional<int64_t> deadline_us() const { return decoder_.deadline_us(); }

  bool has_event() const { return !events_.empty(); }
  SessionEvent pop();
  // The keys decoded and not yet taken dropped (break keys stay).
  void drop_keys();
  void push(const SessionEvent& e) { events_.push_back(e); }

  // Called for Ctrl+Z, as the terminal's own suspend key would be.
  void set_on_suspend(std::function<void()> on_suspend) { on_suspend_ = std::move(on_suspend); }

 private:
  void take(std::vector<KeyEvent>& decoded);

  int fd_;
  SessionClock clock_;
  KeyDecoder decoder_;
  std::deque<SessionEvent> events_;
  std::function<void()> on_suspend_;
  bool small_ = false;
  bool mouse_ = false;
  int64_t small_since_us_ = 0;
  int64_t paused_us_ = 0;
  int zero_reads_ = 0;
};

}  // namespace platform
