// The other player of a game on two screens, as this side's game sees it:
// the messages that cross between the two games, the link's status, and an
// in-memory pair of ends for tests.
//
// Each side sends only what its own player did: the keys of each entry's
// answer with their times, and the time of day at the entry's last key, from
// which both games seed their random source. The game is deterministic, so both sides
// hold the same state; a hash of it after every play is exchanged, so that
// two games that differ are found at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "football/rules.h"
#include "platform/pc_key.h"

namespace football {

// The messages' version: a game told another ends the game with a message.
constexpr uint16_t kLinkVersion = 1;
// More keys than an entry is sent with (the characters of its answer and
// Enter): an entry with more is not from a game.
constexpr size_t kMostEntryKeys = 64;

// A key of an entry, as pressed, on the sender's steady clock.
struct KeyStroke {
  platform::PcKey key{};
  int64_t time_us = 0;
  bool operator==(const KeyStroke&) const = default;
};

// What an entry answered.
enum class EntryKind : uint8_t { name, level, kickoff, play, defense };

struct Message {
  enum class Kind : uint8_t {
    setup,  // from the hosting side, first: the version, the seed, the options
    entry,  // one entry of the sender's player
    check,  // the sender's state after a play or a coin toss
    bye,    // the sender's player ended the game
  };
  Kind kind = Kind::bye;
  // setup
  uint16_t version = kLinkVersion;
  uint16_t seed = 0;   // the seed both random sources start the game from
  bool quick = false;  // the game's pauses skipped on both screens
  // entry
  EntryKind entry = EntryKind::name;
  std::vector<KeyStroke> keys;
  uint8_t seconds = 0;  // of the sender's time of day at the entry's last key
  // entry and check: the play an entry is for, or a check was made after
  // (kickoffs, free kicks and plays from scrimmage counted from 1; 0 before
  // the game). A check after a coin toss carries the plays before it.
  int play = 0;
  // check
  uint64_t state_hash = 0;
  uint32_t random_state = 0;
  bool operator==(const Message&) const = default;

  static Message of_setup(uint16_t seed, bool quick);
  static Message of_entry(EntryKind entry, std::vector<KeyStroke> keys, uint8_t seconds, int play);
  static Message of_check(int play, uint64_t state_hash, uint32_t random_state);
  static Message of_bye();
};

struct LinkStatus {
  enum class State : uint8_t {
    connected,
    waiting,  // for the other player: not yet there, or the link dropped
    ended,    // for good; `reason` says why
  };
  State state = State::waiting;
  std::string reason;
  bool operator==(const LinkStatus&) const = default;
};

// One end of the link. Messages arrive in the order they were sent, each
// once; one sent while the link is down is kept and goes when it is back.
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void send(const Message& message) = 0;
  // The next message that has arrived, or nothing; never waits.
  virtual std::optional<Message> receive() = 0;
  // Waits up to timeout_us for a message or a change of status (for a
  // caller with nothing else to wait on); true when one came.
  virtual bool wait(int64_t timeout_us) = 0;
  virtual LinkStatus status() = 0;
  // A new process of a player coming back to a game plays its part again
  // from what the other side gives back: while catching up, the game takes
  // its own player's messages from given_back() (nothing until the next
  // has arrived) rather than from the keyboard, and sends none of them.
  virtual bool catching_up() { return false; }
  virtual std::optional<Message> given_back() { return std::nullopt; }
};

// A message as bytes, for a link that carries bytes: a kind byte, then its
// fields in a fixed order, numbers low byte first. Reading takes exactly
// what writing makes: anything else (cut short, too long, a kind or a field
// out of range, more keys than an entry takes) is nothing.
std::string encode(const Message& message);
std::optional<Message> decode(std::string_view bytes);

// A hash of everything in the state, in a fixed order and byte order (FNV-1a,
// 64 bits): the same on every machine for the same game.
uint64_t state_hash(const GameState& state);

// Two ends joined in memory, for tests. Messages are delivered as they are
// sent, or, held, only when the test says; the link drops, comes back and
// ends on command.
class LoopbackPeers {
 public:
  LoopbackPeers();
  ~LoopbackPeers();
  LoopbackPeers(const LoopbackPeers&) = delete;
  LoopbackPeers& operator=(const LoopbackPeers&) = delete;

  Peer& end(int side);  // 0 or 1
  // Held: what is sent stays in transit until deliver().
  void hold(bool held);
  void deliver();
  // Both ends wait for the other player; what is sent meanwhile stays in
  // transit until reconnect().
  void drop();
  void reconnect();
  void close(const std::string& reason);
  // Every message each side has sent so far, in order.
  std::vector<Message> sent_by(int side);
  // Messages in transit to a side (sent, not yet arrived).
  size_t in_transit(int to);

 private:
  class End;
  void move_all();  // with mutex_ held
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, down_ = false;
  LinkStatus status_{LinkStatus::State::connected, {}};
  std::deque<Message> transit_[2], arrived_[2];
  std::vector<Message> log_[2];
  std::vector<std::unique_ptr<End>> ends_;
};

}  // namespace football
