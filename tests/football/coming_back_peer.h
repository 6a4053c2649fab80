// The other side of a game to a new process of the guest coming back to it,
// for the tests: what the guest's old process sent given back, and all of
// the other side's messages sent again, on a link that stays up.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "football/peer.h"

namespace football_play {

using football::LinkStatus;
using football::Message;
using football::Peer;

// A new process of the guest coming back to a game: the other side gives
// back what the guest's old process sent, and sends again all of its own.
class ComingBack : public Peer {
 public:
  ComingBack(std::vector<Message> given, std::vector<Message> theirs)
      : given_(given.begin(), given.end()), inbox_(theirs.begin(), theirs.end()) {}
  void send(const Message& m) override {
    const std::lock_guard lock(mutex_);
    sent_.push_back(m);
  }
  std::optional<Message> receive() override { return take(inbox_); }
  bool wait(int64_t) override {
    const std::lock_guard lock(mutex_);
    return !inbox_.empty();
  }
  LinkStatus status() override { return {LinkStatus::State::connected, {}}; }
  bool catching_up() override {
    const std::lock_guard lock(mutex_);
    return !given_.empty();
  }
  std::optional<Message> given_back() override { return take(given_); }
  std::vector<Message> sent() {
    const std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  std::optional<Message> take(std::deque<Message>& from) {
    const std::lock_guard lock(mutex_);
    if (from.empty()) return std::nullopt;
    Message m = from.front();
    from.pop_front();
    return m;
  }
  std::mutex mutex_;
  std::deque<Message> given_, inbox_;
  std::vector<Message> sent_;
};

}  // namespace football_play
