/*
 * Carries a two-player session's messages over TCP on a background thread, with one side listening
 * and the other connecting. Callers put payloads in with send() and take events out with
 * next_event(), while the thread runs Impl::loop(), which polls the sockets, splits what arrives
 * into frames and writes what is queued. Both sides keep every numbered message of the game. After
 * a lost link, the hellos therefore compare counts, and just the missing messages are sent again
 * or given back to a restarted player. The fields used by callers and thread alike are guarded by
 * Impl's mutex, and the rest belongs to the thread once it has started.
 */
#include "platform/net/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/net/wire.h"
#include "platform/no_signals_in_new_threads.h"
#include "platform/printable.h"

namespace platform::net {

namespace {

using Clock = Connection::Clock;
using std::chrono::milliseconds;

// The most one recv takes in; four times this is also the mark at which queue_own stops filling a
// link's output.
constexpr size_t kReadChunkBytes = 16384;
// Connections still to say hello; a further one is closed as soon as it is accepted.
constexpr size_t kMaxPendingConnections = 4;
// The longest that closing a session waits for its bye to go out to a slow or dead link.
constexpr milliseconds kByeFlush{1000};

std::string errno_text(int e) { return std::strerror(e); }

// So much may be taken per second on average, twice that at once.
struct Bucket {
  // With a rate of 100 the bucket starts at 200; taking 150 at once leaves 50, and half a second
  // later it holds 100 again. However long it rests, it does not rise above 200.
  double rate = 0, level = 0;
  Clock::time_point last{};
  void start(double per_second, Clock::time_point now) {
    rate = per_second;
    level = 2 * per_second;
    last = now;
  }
  // Refills for the time since the last call, then takes n or refuses. A refusal takes nothing
  // from the level but still moves the clock on.
  bool take(double n, Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - last).count();
    level = std::min(2 * rate, level + seconds * rate);
    last = now;
    if (level < n) return false;
    level -= n;
    return true;
  }
};

// One TCP connection and its state. It is replaced at each reconnect, so what must outlive a link
// (the messages and their counts) is kept in Impl instead.
struct Link {
  int fd = -1;
  FrameReader reader;
  std::string out;
  bool connecting = false;  // a connect under way (the connecting side)
  bool hello_in = false;    // the other side's hello has come
  Clock::time_point opened, heard, written;
  Bucket frames, bytes;
  // Numbers up to this one may arrive in a burst after a reconnect, so take_frames leaves them out
  // of the rate limits.
  uint64_t backlog_until = 0;  // messages up to this number were there before the hello
  uint64_t acked = 0;          // the last count acknowledged to the other side
  explicit Link(size_t max_payload) : reader(max_payload) {}
};

// Setting fd to -1 makes a second call do nothing, and marks a pending link as closed for the loop
// that removes it.
void close_link(Link& link) {
  if (link.fd >= 0) ::close(link.fd);
  link.fd = -1;
}

// Without TCP_NODELAY a small frame could be held back by the kernel until earlier data is
// acknowledged.
void set_socket_options(int fd) {
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// An IPv6 address goes in brackets so that its own colons stay apart from the port's, the form
// split_host_port reads back.
std::string address_text(const sockaddr* sa, uint16_t port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (sa->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(port);
  }
  inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
  return "[" + std::string(text) + "]:" + std::to_string(port);
}

// Addresses the other player could type, IPv4 ones first. Loopback and interfaces that are down
// are left out, as another machine cannot reach this one by them.
std::vector<std::string> machine_addresses(uint16_t port) {
  std::vector<std::string> v4, v6;
  ifaddrs* list = nullptr;
  // A failure gives an empty list; listen() carries on without it, as the addresses are just for
  // showing.
  if (getifaddrs(&list) != 0) return {};
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    if (a->ifa_addr->sa_family == AF_INET) {
      v4.push_back(address_text(a->ifa_addr, port));
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      // A link-local address needs the interface's name too, which the other machine's differs.
      if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) continue;
      v6.push_back(address_text(a->ifa_addr, port));
    }
  }
  freeifaddrs(list);
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

// Sixteen bytes written as 32 hex digits. getrandom may return fewer bytes than asked or be
// interrupted, so the loop goes on from where it got to.
std::string new_token() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
    else if (errno != EINTR) break;
  }
  // Without the random source, the clock still tells two games apart.
  if (got < sizeof bytes) {
    const auto t = Clock::now().time_since_epoch().count();
    std::memcpy(bytes, &t, std::min(sizeof t, sizeof bytes));
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += hex[b >> 4];
    token += hex[b & 15];
  }
  return token;
}

}  // namespace

