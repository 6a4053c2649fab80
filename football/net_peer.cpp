/*
 * Adapts a network connection to the Peer the game plays against. All events come in through
 * take(), which sorts them into the inbox, the queue of this side's own messages given back, the
 * status and the notice. The public calls first drain what is waiting, then answer from those
 * members. Once the status is ended, by either side or by an unreadable message, no further events
 * are read and nothing more is sent.
 */
#include "football/net_peer.h"

#include <chrono>
#include <utility>

#include "console/poison.h"

namespace football {

using platform::net::Connection;
using platform::net::Event;
using platform::net::Status;

platform::net::Options NetPeer::options(std::function<void()> wake) {
  platform::net::Options o;
  o.program = "football";
  o.on_event = std::move(wake);
  return o;
}

std::unique_ptr<NetPeer> NetPeer::host(uint16_t port, std::function<void()> wake, std::string& error) {
  std::unique_ptr<Connection> c = Connection::listen(options(std::move(wake)), port, error);
  if (!c) return nullptr;
  return std::unique_ptr<NetPeer>(new NetPeer(std::move(c)));
}

std::unique_ptr<NetPeer> NetPeer::join(const std::string& where, const std::string& token,
                                       std::function<void()> wake, std::string& error) {
  std::unique_ptr<Connection> c = Connection::connect(options(std::move(wake)), where, token, error);
  if (!c) return nullptr;
  return std::unique_ptr<NetPeer>(new NetPeer(std::move(c)));
}

void NetPeer::broken(const std::string& reason) {
  if (status_.state == LinkStatus::State::ended) return;
  // Set before the connection is ended, so that this side keeps its own reason and take() reads
  // nothing further.
  status_ = {LinkStatus::State::ended, reason};
  // Said to the other side as its reason, from where it stands.
  connection_->end("the other player's game could not read what this game sent");
}

// Handles at most one event and returns true if there was one, whatever its kind, even a message
// that broke the link. The draining loops rely on this: they stop when nothing is left by the
// deadline or the link has ended.
bool NetPeer::take(std::optional<Connection::Clock::time_point> deadline) {
  if (status_.state == LinkStatus::State::ended) return false;
  std::optional<Event> e = connection_->next_event(deadline);
  if (!e) return false;
  switch (e->kind) {
    case Event::Kind::message:
      if (std::optional<Message> m = decode(e->payload)) {
        inbox_.push_back(std::move(*m));
      } else {
        broken("the other side sent a message no game sends");
      }
      break;
    case Event::Kind::own_message:
      if (std::optional<Message> m = decode(e->payload)) {
        given_back_.push_back(std::move(*m));
      } else {
        broken("the other side gave back a message no game sends");
      }
      break;
    case Event::Kind::status:
      switch (e->status) {
        case Status::waiting_for_peer: status_ = {LinkStatus::State::waiting, {}}; break;
        case Status::connected: status_ = {LinkStatus::State::connected, {}}; break;
        case Status::ended: status_ = {LinkStatus::State::ended, e->reason}; break;
      }
      break;
    case Event::Kind::notice: notice_ = e->reason; break;
  }
  return true;
}

void NetPeer::send(const Message& message) {
  if (status_.state != LinkStatus::State::ended) connection_->send(encode(message));
}

std::optional<Message> NetPeer::receive() {
  // What came before a change of status is taken before it.
  while (inbox_.empty() && take(Connection::Clock::now())) {
  }
  if (inbox_.empty()) return std::nullopt;
  Message m = std::move(inbox_.front());
  inbox_.pop_front();
  return m;
}

bool NetPeer::wait(int64_t timeout_us) {
  if (!inbox_.empty()) return true;
  // True means that some event came, not that a message did: a change of status or a notice ends
  // the wait too, so receive() may still give nothing.
  return take(Connection::Clock::now() + std::chrono::microseconds(timeout_us));
}

LinkStatus NetPeer::status() {
  // Messages that came before the change stay in the inbox, in order.
  while (take(Connection::Clock::now())) {
  }
  return status_;
}

bool NetPeer::catching_up() {
  // Called for its effect of draining the events, so that an end which has already come is seen
  // below.
  status();
  return status_.state != LinkStatus::State::ended && replayed_ < connection_->given_back();
}

std::optional<Message> NetPeer::given_back() {
  while (given_back_.empty() && take(Connection::Clock::now())) {
  }
  if (given_back_.empty()) return std::nullopt;
  Message m = std::move(given_back_.front());
  given_back_.pop_front();
  // Counted when the game takes the message, not when it comes in, so catching_up() stays true
  // while one is still queued. With 3 given back by the connection and 2 taken, 2 < 3 and the game
  // is still catching up.
  ++replayed_;
  return m;
}

std::string NetPeer::take_notice() {
  status();
  // Handing a notice out clears it, so it is shown once. Only the latest is kept: one that comes
  // before the last was taken replaces it.
  return std::exchange(notice_, {});
}

void NetPeer::end(const std::string& words) {
  // The first end wins: a later call changes neither the reason kept here nor what the connection
  // was told.
  if (status_.state == LinkStatus::State::ended) return;
  status_ = {LinkStatus::State::ended, words};
  connection_->end(words);
}

}  // namespace football
