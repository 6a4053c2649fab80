// Two machines of one game, linked by plain TCP with no server between them.
// One side listens (the host) and the other connects; each sends numbered
// messages the other acknowledges, and keeps them, so that after a dropped
// link the two sides' hellos say where each stands and the rest is sent
// again: nothing is lost or doubled. The host keeps listening for the same
// game while the other player is away, and gives a new process of that
// player (connecting with the game's token) the whole history back.
//
// The link runs in a thread of its own, which only queues what arrives and
// calls on_event (where a program wakes its host); the payloads are opaque
// here. A bad or hostile peer ends the connection with a reason and never
// anything more: no exception leaves the thread, and what it keeps is bounded
// by the Limits.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {

// The port a host listens on when none is given.
inline constexpr uint16_t kDefaultPort = 47811;

struct Limits {
  size_t max_message_bytes = 4096;      // one payload
  int max_frames_per_second = 200;      // what the other side may send, on average,
  size_t max_bytes_per_second = 65536;  // with a burst of twice as much
  size_t max_history_messages = 200000; // each side's messages in one game
  size_t max_history_bytes = 16 << 20;
  std::chrono::milliseconds keepalive{1000};  // something is sent at least this often
  std::chrono::milliseconds silence{4000};    // nothing heard this long: the link is dropped
  std::chrono::milliseconds retry{1000};      // the connecting side tries again after this
  std::chrono::milliseconds hello_wait{5000}; // a new connection's hello must come within this
};

struct Options {
  std::string program;  // both sides must run the same ("football")
  Limits limits;
  // Called from the connection's thread after each event is queued (never
  // for keepalives or acknowledgements); must not block nor call end()
  // (a program calls its host's wake(), and takes the events with
  // next_event(now) when its host's wait returns).
  std::function<void()> on_event;
};

enum class Status {
  waiting_for_peer,  // not yet connected, or the link dropped and is being waited for
  connected,
  ended,             // for good; the reason says why
};

struct Event {
  enum class Kind {
    message,      // the other side's message number seq
    own_message,  // one of this side's own, given back by the host to a new process
    status,       // the status changed (reason: why it ended, or the link dropped)
    notice,       // something the player may be told, the status unchanged
                  // (a connection refused while the host waits)
  };
  Kind kind = Kind::message;
  uint64_t seq = 0;
  std::string payload;
  Status status = Status::waiting_for_peer;
  std::string reason;
};

class Connection {
 public:
  using Clock = std::chrono::steady_clock;

  // Listens on port (0: any free one) on every address, IPv4 and IPv6.
  // nullptr with a sentence in error when it cannot.
  static std::unique_ptr<Connection> listen(Options options, uint16_t port, std::string& error);
  // Connects to "HOST", "HOST:PORT", "[IPv6]:PORT" or a bare IPv6 address;
  // the name is resolved now. token: the game's, to come back to it (empty
  // for a first join).
  static std::unique_ptr<Connection> connect(Options options, const std::string& where,
                                             const std::string& token, std::string& error);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // What the other player types to reach a host: each of the machine's
  // addresses but loopback, with the port ("192.168.1.20:47811",
  // "[2001:db8::5]:47811"). Empty for a connecting side.
  std::vector<std::string> addresses() const;
  uint16_t port() const;

  // Queues a message for the other side (from any thread). False when it is
  // larger than the limit, the game's history is full, or the connection ended.
  bool send(std::string payload);

  // The next event, waiting until deadline (nullopt: no limit); nullopt when
  // the deadline came first.
  std::optional<Event> next_event(std::optional<Clock::time_point> deadline);

  // How many of this side's messages the other side has said it holds.
  uint64_t acknowledged() const;
  // How many of this side's own messages the host gives back to this new
  // process (own_message events), known from the first connected status on.
  uint64_t given_back() const;

  Status status() const;
  std::string reason() const;  // why it ended, once it has
  // The game's token: chosen by the host; a connecting side has it once connected.
  std::string token() const;

  // Says goodbye to the other side (a bye with these words, sent within a
  // second if the link is up) and ends the connection; returns once the
  // thread has. Without it, the destructor only closes the link, which the
  // other side takes for a drop (and waits for this player to come back).
  void end(const std::string& words);

  struct Impl;

 private:
  explicit Connection(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// "HOST[:PORT]" split, the default port where none is given; false with a
// sentence in error for a port that is not 1-65535 or an empty host.
bool split_host_port(const std::string& where, std::string& host, uint16_t& port, std::string& error);

}  // namespace platform::net
