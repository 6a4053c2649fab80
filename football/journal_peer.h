// The other player of a game over a link in the journal of the round: the
// game's Peer as a recording sees it (the real link behind it, and what it
// brings written as the link events of the journal) and as a replay gives
// it (the journal's link events, no link at all). Both show the game only
// what a wait of the game has taken from the link, so that the replay gives
// each message in the same wait as the round did (RecordingHost and
// ReplayHost, platform/journal/journal_hosts.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/text_console.h"
#include "football/peer.h"
#include "platform/journal/journal.h"
#include "platform/journal/journal_hosts.h"

namespace football {

// What the game has been given of the link so far.
class LinkView : public Peer {
 public:
  std::optional<Message> receive() override;
  bool wait(int64_t) override { return !inbox_.empty(); }
  LinkStatus status() override { return status_; }
  bool catching_up() override;
  std::optional<Message> given_back() override;
  // A status has come: the link was there when the game began.
  bool started() const { return started_; }
  // Called when the game has been given something: the console's wake, so
  // that its wait for input ends there, as the link's own wake would end it.
  void on_given(std::function<void()> given) { given_ = std::move(given); }

 protected:
  // False for a message that does not decode (then nothing changes).
  bool take(const platform::journal::LinkEvent& event);

 private:
  std::deque<Message> inbox_, given_back_;
  LinkStatus status_;
  bool catching_ = false, started_ = false;
  std::function<void()> given_;
};

// The real link behind the view, each thing it brings written to the
// journal at the wait that takes it.
class RecordingPeer : public LinkView, public platform::journal::LinkArrivals {
 public:
  explicit RecordingPeer(Peer& link) : link_(link) {}
  void send(const Message& message) override { link_.send(message); }
  bool arrived() override;
  std::vector<platform::journal::LinkEvent> take_arrived() override;

 private:
  Peer& link_;
  std::vector<platform::journal::LinkEvent> arrived_;
  std::optional<LinkStatus> seen_status_;
  bool seen_catching_ = false;
};

// The journal's link events, given as they come; what the game sends goes
// nowhere.
class ReplayPeer : public LinkView, public platform::journal::LinkFeed {
 public:
  void send(const Message&) override {}
  void arrive(const platform::journal::LinkEvent& event) override { take(event); }
};

// Until the first of what the link brought is taken by a wait (at once,
// when the other player is there), in waits of slice_us; false on Escape.
// From then on what the link brings ends the console's wait for input.
bool wait_for_link(console::TextConsole& console, LinkView& link, int64_t slice_us);

// Why a journal's link events cannot be replayed ("line 12: a message of the
// link that no game sends"); empty when they can.
std::string link_events_error(const std::vector<platform::journal::LinkEvent>& events);

}  // namespace football
