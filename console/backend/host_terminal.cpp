/*
 * Runs a text program's screen and keys over a Host. The constructor asks the host for keys alone,
 * show and next_event pass screens out and events in, and restore ends the text screen, after
 * which those two do nothing.
 */
#include "console/backend/host_terminal.h"

#include <algorithm>

using namespace platform;

namespace console {

HostTerminal::HostTerminal(Host& host) : host_(host) {
  host_.drop_events();
  host_.set_pointer_wanted(false);  // keys alone
  host_.set_input_wanted(InputWanted::keys);
}

HostTerminal::~HostTerminal() { restore(false); }

void HostTerminal::show(const ScreenModel& screen) {
  if (open_) host_.show_text(screen);
}

std::optional<TerminalEvent> HostTerminal::next_event(int64_t timeout_us) {
  if (!open_) return std::nullopt;
  // Fixed once, so that pointer events skipped below do not lengthen the wait; a negative timeout
  // counts as 0.
  const int64_t deadline = host_.now_us() + std::max<int64_t>(0, timeout_us);
  for (;;) {
    const std::optional<InputEvent> event = host_.next_event(deadline);
    if (!event) {
      // Woken for another source of events: the program looks at it.
      if (host_.now_us() >= deadline) return std::nullopt;
      return TerminalEvent{TerminalEvent::Kind::woken, {}};
    }
    switch (event->kind) {
      case InputEvent::Kind::end:
        throw ProgramEnd{0, ""};
      case InputEvent::Kind::pointer:
        continue;  // the text programs take no pointer (none is asked for)
      case InputEvent::Kind::key:
        break;
    }
    const PcKey key = event->key;
    // Ctrl+Break, and Ctrl+C standing in for it.
    if (key == kCtrlBreak || key.ch == 3) return TerminalEvent{TerminalEvent::Kind::break_key, {}};
    return TerminalEvent{TerminalEvent::Kind::key, key};
  }
}

void HostTerminal::restore(bool keep_screen) {
  // Lets only the first call act: after restore(true), the destructor's restore(false) returns
  // here and does not override the choice to keep the screen.
  if (!open_) return;
  open_ = false;
  host_.end_text(keep_screen);
}

void HostTerminal::entry_wanted(Entry kind) {
  host_.set_input_wanted(kind == Entry::text ? InputWanted::text
                         : kind == Entry::digits ? InputWanted::digits
                                                 : InputWanted::keys);
}

}  // namespace console
