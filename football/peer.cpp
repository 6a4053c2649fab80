#include "football/peer.h"

#include <chrono>

#include "console/poison.h"

namespace football {

Message Message::of_setup(uint16_t seed, bool quick) {
  Message m;
  m.kind = Kind::setup;
  m.seed = seed;
  m.quick = quick;
  return m;
}

Message Message::of_entry(EntryKind entry, std::vector<KeyStroke> keys, uint8_t seconds, int play) {
  Message m;
  m.kind = Kind::entry;
  m.entry = entry;
  m.keys = std::move(keys);
  m.seconds = seconds;
  m.play = play;
  return m;
}

Message Message::of_check(int play, uint64_t state_hash, uint32_t random_state) {
  Message m;
  m.kind = Kind::check;
  m.play = play;
  m.state_hash = state_hash;
  m.random_state = random_state;
  return m;
}

Message Message::of_bye() { return Message{}; }

namespace {

class Fnv {
 public:
  void byte(uint8_t b) {
    hash_ ^= b;
    hash_ *= 0x100000001b3ULL;
  }
  // Every number as 8 bytes, low byte first, whatever its type here.
  void number(int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    for (int k = 0; k < 8; ++k) byte(static_cast<uint8_t>(u >> (8 * k)));
  }
  void text(const std::string& s) {
    number(static_cast<int64_t>(s.size()));
    for (char c : s) byte(static_cast<uint8_t>(c));
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

void add_stats(Fnv& h, const TeamStats& s) {
  for (int v : {s.plays, s.first_downs, s.rushes, s.rushing_yards, s.passes, s.completions, s.passing_yards,
                s.sacks, s.interceptions_thrown, s.fumbles_lost, s.punts, s.punt_yards, s.field_goals,
                s.field_goal_tries, s.touchdowns, s.safeties, s.penalties, s.penalty_yards, s.possession_s}) {
    h.number(v);
  }
}

}  // namespace

uint64_t state_hash(const GameState& state) {
  Fnv h;
  for (const Team& t : state.teams) {
    h.text(t.name);
    h.number(t.score);
    h.number(static_cast<int>(t.level));
    h.number(t.computer);
    add_stats(h, t.stats);
    for (int8_t call : t.last_calls) h.number(call);
  }
  for (int v : {state.offense, state.kicker, state.ball_on, state.down, state.to_go, state.quarter, state.clock_s,
                static_cast<int>(state.phase), static_cast<int>(state.after_quarter), state.opening_receiver,
                static_cast<int>(state.sudden_death)}) {
    h.number(v);
  }
  return h.value();
}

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

Peer& LoopbackPeers::end(int side) { return *ends_.at(static_cast<size_t>(side)); }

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
  held_ = false;
  move_all();
  held_ = held;
}

void LoopbackPeers::drop() {
  const std::lock_guard lock(mutex_);
  down_ = true;
  if (status_.state == LinkStatus::State::connected) status_ = {LinkStatus::State::waiting, {}};
  changed_.notify_all();
}

void LoopbackPeers::reconnect() {
  const std::lock_guard lock(mutex_);
  down_ = false;
  if (status_.state == LinkStatus::State::waiting) status_ = {LinkStatus::State::connected, {}};
  move_all();
  changed_.notify_all();
}

void LoopbackPeers::close(const std::string& reason) {
  const std::lock_guard lock(mutex_);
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
