#include "platform/journal/journal_hosts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/pc_keyboard.h"

namespace platform::journal {

int64_t time_to_write(int64_t wanted_us, int64_t last_us, int64_t earliest_us, int64_t latest_us) {
  latest_us = std::max(latest_us, earliest_us);
  const int64_t within_us = std::clamp(wanted_us, earliest_us, latest_us);
  const int64_t ms = (within_us - last_us + 500) / 1000;
  for (int64_t step : {ms, ms + 1, ms - 1}) {
    const int64_t t = last_us + step * 1000;
    if (step >= 0 && t >= earliest_us && t <= latest_us) return t;
  }
  return within_us;
}

namespace {
// The session's journal hosts, found by the program that opens a link.
thread_local RecordingHost* recording_now = nullptr;
thread_local ReplayHost* replaying_now = nullptr;
}  // namespace

RecordingHost* RecordingHost::current() { return recording_now; }
ReplayHost* ReplayHost::current() { return replaying_now; }

RecordingHost::~RecordingHost() {
  if (recording_now == this) recording_now = outer_current_;
}

ReplayHost::~ReplayHost() {
  if (replaying_now == this) replaying_now = outer_current_;
}

RecordingHost::RecordingHost(Host& inner, JournalRecorder& recorder, Header header)
    : HostFilter(inner), recorder_(recorder), header_(std::move(header)) {
  outer_current_ = std::exchange(recording_now, this);
  // Only a game over a link needs the later version's lines; every other
  // round stays readable by a disk that knows version 1 alone.
  header_.version = header_.link.empty() ? kPlainVersion : kFormatVersion;
  header_.start_us = inner.now_us();
  header_.time_of_day = inner.time_of_day();
  clock_us_ = last_us_ = header_.start_us;
  recorder_.write_header(header_);
}

InputEvent RecordingHost::deliver(InputEvent event, int64_t latest_us) {
  // After every wait that returned nothing (so the replay's runs out first
  // there too), and no later than the wait that takes it.
  const int64_t earliest_us = std::max(last_us_, clock_us_ + (nothing_now_ ? 1 : 0));
  const int64_t at_us = time_to_write(event.time_us, last_us_, earliest_us, latest_us);
  event.time_us = at_us;
  clock_us_ = last_us_ = at_us;
  nothing_now_ = false;
  recorder_.write(Entry{event, 0});
  ended_ = event.kind == InputEvent::Kind::end;
  return event;
}

void RecordingHost::take_link(int64_t latest_us) {
  // As a key would be: after a wait that found nothing at this moment, and
  // within the wait that takes it.
  const int64_t earliest_us = std::max(last_us_, clock_us_ + (nothing_now_ ? 1 : 0));
  const int64_t at_us = time_to_write(inner().now_us(), last_us_, earliest_us, latest_us);
  for (LinkEvent& event : link_->take_arrived()) recorder_.write(link_entry(std::move(event), at_us));
  clock_us_ = last_us_ = at_us;
  // The wait ends with nothing for the program's keys at this moment.
  nothing_now_ = true;
}

// Deviation: A recorded round's clock moves only in its waits
std::optional<InputEvent> RecordingHost::next_event(std::optional<int64_t> deadline_us) {
  if (ended_) return inner().next_event(deadline_us);
  const bool only_looking = deadline_us && *deadline_us <= clock_us_;
  constexpr int64_t kNoLimit = INT64_MAX / 4;
  if (only_looking) {
    // What came meanwhile is taken now, as a look at the key buffer would
    // find it; after a look that found nothing at this moment, it waits for
    // the next wait (a replay could not tell the two looks apart).
    if (held_.empty()) {
      // Only a look at the inner host too, though its clock may be a little
      // behind this one (a time written on the next millisecond).
      if (auto event = inner().next_event(std::min(*deadline_us, inner().now_us()))) held_.push_back(*event);
    }
    if (held_.empty() || nothing_now_) {
      nothing_now_ = true;
      return std::nullopt;
    }
    const InputEvent event = held_.front();
    held_.pop_front();
    return deliver(event, clock_us_);
  }
  const int64_t latest_us = deadline_us ? *deadline_us : kNoLimit;
  if (!held_.empty()) {
    const InputEvent event = held_.front();
    held_.pop_front();
    return deliver(event, latest_us);
  }
  // What the link brought ends the wait before it starts, or once it is woken.
  if (link_ != nullptr && link_->arrived()) {
    take_link(latest_us);
    return std::nullopt;
  }
  if (auto event = inner().next_event(deadline_us)) return deliver(*event, latest_us);
  if (link_ != nullptr && link_->arrived()) {
    take_link(latest_us);
    return std::nullopt;
  }
  // The wait ran out (or was woken): the clock is at its end.
  if (deadline_us && inner().now_us() >= *deadline_us) clock_us_ = std::max(clock_us_, *deadline_us);
  nothing_now_ = true;
  return std::nullopt;
}

void RecordingHost::drop_events() {
  held_.clear();
  inner().drop_events();
}

TimeOfDay RecordingHost::time_of_day() {
  return time_of_day_after(header_.time_of_day, clock_us_ - header_.start_us);
}

ReplayHost::ReplayHost(Host& inner, Journal journal, ReplayPace pace)
    : HostFilter(inner), journal_(std::move(journal)), pace_(pace) {
  outer_current_ = std::exchange(replaying_now, this);
  // A journal without its end (cut off, or a round the program ended by
  // itself) ends a while after its last event: the program's own end, and
  // what the last key set going, come first.
  if (!journal_.ended()) {
    const int64_t last_us = journal_.entries.empty() ? journal_.header.start_us : journal_.entries.back().event.time_us;
    journal_.entries.push_back({InputEvent::of_end(last_us + kTailUs), 0});
  }
  virtual_us_ = journal_.header.start_us;
  base_replay_us_ = journal_.header.start_us;
  base_inner_us_ = inner.now_us();
}

int64_t ReplayHost::now_us() { return virtual_us_; }

std::vector<LinkEvent> ReplayHost::link_events() const {
  std::vector<LinkEvent> events;
  for (const Entry& entry : journal_.entries)
    if (entry.link) events.push_back(*entry.link);
  return events;
}

int64_t ReplayHost::paced_us() {
  if (paused_) return pause_us_;
  const int64_t inner_elapsed = std::max<int64_t>(0, inner().now_us() - base_inner_us_);
  return base_replay_us_ + static_cast<int64_t>(static_cast<double>(inner_elapsed) * pace_.speed);
}

int64_t ReplayHost::inner_time_of(int64_t replay_us) const {
  if (at_once() || replay_us <= base_replay_us_) return base_inner_us_;
  return base_inner_us_ + static_cast<int64_t>(std::ceil(static_cast<double>(replay_us - base_replay_us_) / pace_.speed));
}

TimeOfDay ReplayHost::time_of_day() { return time_of_day_after(journal_.header.time_of_day, now_us() - journal_.header.start_us); }

Speaker& ReplayHost::speaker() {
  // Tones only where the replay keeps the recorded speed: faster, they
  // would be at once or cut short.
  if (pace_.speed == 1) return moved_speaker_;
  return silent_speaker_;
}

void ReplayHost::MovedSpeaker::play(int divisor, int64_t start_us, int64_t duration_us) {
  host_.inner().speaker().play(divisor, host_.inner_time_of(start_us), duration_us);
}
void ReplayHost::MovedSpeaker::stop() { host_.inner().speaker().stop(); }
std::optional<int64_t> ReplayHost::MovedSpeaker::time_left_us() { return host_.inner().speaker().time_left_us(); }

void ReplayHost::drop_events() {
  // The journal's events were all delivered in the round; only what the
  // viewer typed is dropped.
  inner().drop_events();
}

ReplayHost::Steer ReplayHost::steer(std::optional<int64_t> inner_deadline_us) {
  for (;;) {
    const std::optional<InputEvent> event = inner().next_event(paused_ ? std::nullopt : inner_deadline_us);
    if (!event) {
      if (paused_ || !inner_deadline_us) return Steer::woken;
      return inner().now_us() >= *inner_deadline_us ? Steer::deadline : Steer::woken;
    }
    if (event->kind == InputEvent::Kind::end) return Steer::end;
    if (event->kind != InputEvent::Kind::key) continue;
    const PcKey key = event->key;
    if (key.ch == 27) return Steer::end;
    const bool right = (key.ch == 0 || key.ch == 0xe0) && key.scan == pc_scan::right;
    if (key.ch == ' ' || (right && paused_)) {
      if (!paused_) {
        // The replay stops where it is, and so does a tone.
        pause_us_ = paced_us();
        paused_ = true;
        inner().speaker().stop();
        continue;
      }
      paused_ = false;
      base_replay_us_ = pause_us_;
      base_inner_us_ = inner().now_us();
      if (!right) return Steer::resumed;
    }
    if (right) return Steer::skip;
  }
}

InputEvent ReplayHost::deliver(size_t index) {
  const Entry& entry = journal_.entries[index];
  next_ = index + 1;
  virtual_us_ = std::max(virtual_us_, entry.event.time_us);
  last_seat_ = entry.seat;
  if (entry.event.kind == InputEvent::Kind::end) {
    ended_ = true;
    end_event_ = entry.event;
  }
  return entry.event;
}

InputEvent ReplayHost::deliver_end() {
  ended_ = true;
  last_seat_ = 0;
  end_event_ = InputEvent::of_end(virtual_us_);
  return end_event_;
}

// The program sees the replay's clock move only in its waits, to their ends
// (a deadline, an event's time), at any speed: so it is given the same
// times as in --fast, and the same screens follow. The real waits on the
// inner host only set the pace, each to an absolute time, so the program's
// own work between them does not add up.
std::optional<InputEvent> ReplayHost::next_event(std::optional<int64_t> deadline_us) {
  if (ended_) return end_event_;
  // A look takes no link event: the round took each in a wait.
  const bool only_looking = deadline_us && *deadline_us <= virtual_us_;
  for (;;) {
    // Link events with no game to take them are passed over.
    while (feed_ == nullptr && next_ < journal_.entries.size() && journal_.entries[next_].link) ++next_;
    // The journal run out: the round ends here.
    if (next_ >= journal_.entries.size()) return deliver_end();
    const int64_t due_us = journal_.entries[next_].event.time_us;
    if (virtual_us_ >= due_us && journal_.entries[next_].link) {
      if (only_looking) return std::nullopt;
      // The wait ends here with what the link brought at this moment.
      virtual_us_ = std::max(virtual_us_, due_us);
      while (next_ < journal_.entries.size() && journal_.entries[next_].link &&
             journal_.entries[next_].event.time_us <= virtual_us_) {
        feed_->arrive(*journal_.entries[next_++].link);
      }
      return std::nullopt;
    }
    if (virtual_us_ >= due_us) return deliver(next_);
    // A wait that runs out before the event is due ends first, as it did.
    if (deadline_us && virtual_us_ >= *deadline_us) return std::nullopt;
    const int64_t until_us = deadline_us ? std::min(*deadline_us, due_us) : due_us;
    // At once, or when the pace is already there: only a look at the
    // viewer's keys.
    const bool waited = at_once() || paced_us() >= until_us;
    switch (steer(waited ? inner().now_us() : inner_time_of(until_us))) {
      case Steer::end: return deliver_end();
      case Steer::woken: return std::nullopt;
      case Steer::skip:
        // On at once to the event: the waits before it all run out.
        if (!at_once()) {
          base_replay_us_ = std::max(paced_us(), due_us);
          base_inner_us_ = inner().now_us();
        }
        break;
      case Steer::deadline:
        if (waited) virtual_us_ = std::max(virtual_us_, until_us);
        break;
      case Steer::resumed: break;
    }
  }
}

}  // namespace platform::journal