// Splits "[::1]:7000" into "::1" and 7000, and "box:7000" into "box" and 7000. A text with two or
// more colons and no bracket is taken whole as an IPv6 address, so its last group is not mistaken
// for a port. With no port given, the default one stays.
bool split_host_port(const std::string& where, std::string& host, uint16_t& port, std::string& error) {
  port = kDefaultPort;
  std::string port_text;
  if (!where.empty() && where[0] == '[') {
    const size_t close = where.find(']');
    if (close == std::string::npos) {
      error = "\"" + printable_name(where) + "\" lacks the ] after its IPv6 address";
      return false;
    }
    host = where.substr(1, close - 1);
    if (close + 1 < where.size()) {
      if (where[close + 1] != ':') {
        error = "\"" + printable_name(where) + "\" has something after its ] that is not :PORT";
        return false;
      }
      port_text = where.substr(close + 2);
      // A colon with nothing after it becomes "-", which fails the digit check below; left empty,
      // it would pass for no port at all.
      if (port_text.empty()) port_text = "-";
    }
  } else if (std::count(where.begin(), where.end(), ':') == 1) {
    const size_t colon = where.find(':');
    host = where.substr(0, colon);
    port_text = where.substr(colon + 1);
    if (port_text.empty()) port_text = "-";
  } else {
    host = where;  // a name, an IPv4 address, or an IPv6 address without a port
  }
  if (host.empty()) {
    error = "\"" + printable_name(where) + "\" names no machine";
    return false;
  }
  if (!port_text.empty()) {
    unsigned long value = 0;
    // Five digits are enough for 65535, and a longer text is refused whatever the loop's value
    // comes to.
    bool digits = port_text.size() <= 5;
    for (char c : port_text) {
      if (c < '0' || c > '9') digits = false;
      else value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (!digits || value < 1 || value > 65535) {
      error = "the port in \"" + printable_name(where) + "\" is not a number from 1 to 65535";
      return false;
    }
    port = static_cast<uint16_t>(value);
  }
  return true;
}

// The state behind a Connection and the thread's whole work. The mutex is not recursive, and
// push(), set_status() and notice() take it themselves, so a method holding it must unlock before
// calling them or anything that ends in them, such as end_now() and refuse().
struct Connection::Impl {
  Options options;
  bool hosting = false;
  uint16_t port = 0;
  std::vector<std::string> addresses;
  std::vector<int> listeners;
  std::string where;                          // the host, as the player wrote it
  std::vector<sockaddr_storage> targets;      // its addresses
  std::vector<socklen_t> target_lengths;
  size_t next_target = 0;
  int wake_pipe[2] = {-1, -1};
  std::thread thread;

  // Shared with the callers.
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<Event> events;
  Status status = Status::waiting_for_peer;
  std::string reason, token;
  // Kept whole for the game and not trimmed on acknowledgement, since a message's number is its
  // place here.
  std::vector<std::string> own;  // this side's messages; own[i] is number i + 1
  size_t own_bytes = 0;
  uint64_t acknowledged = 0;      // of own, what the other side said it has
  std::vector<std::string> held;  // made while the host gives older ones back
  bool awaiting_echo = false;
  bool stop = false, ending = false;
  std::string bye_words;

  // The thread's own.
  std::vector<std::string> peer;  // the other side's messages
  size_t peer_bytes = 0;
  std::optional<Link> live;
  std::vector<Link> pending;
  uint64_t own_on_wire = 0;  // own messages written to the live link (or known there)
  uint64_t echo_until = 0;
  bool ever_connected = false;
  // Both start at the clock's zero, so the first connect is tried, and the listeners are watched,
  // from the first pass.
  Clock::time_point next_try{}, listen_again{};

  // Closes the listeners and the pipe; the links' sockets are closed by end_session, drop_live or
  // Connection's destructor.
  ~Impl() {
    for (int fd : listeners) ::close(fd);
    for (int fd : wake_pipe)
      if (fd >= 0) ::close(fd);
  }

  // Breaks the thread's poll so that it sees what a caller changed. The pipe does not block: when
  // it is full the write fails, but the bytes already in it wake the thread just as well.
  void wake() {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &c, 1);
  }

  // --- Events, under the lock.
  void push(Event e) {
    {
      std::lock_guard lock(mutex);
      events.push_back(std::move(e));
    }
    changed.notify_all();
    // Called with the lock released, so the callback may use methods that take it. It runs on the
    // connection's thread.
    if (options.on_event) options.on_event();
  }
  // Ended is final: a later status is dropped, and the first reason stays. Being set to connected
  // twice raises a single event.
  void set_status(Status s, const std::string& why) {
    {
      std::lock_guard lock(mutex);
      if (status == s && s != Status::waiting_for_peer) return;
      if (status == Status::ended) return;
      status = s;
      if (s == Status::ended) reason = why;
    }
    Event e;
    e.kind = Event::Kind::status;
    e.status = s;
    e.reason = why;
    push(std::move(e));
  }
  void notice(const std::string& words) {
    Event e;
    e.kind = Event::Kind::notice;
    e.reason = words;
    push(std::move(e));
  }

  // All three times start at now, so the silence and hello limits count from the link's making.
  Link new_link(int fd, Clock::time_point now) {
    Link link(options.limits.max_message_bytes);
    link.fd = fd;
    link.opened = link.heard = link.written = now;
    link.frames.start(options.limits.max_frames_per_second, now);
    link.bytes.start(static_cast<double>(options.limits.max_bytes_per_second), now);
    return link;
  }

  // Tells how many messages this side has made and how many it has received, from which the other
  // side works out what to resend. A refused connection is sent a hello without the token, so it
  // does not learn it.
  Hello our_hello(bool with_token) {
    Hello h;
    h.program = options.program;
    std::lock_guard lock(mutex);
    if (with_token) h.token = token;
    h.sent = own.size();
    h.received = peer.size();
    return h;
  }

  // --- Ends of a link.
  // The link is gone; the other player may come back (the host listens, the
  // connecting side tries again).
  void drop_live(const std::string& why, Clock::time_point now) {
    // The messages stay in own and peer; the counts in the next link's hello decide where sending
    // resumes.
    if (!live) return;
    const bool was_up = live->hello_in;
    close_link(*live);
    live.reset();
    // Only the connecting side uses this; the host waits for the player to come back.
    next_try = now + options.limits.retry;
    if (was_up) set_status(Status::waiting_for_peer, why);
  }
  // For good, with a bye to the other side where there is one to say.
  void end_session(const std::string& why, std::optional<std::string> bye) {
    // The bye goes behind whatever is still queued, and is flushed before the socket closes, as
    // the loop will not run again to write it.
    if (live && bye) {
      live->out += *bye;
      flush_for(*live, kByeFlush);
    }
    if (live) close_link(*live);
    live.reset();
    for (auto& p : pending) close_link(p);
    pending.clear();
    set_status(Status::ended, why);
  }
  // Writes what a link has to send for at most this long (a bye before closing).
  void flush_for(Link& link, milliseconds bound) {
    // Alternates writing with waiting for room, and gives up on an error, a failed wait or the end
    // of the time, even with bytes left.
    const auto until = Clock::now() + bound;
    while (!link.out.empty() && link.fd >= 0) {
      if (!write_some(link)) return;
      if (link.out.empty()) return;
      const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
      if (left <= 0) return;
      pollfd p{link.fd, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return;
    }
  }
  // True when everything went out or the socket is full for now, with the rest left in out; false
  // when the link failed.
  bool write_some(Link& link) {
    while (!link.out.empty()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would by
      // default end the whole program.
      const ssize_t n = ::send(link.fd, link.out.data(), link.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        link.out.erase(0, static_cast<size_t>(n));
        link.written = Clock::now();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      return false;
    }
    return true;
  }
  // A connection that has not said hello: told why in a bye where it helps, then closed.
  void refuse(Link& link, const std::string& words, const std::string& last_bytes) {
    // A single write is tried, without waiting, so a refused connection cannot hold up the live
    // game. The link stays in pending with fd -1, and the caller removes it.
    link.out += last_bytes;
    write_some(link);
    close_link(link);
    if (!words.empty()) notice(words);
  }

  // --- Reading.
  enum class After { keep, dropped, ended };

  std::string too_large_words(const Link& link) const {
    return "the other side sent a message of " + std::to_string(link.reader.claimed_bytes()) +
           " bytes; at most " + std::to_string(options.limits.max_message_bytes) + " are allowed";
  }
  static std::string garbage_words() { return "the other side sent something that is not the game's protocol"; }
  static std::string version_words(uint16_t theirs) {
    return "the other player's disk speaks version " + std::to_string(theirs) +
           " of the game's protocol; this one speaks version " + std::to_string(kProtocolVersion);
  }
  std::string program_words(const std::string& theirs) const {
    return "the other side runs " + printable_name(theirs) + ", not " + options.program;
  }
  // The first byte of body is the reason, so body must not be empty. A reason this side does not
  // know is worded like a broken connection.
  static std::string bye_words_of(const std::string& body) {
    const auto why = static_cast<ByeWhy>(static_cast<uint8_t>(body[0]));
    const std::string words = printable_name(std::string_view(body).substr(1));
    switch (why) {
      case ByeWhy::player:
        return words.empty() ? "the other player ended the game" : "the other player ended the game: " + words;
      case ByeWhy::seat_taken: return "the game there already has its second player";
      case ByeWhy::wrong_token: return "the game there is not this one (its session token differs)";
      case ByeWhy::broken: break;
    }
    return "the other side closed the connection: " + words;
  }

  // Reads what a link has; false when it closed or failed.
  bool read_into(Link& link) {
    // Takes one chunk per call; poll reports the socket again while more is waiting, so the other
    // sockets get their turn in between.
    char chunk[kReadChunkBytes];
    for (;;) {
      const ssize_t n = ::recv(link.fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        link.reader.feed(std::string_view(chunk, static_cast<size_t>(n)));
        link.heard = Clock::now();
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      // A recv of 0 bytes ends up here too: the other side closed in the ordinary way.
      return false;
    }
  }

  // The frames of the live link.
  After take_frames(Clock::time_point now) {
    // Handles each whole frame the reader holds. A result other than keep means the session has
    // ended and live is gone, so link must not be touched after any end_now.
    Link& link = *live;
    bool own_queued = false;  // own messages given back, queued without a call each
    while (auto frame = link.reader.next()) {
      const size_t frame_bytes = kFrameHeaderBytes + frame->body.size();
      if (!link.hello_in) {
        if (frame->type == FrameType::bye) return end_now(bye_words_of(frame->body), false);
        const After a = take_host_hello(link, frame->body, now);
        if (a != After::keep) return a;
        continue;
      }
      const bool numbered = frame->type == FrameType::message || frame->type == FrameType::echo;
      // If the hello announced 500 messages, numbers up to 500 pass uncounted and 501 is the first
      // to draw on the buckets. Frames without a number are always counted.
      const bool backlog = numbered && read_u64(frame->body) <= link.backlog_until;
      if (!backlog) {
        if (!link.frames.take(1, now))
          return end_now("the other side sent more than " + std::to_string(options.limits.max_frames_per_second) +
                         " messages a second", true);
        if (!link.bytes.take(static_cast<double>(frame_bytes), now))
          return end_now("the other side sent more than " + std::to_string(options.limits.max_bytes_per_second) +
                         " bytes a second", true);
      }
      switch (frame->type) {
        case FrameType::message: {
          const uint64_t seq = read_u64(frame->body);
          // With seven messages held, a number up to 7 is passed over as a repeat, 8 is taken, and
          // 9 ends the session, as a gap could not be filled later.
          if (seq <= peer.size()) break;  // already had it
          if (seq != peer.size() + 1) return end_now(garbage_words() + " (a message out of order)", true);
          if (peer.size() >= options.limits.max_history_messages ||
              peer_bytes + frame->body.size() > options.limits.max_history_bytes)
            return end_now("the other side sent more messages than a game holds", true);
          std::string payload = frame->body.substr(8);
          peer_bytes += payload.size();
          // One copy stays in peer for a later echo, and the other goes to the caller with the
          // event.
          peer.push_back(payload);
          Event e;
          e.kind = Event::Kind::message;
          e.seq = seq;
          e.payload = std::move(payload);
          push(std::move(e));
          break;
        }
        case FrameType::echo: {
          const uint64_t seq = read_u64(frame->body);
          std::unique_lock lock(mutex);
          if (hosting || !awaiting_echo || seq != own.size() + 1 || seq > echo_until) {
            // end_now reaches set_status, which locks the same mutex.
            lock.unlock();
            return end_now(garbage_words() + " (a message of this side's out of order)", true);
          }
          if (own_bytes + frame->body.size() > options.limits.max_history_bytes) {
            lock.unlock();
            return end_now("the other side sent more messages than a game holds", true);
          }
          own.push_back(frame->body.substr(8));
          own_bytes += own.back().size();
          // The host had these messages already, so they count as sent and acknowledged, and
          // queue_own will not send them again.
          own_on_wire = own.size();
          acknowledged = own.size();
          Event e;
          e.kind = Event::Kind::own_message;
          e.seq = seq;
          e.payload = own.back();
          // Queued directly because push() would take the lock held here; waiters are told once,
          // after the loop.
          events.push_back(std::move(e));
          own_queued = true;
          if (own.size() == echo_until) {
            // What this process made meanwhile follows the given-back ones.
            for (auto& m : held) own.push_back(std::move(m));
            // Their bytes are in own_bytes already, since send() counts a message when it is made,
            // held or not.
            held.clear();
            awaiting_echo = false;
          }
          break;
        }
        case FrameType::ack: {
          std::unique_lock lock(mutex);
          const uint64_t count = read_u64(frame->body);
          if (count > own.size()) {
            lock.unlock();
            return end_now(garbage_words() + " (an acknowledgement of messages never sent)", true);
          }
          // An older, smaller count does not lower what is known to have arrived.
          acknowledged = std::max(acknowledged, count);
          break;
        }
        case FrameType::alive: break;
        case FrameType::bye: return end_now(bye_words_of(frame->body), false);
        case FrameType::hello: return end_now(garbage_words(), true);
      }
    }
    // One wake-up serves the whole batch of given-back messages. When the loop leaves early
    // through end_now, the status event wakes the waiters instead.
    if (own_queued) {
      {
        std::lock_guard lock(mutex);
        changed.notify_all();
      }
      if (options.on_event) options.on_event();
    }
    // Looked at after the loop, so that whole frames which came before the bad bytes still count.
    switch (link.reader.fault()) {
      case FrameReader::Fault::none: break;
      case FrameReader::Fault::garbage: return end_now(garbage_words(), true);
      case FrameReader::Fault::too_large: return end_now(too_large_words(link), true);
    }
    // One count answers everything taken in this call: ten messages read together cost a single
    // ack.
    if (peer.size() > link.acked) {
      link.out += encode_count(peer.size());
      link.acked = peer.size();
    }
    return After::keep;
  }

  // Returns ended so that a caller can leave with it in one statement. With tell, the other side
  // gets the same words in a bye.
  After end_now(const std::string& why, bool tell) {
    end_session(why, tell ? std::optional<std::string>(encode_bye(ByeWhy::broken, why)) : std::nullopt);
    return After::ended;
  }

  // The connecting side reads the host's hello.
  After take_host_hello(Link& link, const std::string& body, Clock::time_point) {
    Hello h;
    switch (decode_hello(body, h)) {
      case HelloCheck::garbage: return end_now(garbage_words(), true);
      // A host that refuses this side for its version or program answers with its own hello, so
      // the reason is found here and no bye is needed.
      case HelloCheck::other_version: return end_now(version_words(h.version), false);
      case HelloCheck::ok: break;
    }
    // Must come before the token check: a hello sent as a refusal carries no token and would be
    // reported as a different game.
    if (h.program != options.program) return end_now(program_words(h.program), false);
    std::unique_lock lock(mutex);
    // The host must know this session's token, if this side has one, and must have made at least
    // as many messages as were received from it.
    if (h.token.empty() || (!token.empty() && h.token != token) || h.sent < peer.size() ||
        h.sent > options.limits.max_history_messages || h.received > options.limits.max_history_messages) {
      lock.unlock();
      return end_now("the game there is not this one (its session token differs)", false);
    }
    token = h.token;
    if (awaiting_echo) {
      // This process's first link: the host says how many of this player's
      // messages it has, given back before the ones made here follow them.
      if (h.received < own.size()) {
        lock.unlock();
        return end_now("the game there is not this one (its session token differs)", false);
      }
      // New messages wait in held, so own contains just what was given back. If a link broke after
      // 3 of 5 echoes, own has 3 and this is 5; the hello said 3, so the host goes on with 4 and
      // 5.
      echo_until = h.received;
      // True at once in a new game, where both are 0: there is nothing to wait for, and the held
      // messages take the first numbers.
      if (own.size() == echo_until) {
        for (auto& m : held) own.push_back(std::move(m));
        held.clear();
        awaiting_echo = false;
      }
    } else if (h.received > own.size()) {
      lock.unlock();
      return end_now("the game there is not this one (its session token differs)", false);
    }
    // With 12 own messages of which the host has 9, sending resumes at number 10. While echoes are
    // still due, own is shorter than the host's count, and each echo raises this by one.
    own_on_wire = std::min<uint64_t>(h.received, own.size());
    acknowledged = std::max(acknowledged, own_on_wire);
    lock.unlock();
    // Covers both kinds of numbered frame: the host's earlier messages and this player's own
    // coming back as echoes.
    link.backlog_until = std::max(h.sent, echo_until);
    link.hello_in = true;
    link.reader.hello_done();
    // From here on an unreachable host is tried again and no longer ends the session.
    ever_connected = true;
    set_status(Status::connected, "");
    return After::keep;
  }

  // The host reads a new connection's hello: accepted, it becomes the live link.
  void take_joiner_hello(size_t index, const std::string& body, Clock::time_point now) {
    // A refused link stays in pending, closed, for the loop to remove; an accepted one is moved
    // out and erased here, after which this reference must not be used.
    Link& link = pending[index];
    Hello h;
    const std::string refused = "a connection from another machine was refused: ";
    switch (decode_hello(body, h)) {
      case HelloCheck::garbage:
        return refuse(link, refused + "it spoke another protocol", encode_bye(ByeWhy::broken, garbage_words()));
      case HelloCheck::other_version:
        // Our hello tells it our version, so that it can say so.
        return refuse(link, refused + version_words(h.version), encode_hello(our_hello(false)));
      case HelloCheck::ok: break;
    }
    if (h.program != options.program)
      return refuse(link, refused + program_words(h.program), encode_hello(our_hello(false)));
    std::unique_lock lock(mutex);
    const bool right_token = h.token == token;
    const uint64_t own_count = own.size();
    // Released before any refuse(), whose notice takes the lock again.
    lock.unlock();
    if (!h.token.empty() && !right_token)
      return refuse(link, refused + "its session token is not this game's", encode_bye(ByeWhy::wrong_token, ""));
    // An empty token asks for the free seat. Once somebody has had it, the token is needed to come
    // back, even while no link is up.
    if (h.token.empty() && ever_connected)
      return refuse(link, refused + "the game already has its second player", encode_bye(ByeWhy::seat_taken, ""));
    if (h.received > own_count || h.sent > options.limits.max_history_messages)
      return refuse(link, refused + "it counts messages this game never had", encode_bye(ByeWhy::wrong_token, ""));
    // The player is back: a link it left behind, not yet noticed as gone, is replaced.
    if (live) {
      close_link(*live);
      live.reset();
    }
    // Moved out first, as the erase destroys or overwrites the element that link refers to.
    Link accepted = std::move(link);
    pending.erase(pending.begin() + static_cast<long>(index));
    accepted.hello_in = true;
    accepted.reader.hello_done();
    accepted.heard = now;
    accepted.backlog_until = h.sent;
    // Has to be the first thing in out, since the connecting side reads the first frame as the
    // hello and needs its counts before any echo.
    accepted.out += encode_hello(our_hello(true));
    // What it had of ours is not sent again; what it lost of its own is given back.
    own_on_wire = h.received;
    {
      std::lock_guard lock(mutex);
      acknowledged = std::max(acknowledged, h.received);
    }
    // If the player says it made 3 messages and 5 are known here, numbers 4 and 5 are sent back.
    for (uint64_t seq = h.sent + 1; seq <= peer.size(); ++seq)
      accepted.out += encode_numbered(FrameType::echo, seq, peer[seq - 1]);
    // The hello has just told this count, so no separate ack is due for it.
    accepted.acked = peer.size();
    live.emplace(std::move(accepted));
    ever_connected = true;
    // When a link was replaced while still counted as up, the status is connected already and the
    // caller sees no event.
    set_status(Status::connected, "");
  }

  // --- The loop.
  void queue_own(Link& link) {
    std::lock_guard lock(mutex);
    // Until the echoes are in, the messages made here have no final numbers, so nothing may be
    // sent.
    if (awaiting_echo) return;
    // own_on_wire is both the count sent and the index of the next message. Filling stops once out
    // holds 65536 bytes, and later passes add the rest, so a long history is not copied into it at
    // once.
    for (; own_on_wire < own.size() && link.out.size() < 4 * kReadChunkBytes; ++own_on_wire)
      link.out += encode_numbered(FrameType::message, own_on_wire + 1, own[own_on_wire]);
  }

  // Starts a connection to the first address, from next_target on, that does not fail straight
  // away. The outcome of one under way is read in loop().
  void start_connect(Clock::time_point now) {
    int error = EHOSTUNREACH;
    while (next_target < targets.size()) {
      const auto& addr = targets[next_target];
      const int fd = socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd >= 0) {
        set_socket_options(fd);
        const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), target_lengths[next_target]);
        // The socket does not block, so EINPROGRESS is the usual answer. An immediate success
        // takes the same path, since poll then finds the socket writable.
        if (r == 0 || errno == EINPROGRESS) {
          live.emplace(new_link(fd, now));
          live->connecting = true;
          return;
        }
        error = errno;
        ::close(fd);
      } else {
        error = errno;
      }
      ++next_target;
    }
    // connect_failed steps past this last address and so sees that none is left. targets must not
    // be empty, which connect() makes sure of.
    next_target = targets.size() - 1;
    connect_failed(error, now);
  }

  // Moves on to the next address. After the last one, a session that never had a link ends, while
  // one that did starts over from the first address after the retry time.
  void connect_failed(int error, Clock::time_point now) {
    if (live) close_link(*live);
    live.reset();
    ++next_target;
    if (next_target < targets.size()) return start_connect(now);
    next_target = 0;
    if (!ever_connected) {
      end_session("could not reach " + printable_name(where) + ": " + errno_text(error), std::nullopt);
      return;
    }
    next_try = now + options.limits.retry;
  }

  // An exception leaving a thread's function would terminate the program; here it becomes the
  // reason the session ended.
  void run() {
    try {
      loop();
    } catch (const std::exception& e) {
      end_session(std::string("the connection failed: ") + e.what(), std::nullopt);
    } catch (...) {
      end_session("the connection failed", std::nullopt);
    }
  }

  // Each pass looks at the callers' requests, queues output, polls until something is ready or
  // due, then serves new connections, pending ones and the live link in that order. Steps that may
  // drop live or end the session are followed by a continue or a check of status.
  void loop() {
    const Limits& limits = options.limits;
    for (;;) {
      auto now = Clock::now();
      {
        std::unique_lock lock(mutex);
        if (status == Status::ended) return;
        // Set by the destructor: the thread leaves without a bye or an event, and the destructor
        // closes the links.
        if (stop) return;
        if (ending) {
          const std::string words = bye_words;
          lock.unlock();
          // Once this side's hello is out, the other side reads a bye after it.
          const bool up = live && !live->connecting;
          end_session(words, up ? std::optional<std::string>(encode_bye(ByeWhy::player, words)) : std::nullopt);
          return;
        }
      }
      if (!hosting && !live && now >= next_try) start_connect(now);
      if (live && live->hello_in) queue_own(*live);
      // Sent only when nothing else has gone out for a while. The keepalive time must be shorter
      // than the other side's silence limit, or an idle link would be dropped.
      if (live && live->hello_in && live->out.empty() && now - live->written >= limits.keepalive)
        live->out += encode_frame(FrameType::alive, "");

      // What to wait for, and until when.
      std::vector<pollfd> fds;
      // The order is fixed: the wake-up pipe at 0, the listeners from 1, the live link if there is
      // one, then the pending links. The code after poll finds each by its index.
      fds.push_back({wake_pipe[0], POLLIN, 0});
      // Out of descriptors, the listeners are not looked at for a while (a
      // waiting connection would wake every poll at once).
      const bool listening = now >= listen_again;
      // A listener being rested keeps its slot with no events asked for, so the indexes after it
      // hold.
      for (int fd : listeners) fds.push_back({fd, static_cast<short>(listening ? POLLIN : 0), 0});
      const size_t live_at = fds.size();
      if (live) {
        // A socket still connecting turns writable when the attempt ends, whether it succeeded or
        // failed.
        short want = live->connecting ? POLLOUT : POLLIN;
        if (!live->out.empty()) want |= POLLOUT;
        fds.push_back({live->fd, want, 0});
      }
      const size_t pending_at = fds.size();
      for (const auto& p : pending) fds.push_back({p.fd, POLLIN, 0});
      // An upper bound for when nothing is due, as on a host waiting alone; events and wake() end
      // the wait earlier.
      auto deadline = now + std::chrono::hours(1);
      if (live) {
        const bool up = live->hello_in && !live->connecting;
        deadline = std::min(deadline, live->heard + (up ? limits.silence : limits.hello_wait));
        // A keepalive is due only when nothing waits to be written (else POLLOUT wakes us).
        if (up && live->out.empty()) deadline = std::min(deadline, live->written + limits.keepalive);
      } else if (!hosting) {
        deadline = std::min(deadline, next_try);
      }
      if (!listening && !listeners.empty()) deadline = std::min(deadline, listen_again);
      for (const auto& p : pending) deadline = std::min(deadline, p.opened + limits.hello_wait);
      // Rounded up: with 0.4 ms left, a timeout of 0 would make the loop spin until the deadline
      // passed. A deadline already past gives 0.
      const auto wait_ms = std::chrono::ceil<milliseconds>(deadline - now).count();
      const int timeout = static_cast<int>(std::clamp<long long>(wait_ms, 0, 3600 * 1000));
      const int ready = poll(fds.data(), fds.size(), timeout);
      if (ready < 0 && errno != EINTR) throw std::runtime_error("poll: " + errno_text(errno));
      now = Clock::now();

      if (fds[0].revents & POLLIN) {
        char drain[64];
        // Emptied completely, as several calls of wake() may have written, and a byte left over
        // would end the next poll at once.
        while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
      }
      // New connections wait for their hello beside the live one.
      for (size_t i = 1; i < live_at; ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        for (;;) {
          const int fd = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
          if (fd < 0) {
            // Rests the listeners for the retry time; existing links are served meanwhile.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
              listen_again = now + options.limits.retry;
            break;
          }
          if (pending.size() >= kMaxPendingConnections) {
            ::close(fd);
            continue;
          }
          set_socket_options(fd);
          pending.push_back(new_link(fd, now));
        }
      }
      // Pending connections (checked from the end, as an accepted one leaves the list).
      for (size_t k = pending.size(); k-- > 0;) {
        const size_t fd_index = pending_at + k;
        Link& p = pending[k];
        // A connection accepted in this pass was added after fds was built, so its index lies
        // beyond the end and it waits for the next poll.
        if (fd_index < fds.size() && fds[fd_index].fd == p.fd && (fds[fd_index].revents & (POLLIN | POLLHUP | POLLERR))) {
          if (!read_into(p)) {
            close_link(p);
            pending.erase(pending.begin() + static_cast<long>(k));
            continue;
          }
          if (auto frame = p.reader.next()) {
            if (frame->type == FrameType::hello) {
              // Kept because p is gone once the connection is accepted. The number then tells
              // whether it became the live link, whose reader may already hold frames that poll
              // would not announce.
              const int fd = p.fd;
              take_joiner_hello(k, frame->body, now);
              // A refused connection is still at k with fd -1. After an accepted one, k holds a
              // later link, handled before and still open, or nothing.
              if (k < pending.size() && pending[k].fd < 0) pending.erase(pending.begin() + static_cast<long>(k));
              // Whatever came after the hello is read now.
              if (live && live->fd == fd && take_frames(now) != After::keep) {
                std::lock_guard lock(mutex);
                if (status == Status::ended) return;
              }
              continue;
            }
            refuse(p, "a connection from another machine was refused: it spoke another protocol", "");
          } else if (p.reader.fault() != FrameReader::Fault::none) {
            refuse(p, "a connection from another machine was refused: it spoke another protocol",
                   encode_bye(ByeWhy::broken, garbage_words()));
          }
        }
        // A connection that does not say hello in time is closed silently, which frees its place
        // among the pending ones.
        if (p.fd >= 0 && now - p.opened >= limits.hello_wait) close_link(p);
        if (p.fd < 0) pending.erase(pending.begin() + static_cast<long>(k));
      }
      {
        std::lock_guard lock(mutex);
        if (status == Status::ended) return;
      }

      // The live link may have been replaced while the pending ones were served; the slot then
      // belongs to the old socket, and its result must not be applied to the new one.
      if (live && live_at < fds.size() && fds[live_at].fd == live->fd) {
        const short got = fds[live_at].revents;
        if (live->connecting && (got & (POLLOUT | POLLERR | POLLHUP))) {
          int error = 0;
          socklen_t length = sizeof error;
          // Being writable does not mean connected; SO_ERROR holds the real outcome of the
          // attempt.
          getsockopt(live->fd, SOL_SOCKET, SO_ERROR, &error, &length);
          if (error != 0) {
            connect_failed(error, now);
            continue;
          }
          live->connecting = false;
          // The wait for the host's hello counts from here, not from the start of the connect. The
          // hello queued next is written further down in this same pass.
          live->heard = now;
          live->out += encode_hello(our_hello(true));
        } else if (!live->connecting) {
          // Hang-ups and errors go through recv as well, so that data sent just before a close is
          // still read.
          if (got & (POLLIN | POLLHUP | POLLERR)) {
            if (!read_into(*live)) {
              drop_live("the link to the other player was lost", now);
              continue;
            }
            if (take_frames(now) != After::keep) {
              if (!live) {
                std::lock_guard lock(mutex);
                if (status == Status::ended) return;
              }
              continue;
            }
          }
        }
      }
      if (live && !live->connecting) {
        // Messages made during the poll, or freed by a hello just read, go out now without another
        // round of waiting.
        if (live->hello_in) queue_own(*live);
        if (!write_some(*live)) {
          drop_live("the link to the other player was lost", now);
          continue;
        }
        const bool up = live->hello_in;
        // A link that was up is dropped and may come back; on the connecting side, one whose host
        // never said hello counts as a failed address, and the next is tried.
        if (now - live->heard >= (up ? limits.silence : limits.hello_wait)) {
          if (up) {
            drop_live("nothing was heard from the other player for " +
                          std::to_string(limits.silence.count() / 1000) + " s",
                      now);
          } else if (!hosting) {
            connect_failed(ETIMEDOUT, now);
          }
        }
      } else if (live && live->connecting && now - live->opened >= limits.hello_wait) {
        // The connect itself took too long; this does not wait for the system's own, often much
        // longer, limit.
        connect_failed(ETIMEDOUT, now);
      }
    }
  }
};

