/*
 * Lets a game over a link be recorded and replayed by passing what the link brings through link
 * events. RecordingPeer drains the real link into a list of events in arrived(), and
 * take_arrived() hands that list out while applying it to its own LinkView. A replay applies
 * events through the same take(), so the game reads from the same queues and status in both cases.
 */
#include "football/journal_peer.h"

#include <utility>

#include "console/poison.h"

namespace football {

using platform::journal::LinkEvent;

std::optional<Message> LinkView::receive() {
  if (inbox_.empty()) return std::nullopt;
  Message m = std::move(inbox_.front());
  inbox_.pop_front();
  return m;
}

bool LinkView::catching_up() {
  // As the link's own: until this side's last message given back is taken.
  return status_.state != LinkStatus::State::ended && (catching_ || !given_back_.empty());
}

std::optional<Message> LinkView::given_back() {
  if (given_back_.empty()) return std::nullopt;
  Message m = std::move(given_back_.front());
  given_back_.pop_front();
  return m;
}

// Only the three status kinds fall through to the end and set started_; messages and the
// catching-up marks return earlier, so they alone never count as a link that is there.
bool LinkView::take(const LinkEvent& event) {
  if (given_) given_();
  switch (event.kind) {
    case LinkEvent::Kind::message:
    case LinkEvent::Kind::given_back: {
      std::optional<Message> m = decode(event.text);
      if (!m) return false;
      (event.kind == LinkEvent::Kind::message ? inbox_ : given_back_).push_back(std::move(*m));
      return true;
    }
    case LinkEvent::Kind::catching_up: catching_ = true; return true;
    case LinkEvent::Kind::caught_up: catching_ = false; return true;
    case LinkEvent::Kind::connected: status_ = {LinkStatus::State::connected, event.text}; break;
    case LinkEvent::Kind::waiting: status_ = {LinkStatus::State::waiting, event.text}; break;
    case LinkEvent::Kind::ended: status_ = {LinkStatus::State::ended, event.text}; break;
  }
  started_ = true;
  return true;
}

bool RecordingPeer::arrived() {
  // Everything the link holds, in the order it came: its messages before a
  // change of status, this side's own given back, then the status.
  const LinkStatus status = link_.status();
  while (std::optional<Message> m = link_.receive()) arrived_.push_back({LinkEvent::Kind::message, encode(*m), 0});
  bool catching = link_.catching_up();
  while (catching) {
    std::optional<Message> m = link_.given_back();
    // Nothing more to hand back yet, though the link is still catching up; `catching` stays true
    // and the next call goes on from here.
    if (!m) break;
    arrived_.push_back({LinkEvent::Kind::given_back, encode(*m), 0});
    catching = link_.catching_up();
  }
  if (catching != seen_catching_) {
    arrived_.push_back({catching ? LinkEvent::Kind::catching_up : LinkEvent::Kind::caught_up, {}, 0});
    seen_catching_ = catching;
  }
  // The first call records a status even if nothing has changed, which is what lets started()
  // become true.
  if (!seen_status_ || status != *seen_status_) {
    const LinkEvent::Kind kind = status.state == LinkStatus::State::connected ? LinkEvent::Kind::connected
                                 : status.state == LinkStatus::State::waiting ? LinkEvent::Kind::waiting
                                                                              : LinkEvent::Kind::ended;
    arrived_.push_back({kind, status.reason, 0});
    seen_status_ = status;
  }
  return !arrived_.empty();
}

std::vector<LinkEvent> RecordingPeer::take_arrived() {
  // The list is emptied before it is applied, so each event is handed out and taken once.
  std::vector<LinkEvent> events = std::exchange(arrived_, {});
  for (const LinkEvent& event : events) take(event);
  return events;
}

bool wait_for_link(console::TextConsole& console, LinkView& link, int64_t slice_us) {
  // The callback keeps a reference to the console and stays set after this returns, so the console
  // must outlive any later take() on this view.
  link.on_given([&console] { console.wake(); });
  while (!link.started()) {
    // Keys other than Escape are read here and dropped.
    if (console.wait_for_input(slice_us) && console.poll_key() == "\x1b") return false;
  }
  return true;
}

std::string link_events_error(const std::vector<LinkEvent>& events) {
  for (const LinkEvent& event : events) {
    const bool message = event.kind == LinkEvent::Kind::message || event.kind == LinkEvent::Kind::given_back;
    // ReplayPeer::arrive ignores the result of take(), so a message that does not decode is
    // reported only by this check.
    if (message && !decode(event.text)) {
      return "line " + std::to_string(event.line) + ": a message of the link that no game sends";
    }
  }
  return {};
}

}  // namespace football
