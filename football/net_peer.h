// The other player of a game on two screens over a real link: football's
// Peer on the platform's TCP connection. The connection's thread only queues
// what arrives and calls `wake` (the program wakes its host's wait with it);
// the game takes the messages on its own thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "football/peer.h"
#include "platform/net/connection.h"

namespace football {

class NetPeer : public Peer {
 public:
  // nullptr with a sentence in error when the port cannot be listened on,
  // or the host's name cannot be resolved.
  static std::unique_ptr<NetPeer> host(uint16_t port, std::function<void()> wake, std::string& error);
  // token: the game's, to come back to it; empty for a first join.
  static std::unique_ptr<NetPeer> join(const std::string& where, const std::string& token,
                                       std::function<void()> wake, std::string& error);

  void send(const Message& message) override;
  std::optional<Message> receive() override;
  bool wait(int64_t timeout_us) override;
  LinkStatus status() override;
  bool catching_up() override;
  std::optional<Message> given_back() override;
  // The game's token (a joining side has it once connected).
  std::string token() const { return connection_->token(); }

  // What the other player types to reach this host ("10.1.2.3:47811").
  std::vector<std::string> addresses() const { return connection_->addresses(); }
  uint16_t port() const { return connection_->port(); }
  // A notice for the player since the last call (a connection refused while
  // the host waits), empty when none.
  std::string take_notice();
  // Says goodbye on the link (when it is still up) and ends it.
  void end(const std::string& words);

 private:
  explicit NetPeer(std::unique_ptr<platform::net::Connection> connection) : connection_(std::move(connection)) {}
  static platform::net::Options options(std::function<void()> wake);
  // Takes one event, waiting until the deadline; false when none came.
  bool take(std::optional<platform::net::Connection::Clock::time_point> deadline);
  void broken(const std::string& reason);

  std::unique_ptr<platform::net::Connection> connection_;
  std::deque<Message> inbox_, given_back_;
  uint64_t replayed_ = 0;  // of this side's given-back messages, taken by the game
  LinkStatus status_;
  std::string notice_;
};

}  // namespace football