Connection::Connection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

namespace {

// Both ends must be non-blocking: wake() may not stall a caller on a full pipe, and the loop's
// draining read has to stop when it is empty.
bool make_wake_pipe(Connection::Impl& impl, std::string& error) {
  if (pipe2(impl.wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = "cannot make the connection's wake-up pipe: " + errno_text(errno);
    return false;
  }
  return true;
}

// A listening socket of one family on every address, or -errno.
int bind_listener(int family, uint16_t port) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -errno;
  const int one = 1;
  // Lets a host that was just closed listen on the same port again while old connections linger in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_storage addr{};
  socklen_t length = 0;
  if (family == AF_INET6) {
    // Otherwise the IPv6 socket could take IPv4 connections too, and binding the IPv4 one to the
    // same port would fail as in use.
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_any;
    a->sin6_port = htons(port);
    length = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_ANY);
    a->sin_port = htons(port);
    length = sizeof *a;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || ::listen(fd, 8) != 0) {
    // Saved first, as close may change errno.
    const int e = errno;
    ::close(fd);
    return -e;
  }
  return fd;
}

// The thread holds a reference, so impl must stay at its address until the join; moving the
// unique_ptr does not move it. Fields the thread reads without the lock must be set before this
// call.
void start_thread(Connection::Impl& impl) {
  NoSignalsInNewThreads quiet;
  impl.thread = std::thread([&impl] { impl.run(); });
}

}  // namespace

