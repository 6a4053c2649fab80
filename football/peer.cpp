/*
 * Turns the messages two linked games exchange into bytes and back, and boils a game's state down
 * to one number the two sides can compare. The factories fill in just the fields their kind uses,
 * encode writes the kind byte and those same fields, and decode reads them in the same order and
 * refuses input that does not fit exactly. Any change to the field order on one side must
 * therefore be made on the other. state_hash walks the state in a fixed order, so two equal states
 * give equal hashes.
 */
#include "football/peer.h"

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

// A default Message already has kind bye, and encode writes that kind as its single byte.
Message Message::of_bye() { return Message{}; }

namespace {

class Writer {
 public:
  // Writes sizeof(T) bytes, so the caller's type sets the width on the wire: a uint16_t 0x1234
  // goes out as 34 12. That is why encode casts enums, bool and int to fixed-width types first.
  template <typename T>
  void number(T v) {
    const auto u = static_cast<uint64_t>(v);
    for (size_t k = 0; k < sizeof(T); ++k) bytes.push_back(static_cast<char>(u >> (8 * k)));
  }
  std::string bytes;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // False once anything was read past the end.
  template <typename T>
  bool number(T& v) {
    // next_ never passes the size, so the subtraction cannot wrap. A failure sticks: later reads
    // fail too, and at_end() stays false.
    if (failed_ || bytes_.size() - next_ < sizeof(T)) {
      failed_ = true;
      return false;
    }
    uint64_t u = 0;
    for (size_t k = 0; k < sizeof(T); ++k) u |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[next_++])) << (8 * k);
    v = static_cast<T>(u);
    return true;
  }
  bool at_end() const { return !failed_ && next_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t next_ = 0;
  bool failed_ = false;
};

// Upper bounds for decode's range checks; they must name the last enumerator if either enum grows.
constexpr uint8_t kLastKind = static_cast<uint8_t>(Message::Kind::bye);
constexpr uint8_t kLastEntry = static_cast<uint8_t>(EntryKind::defense);

}  // namespace

std::string encode(const Message& m) {
  Writer w;
  w.number(static_cast<uint8_t>(m.kind));
  switch (m.kind) {
    case Message::Kind::setup:
      w.number(m.version);
      w.number(m.seed);
      w.number(static_cast<uint8_t>(m.quick));
      break;
    case Message::Kind::entry:
      w.number(static_cast<uint8_t>(m.entry));
      w.number(static_cast<int32_t>(m.play));
      w.number(m.seconds);
      w.number(static_cast<uint16_t>(m.keys.size()));
      for (const KeyStroke& k : m.keys) {
        w.number(k.key.ch);
        w.number(k.key.scan);
        w.number(k.time_us);
      }
      break;
    case Message::Kind::check:
      w.number(static_cast<int32_t>(m.play));
      w.number(m.state_hash);
      w.number(m.random_state);
      break;
    case Message::Kind::bye: break;
  }
  return w.bytes;
}

std::optional<Message> decode(std::string_view bytes) {
  Reader r(bytes);
  Message m;
  uint8_t kind = 0;
  if (!r.number(kind) || kind > kLastKind) return std::nullopt;
  m.kind = static_cast<Message::Kind>(kind);
  int32_t play = 0;
  switch (m.kind) {
    case Message::Kind::setup: {
      uint8_t quick = 0;
      // The version is read but not compared here, so a setup from another version still decodes
      // and the caller can tell.
      if (!r.number(m.version) || !r.number(m.seed) || !r.number(quick) || quick > 1) return std::nullopt;
      m.quick = quick != 0;
      break;
    }
    case Message::Kind::entry: {
      uint8_t entry = 0;
      uint16_t count = 0;
      if (!r.number(entry) || entry > kLastEntry || !r.number(play) || !r.number(m.seconds) || !r.number(count) ||
          count > kMostEntryKeys) {
        return std::nullopt;
      }
      m.entry = static_cast<EntryKind>(entry);
      for (uint16_t k = 0; k < count; ++k) {
        KeyStroke key;
        if (!r.number(key.key.ch) || !r.number(key.key.scan) || !r.number(key.time_us)) return std::nullopt;
        m.keys.push_back(key);
      }
      break;
    }
    case Message::Kind::check:
      if (!r.number(play) || !r.number(m.state_hash) || !r.number(m.random_state)) return std::nullopt;
      break;
    case Message::Kind::bye: break;
  }
  // Leftover bytes make the whole message invalid, as does a negative play. Setup and bye carry no
  // play, so theirs stays 0.
  if (play < 0 || !r.at_end()) return std::nullopt;
  m.play = play;
  return m;
}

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
    // The length goes in first so that neighbouring texts cannot run together: "AB" then "C"
    // hashes differently from "A" then "BC".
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

// Both games must feed the same fields in the same order, so adding, dropping or moving one here
// changes the hash of every state.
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

}  // namespace football
