// The two ends of a link in memory, for tests: a file of its own, so that a
// program that never makes one links none of it.
#include <chrono>

#include "football/peer.h"

#include "console/poison.h"

namespace football {

// One end of the pair. It keeps no messages itself: queues, log and status belong to the pair and
// are touched under its one mutex, so the pair must outlive its ends. What side 0 sends goes to
// transit_[1], and from there to arrived_[1] once the link lets it through.
class LoopbackPeers::End : public Peer {
 public:
  End(LoopbackPeers& pair, int side) : pair_(pair), side_(side) {}
  void send(const Message& message) override {
    const std::lock_guard lock(pair_.mutex_);
    if (pair_.status_.state == LinkStatus::State::ended) return;
    pair_.log_[side_].push_back(message);
    pair_.transit_[1 - side_].push_back(message);
    pair_.move_all();
  }
  std::optional<Message> receive() override {
    const std::lock_guard lock(pair_.mutex_);
    auto& inbox = pair_.arrived_[side_];
    if (inbox.empty()) return std::nullopt;
    Message m = std::move(inbox.front());
    inbox.pop_front();
    return m;
  }
  bool wait(int64_t timeout_us) override {
    std::unique_lock lock(pair_.mutex_);
    // The status is compared with the one at the start of this call, so a change made earlier does
    // not end the wait; a message already in the inbox ends it at once.
    const LinkStatus before = pair_.status_;
    return pair_.changed_.wait_for(lock, std::chrono::microseconds(timeout_us), [&] {
      return !pair_.arrived_[side_].empty() || pair_.status_ != before;
    });
  }
  LinkStatus status() override {
    const std::lock_guard lock(pair_.mutex_);
    return pair_.status_;
  }

 private:
  LoopbackPeers& pair_;
  int side_;
};

LoopbackPeers::LoopbackPeers() {
  ends_.push_back(std::make_unique<End>(*this, 0));
  ends_.push_back(std::make_unique<End>(*this, 1));
}

LoopbackPeers::~LoopbackPeers() = default;

// A side other than 0 or 1 throws from at().
Peer& LoopbackPeers::end(int side) { return *ends_.at(static_cast<size_t>(side)); }

// Callers must already hold mutex_, since this does not lock. While the link is held or down,
// messages stay in transit in the order they were sent.
void LoopbackPeers::move_all() {
  if (held_ || down_) return;
  for (int to = 0; to < 2; ++to) {
    while (!transit_[to].empty()) {
      arrived_[to].push_back(std::move(transit_[to].front()));
      transit_[to].pop_front();
    }
  }
  changed_.notify_all();
}

void LoopbackPeers::hold(bool held) {
  const std::lock_guard lock(mutex_);
  held_ = held;
  move_all();
}

void LoopbackPeers::deliver() {
  const std::lock_guard lock(mutex_);
  const bool held = held_;
  // Lifts the hold for a single pass: what is in transit now arrives, and later sends wait again
  // if the link was held. A link that is down still moves nothing.
  held_ = false;
  move_all();
  held_ = held;
}

void LoopbackPeers::drop() {
  const std::lock_guard lock(mutex_);
  down_ = true;
  // An ended link stays ended; dropping or reconnecting it does not bring it back.
  if (status_.state == LinkStatus::State::connected) status_ = {LinkStatus::State::waiting, {}};
  changed_.notify_all();
}

void LoopbackPeers::reconnect() {
  const std::lock_guard lock(mutex_);
  down_ = false;
  if (status_.state == LinkStatus::State::waiting) status_ = {LinkStatus::State::connected, {}};
  move_all();
  // move_all() returns without notifying while the link is held, so the change of status has to
  // wake the waiting ends here.
  changed_.notify_all();
}

void LoopbackPeers::close(const std::string& reason) {
  const std::lock_guard lock(mutex_);
  // Messages that have already arrived can still be received after this; new sends are discarded
  // without entering the log.
  status_ = {LinkStatus::State::ended, reason};
  changed_.notify_all();
}

std::vector<Message> LoopbackPeers::sent_by(int side) {
  const std::lock_guard lock(mutex_);
  return log_[side];
}

size_t LoopbackPeers::in_transit(int to) {
  const std::lock_guard lock(mutex_);
  return transit_[to].size();
}

}  // namespace football