// Hosts a game on the given port, or on any free one for 0. On failure the unique_ptr frees Impl,
// whose destructor closes what was opened.
std::unique_ptr<Connection> Connection::listen(Options options, uint16_t port, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  impl->hosting = true;
  impl->token = new_token();
  if (!make_wake_pipe(*impl, error)) return nullptr;
  // IPv6 and IPv4 on sockets of their own (an IPv6 one only where the
  // machine has it), on one port: for any free port, the IPv4 socket takes
  // the one the IPv6 socket got, and both try again when it is taken.
  int first_error = 0;
  bool in_use = false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    first_error = 0;
    in_use = false;
    bool taken_by_chance = false;
    for (int family : {AF_INET6, AF_INET}) {
      // With port 0, the first family asks for any port and may get 50000; the second must then
      // ask for 50000 as well, so that one number serves both.
      const uint16_t want = impl->port != 0 ? impl->port : port;
      const int fd = bind_listener(family, want);
      if (fd < 0) {
        if (first_error == 0) first_error = -fd;
        if (-fd == EADDRINUSE) in_use = true;
        if (port == 0 && impl->port != 0 && -fd == EADDRINUSE) taken_by_chance = true;
        // A family the machine lacks is passed over, and one listener is enough, unless the
        // other's port was in use.
        continue;
      }
      sockaddr_storage addr{};
      socklen_t length = sizeof addr;
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
      impl->port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
      impl->listeners.push_back(fd);
    }
    if (!taken_by_chance) break;
    // Both are given up together, since keeping the first would mean asking for the same taken
    // port again.
    for (int fd : impl->listeners) ::close(fd);
    impl->listeners.clear();
    impl->port = 0;
  }
  // A port in use for one family fails the call even if the other was bound, as players could
  // otherwise reach another program at that number.
  if (impl->listeners.empty() || in_use) {
    error = in_use
                ? "port " + std::to_string(port) + " is in use by another program; choose another with --host PORT"
                : "cannot listen on port " + std::to_string(port) + ": " + errno_text(first_error);
    return nullptr;
  }
  impl->addresses = machine_addresses(impl->port);
  start_thread(*impl);
  return std::unique_ptr<Connection>(new Connection(std::move(impl)));
}

// Looks the name up on the caller's thread, which may take a while, and returns before any link
// exists. A host that cannot be reached is reported later, by the ended status. An empty token
// asks to join as the new second player.
std::unique_ptr<Connection> Connection::connect(Options options, const std::string& where,
                                                const std::string& token, std::string& error) {
  std::string host;
  uint16_t port = 0;
  if (!split_host_port(where, host, port, error)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  impl->token = token;
  impl->where = where;
  // Its messages are numbered once the host's hello says how many it has of this player's.
  impl->awaiting_echo = true;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo could list each address several times, once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int r = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (r != 0) {
    error = "cannot find the machine \"" + printable_name(host) + "\": " + gai_strerror(r);
    return nullptr;
  }
  for (const addrinfo* a = found; a; a = a->ai_next) {
    sockaddr_storage s{};
    std::memcpy(&s, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof s));
    impl->targets.push_back(s);
    impl->target_lengths.push_back(a->ai_addrlen);
  }
  freeaddrinfo(found);
  if (impl->targets.empty()) {
    error = "cannot find the machine \"" + printable_name(host) + "\"";
    return nullptr;
  }
  if (!make_wake_pipe(*impl, error)) return nullptr;
  start_thread(*impl);
  return std::unique_ptr<Connection>(new Connection(std::move(impl)));
}

// Ends without a bye; call end() first to tell the other player. The links are closed without the
// lock, as the thread has been joined by then.
Connection::~Connection() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->wake();
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->live) close_link(*impl_->live);
  for (auto& p : impl_->pending) close_link(p);
}

std::vector<std::string> Connection::addresses() const { return impl_->addresses; }
uint16_t Connection::port() const { return impl_->port; }

// True means the message is kept and will be sent when a link allows it, not that it has arrived.
// It also accepts messages while the other player is away.
bool Connection::send(std::string payload) {
  {
    std::lock_guard lock(impl_->mutex);
    const Limits& limits = impl_->options.limits;
    if (impl_->status == Status::ended || impl_->ending || payload.size() > limits.max_message_bytes) return false;
    const size_t count = impl_->own.size() + impl_->held.size();
    if (count >= limits.max_history_messages || impl_->own_bytes + payload.size() > limits.max_history_bytes)
      return false;
    // Counts held messages too, so the limit applies whichever list they go to.
    impl_->own_bytes += payload.size();
    if (impl_->awaiting_echo) impl_->held.push_back(std::move(payload));
    else impl_->own.push_back(std::move(payload));
  }
  impl_->wake();
  return true;
}

// Gives the events in order, and nullopt only when the deadline passes with none there. The thread
// finishes after the ended event, so a call without a deadline after taking that one would wait
// forever.
std::optional<Event> Connection::next_event(std::optional<Clock::time_point> deadline) {
  std::unique_lock lock(impl_->mutex);
  auto have = [&] { return !impl_->events.empty(); };
  if (deadline) {
    if (!impl_->changed.wait_until(lock, *deadline, have)) return std::nullopt;
  } else {
    impl_->changed.wait(lock, have);
  }
  Event e = std::move(impl_->events.front());
  impl_->events.pop_front();
  return e;
}

Status Connection::status() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->status;
}

std::string Connection::reason() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->reason;
}

// How many of this player's messages the host had at the last hello; 0 on the host itself and
// before the first hello.
uint64_t Connection::given_back() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->echo_until;
}

uint64_t Connection::acknowledged() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->acknowledged;
}

// On the connecting side this is the token passed to connect() until the host's hello brings its
// own. Passing it to connect() again is how a restarted player returns to its seat.
std::string Connection::token() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->token;
}

// Blocks until the thread has finished, which includes up to a second of sending the bye. It must
// not be called from on_event in a running session, as the thread would then be joining itself.
void Connection::end(const std::string& words) {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->status == Status::ended) return;
    impl_->ending = true;
    impl_->bye_words = words;
  }
  impl_->wake();
  if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace platform::net
