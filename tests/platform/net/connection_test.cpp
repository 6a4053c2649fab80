// Two sides of a game over loopback, and a scripted peer that says whatever a
// broken or hostile machine might: what each side delivers, and the reason
// it gives when it ends.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/connection.h"
#include "platform/net/wire.h"
#include "tests/platform/net/net_test_peer.h"

using namespace platform::net;
using namespace net_test;
using namespace std::chrono_literals;

namespace {

Options fast_options() {
  Options o;
  o.program = "football";
  // Short enough that a drop is noticed at once in a test, long enough for a loaded machine.
  o.limits.keepalive = 100ms;
  o.limits.silence = 2500ms;
  o.limits.retry = 100ms;
  o.limits.hello_wait = 1500ms;
  return o;
}

// Everything one side has delivered so far.
struct Seen {
  std::vector<std::string> messages, own, notices;
  std::vector<Event> statuses;
  std::string out_of_order;
  bool has_status(Status s) const {
    for (const auto& e : statuses)
      if (e.status == s) return true;
    return false;
  }
  Status last() const { return statuses.empty() ? Status::waiting_for_peer : statuses.back().status; }
};

// Takes events until `until` holds of what was seen (true) or the bound passes (false).
bool pump(Connection& c, Seen& seen, const std::function<bool(const Seen&)>& until) {
  const auto bound = std::chrono::steady_clock::now() + kBound;
  while (!until(seen)) {
    auto e = c.next_event(bound);
    if (!e) return false;
    switch (e->kind) {
      case Event::Kind::message:
        if (e->seq != seen.messages.size() + 1)
          seen.out_of_order += "message " + std::to_string(e->seq) + " after " +
                               std::to_string(seen.messages.size()) + "; ";
        seen.messages.push_back(e->payload);
        break;
      case Event::Kind::own_message:
        if (e->seq != seen.own.size() + 1) seen.out_of_order += "own message out of order; ";
        seen.own.push_back(e->payload);
        break;
      case Event::Kind::notice: seen.notices.push_back(e->reason); break;
      case Event::Kind::status: seen.statuses.push_back(*e); break;
    }
  }
  return true;
}

auto status_is(Status s) {
  return [s](const Seen& seen) { return seen.last() == s && !seen.statuses.empty(); };
}
auto messages_reach(size_t n) {
  return [n](const Seen& seen) { return seen.messages.size() >= n; };
}

std::unique_ptr<Connection> host(Options o = fast_options()) {
  std::string error;
  auto c = Connection::listen(std::move(o), 0, error);
  EXPECT_TRUE(c) << error;
  return c;
}

std::unique_ptr<Connection> join(uint16_t port, const std::string& token = "", Options o = fast_options()) {
  std::string error;
  auto c = Connection::connect(std::move(o), "127.0.0.1:" + std::to_string(port), token, error);
  EXPECT_TRUE(c) << error;
  return c;
}

std::vector<std::string> numbered(const std::string& who, int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(who + " " + std::to_string(i));
  return v;
}

// A raw peer that has said hello to the host and read the host's back.
RawPeer greeted(uint16_t port, Hello& host_hello, const std::string& token = "", uint64_t sent = 0,
                uint64_t received = 0) {
  RawPeer peer = RawPeer::to(port);
  peer.send_hello("football", token, sent, received);
  auto f = peer.telling_frame();
  EXPECT_TRUE(f && f->type == FrameType::hello);
  if (f) {
    EXPECT_EQ(decode_hello(f->body, host_hello), HelloCheck::ok);
  }
  return peer;
}

TEST(NetConnection, BothSidesDeliverEveryMessageOnceAndInOrder) {
  auto h = host();
  auto j = join(h->port());
  const auto from_host = numbered("host", 1, 300), from_joiner = numbered("joiner", 1, 300);
  // Some before the link is up, the rest while it is.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(h->send(from_host[i]));
  Seen hs, js;
  ASSERT_TRUE(pump(*j, js, status_is(Status::connected)));
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(j->send(from_joiner[i]));
  for (int i = 100; i < 300; ++i) ASSERT_TRUE(h->send(from_host[i]));
  ASSERT_TRUE(pump(*h, hs, messages_reach(300)));
  ASSERT_TRUE(pump(*j, js, messages_reach(300)));
  EXPECT_EQ(hs.messages, from_joiner);
  EXPECT_EQ(js.messages, from_host);
  EXPECT_EQ(hs.out_of_order + js.out_of_order, "");
  EXPECT_EQ(j->token(), h->token());
  EXPECT_EQ(h->token().size(), 32u);
  for (const auto& a : h->addresses()) {
    EXPECT_EQ(a.find("127.0.0.1"), std::string::npos);
    EXPECT_NE(a.find(":" + std::to_string(h->port())), std::string::npos) << a;
  }
}

// The host listens on IPv6 too, and the joining side takes an IPv6 address in brackets.
TEST(NetConnection, AHostIsReachedOverIPv6) {
  const int probe = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  const bool have_ipv6 = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (probe >= 0) ::close(probe);
  if (!have_ipv6) GTEST_SKIP() << "no IPv6 loopback here";
  auto h = host();
  std::string error;
  auto j = Connection::connect(fast_options(), "[::1]:" + std::to_string(h->port()), "", error);
  ASSERT_TRUE(j) << error;
  j->send("over IPv6");
  Seen hs;
  ASSERT_TRUE(pump(*h, hs, messages_reach(1)));
  EXPECT_EQ(hs.messages[0], "over IPv6");
}

TEST(NetConnection, WhatTheOtherSideMaySendIsBounded) {
  Options o = fast_options();
  o.limits.max_message_bytes = 100;
  auto h = host(o);
  auto j = join(h->port());
  Seen js;
  ASSERT_TRUE(pump(*j, js, status_is(Status::connected)));
  EXPECT_FALSE(h->send(std::string(101, 'x')));
  EXPECT_TRUE(h->send(std::string(100, 'x')));
}

// The connecting side, given a host that answers with each of these, ends with its reason.
TEST(NetConnection, TheConnectingSideEndsWithTheReasonOfABadHost) {
  Hello v2, golf, no_token, other_game, ahead;
  v2.version = 2;
  golf.program = "golf";
  no_token.program = other_game.program = ahead.program = "football";
  other_game.token = "someone else's";
  ahead.token = "t";
  ahead.sent = 1ull << 40;  // more than any game holds
  struct Case {
    const char* what;
    std::string token;  // the joiner's
    std::string answer;
    std::string reason;
  };
  const Case cases[] = {
      {"a later version", "", encode_hello(v2),
       "the other player's disk speaks version 2 of the game's protocol; this one speaks version 1"},
      {"another program", "", encode_hello(golf), "the other side runs golf, not football"},
      {"garbage", "", "HTTP/1.1 400 Bad Request\r\n\r\n", "the other side sent something that is not the game's protocol"},
      {"a hello without a token", "", encode_hello(no_token), "not this one"},
      {"another game's token", "mine", encode_hello(other_game), "not this one"},
      {"a history larger than a game", "", encode_hello(ahead), "not this one"},
      {"a refusal: the seat is taken", "", encode_bye(ByeWhy::seat_taken, ""), "already has its second player"},
      {"a refusal: the token", "mine", encode_bye(ByeWhy::wrong_token, ""), "not this one"},
      {"a bye with an escape sequence", "", encode_bye(ByeWhy::player, "\x1b[2Jgone"),
       "the other player ended the game: \\e[2Jgone"},
  };
  for (const auto& c : cases) {
    uint16_t port = 0;
    const int listener = loopback_listener(port);
    auto j = join(port, c.token);
    const int fd = accept_within(listener, kBound);
    ASSERT_GE(fd, 0) << c.what;
    RawPeer raw(fd);
    auto hello = raw.frame();
    ASSERT_TRUE(hello && hello->type == FrameType::hello) << c.what;
    raw.send(c.answer);
    Seen js;
    ASSERT_TRUE(pump(*j, js, status_is(Status::ended))) << c.what;
    EXPECT_NE(js.statuses.back().reason.find(c.reason), std::string::npos)
        << c.what << ": " << js.statuses.back().reason;
    EXPECT_EQ(j->reason(), js.statuses.back().reason);
    EXPECT_FALSE(j->send("after the end"));
    ::close(listener);
  }
}

// A host giving back more of this player's messages than a game holds is not believed.
TEST(NetConnection, MessagesGivenBackAreHeldToTheHistorysBound) {
  Options o = fast_options();
  o.limits.max_history_bytes = 100;
  uint16_t port = 0;
  const int listener = loopback_listener(port);
  auto j = join(port, "", o);
  RawPeer raw(accept_within(listener, kBound));
  ASSERT_TRUE(raw.frame());
  Hello h;
  h.program = "football";
  h.token = "t";
  h.received = 10;
  std::string answer = encode_hello(h);
  for (int i = 1; i <= 10; ++i) answer += encode_numbered(FrameType::echo, i, std::string(40, 'e'));
  raw.send(answer);
  Seen js;
  ASSERT_TRUE(pump(*j, js, status_is(Status::ended)));
  EXPECT_EQ(js.own.size(), 2u);
  EXPECT_NE(js.statuses.back().reason.find("more messages than a game holds"), std::string::npos)
      << js.statuses.back().reason;
  ::close(listener);
}

// A connection to the host that fails its hello is refused and told why;
// the host keeps waiting for its player, who can still join.
TEST(NetConnection, TheHostRefusesABadHelloAndKeepsWaiting) {
  auto h = host();
  struct Case {
    const char* what;
    std::string bytes;
    std::string notice;
    FrameType answer;
  };
  Hello v2;
  v2.version = 2;
  v2.program = "football";
  Hello golf;
  golf.program = "golf";
  Hello wrong_token;
  wrong_token.program = "football";
  wrong_token.token = "not the game's";
  const Case cases[] = {
      {"a web browser", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", "it spoke another protocol", FrameType::bye},
      {"a later version", encode_hello(v2),
       "the other player's disk speaks version 2 of the game's protocol; this one speaks version 1",
       FrameType::hello},
      {"another program", encode_hello(golf), "the other side runs golf, not football", FrameType::hello},
      {"another game's token", encode_hello(wrong_token), "its session token is not this game's", FrameType::bye},
  };
  for (const auto& c : cases) {
    RawPeer raw = RawPeer::to(h->port());
    raw.send(c.bytes);
    auto answer = raw.telling_frame();
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->type, c.answer) << c.what;
    if (answer->type == FrameType::hello) {
      // Enough for the other side to say which version this one speaks, and never the token.
      Hello told;
      ASSERT_EQ(decode_hello(answer->body, told), HelloCheck::ok) << c.what;
      EXPECT_EQ(told.token, "") << c.what;
    }
    EXPECT_TRUE(raw.closed()) << c.what;
    Seen hs;
    ASSERT_TRUE(pump(*h, hs, [](const Seen& s) { return !s.notices.empty(); })) << c.what;
    EXPECT_NE(hs.notices[0].find(c.notice), std::string::npos) << c.what << ": " << hs.notices[0];
    EXPECT_EQ(h->status(), Status::waiting_for_peer) << c.what;
  }
  auto j = join(h->port());
  Seen js;
  EXPECT_TRUE(pump(*j, js, status_is(Status::connected)));
}

// After its hello, a peer that breaks the protocol ends the game with the
// reason, and is told it in a bye.
TEST(NetConnection, APeerThatMisbehavesEndsTheGameWithItsReason) {
  std::string flood;
  for (int i = 0; i < 1000; ++i) flood += encode_frame(FrameType::alive, "");
  std::string bytes_flood;
  for (int i = 1; i <= 60; ++i) bytes_flood += encode_numbered(FrameType::message, i, std::string(4000, 'x'));
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"random bytes", "\x93\x11\xfe garbage \x00\x01", "not the game's protocol"},
      {"a second hello", encode_hello(Hello{}), "not the game's protocol"},
      {"a message out of order", encode_numbered(FrameType::message, 2, "two"), "out of order"},
      {"an echo to the host", encode_numbered(FrameType::echo, 1, "mine"), "out of order"},
      {"an ack of messages never sent", encode_count(5), "never sent"},
      {"a flood of keepalives", flood, "more than 200 messages a second"},
      {"a flood of bytes", bytes_flood, "more than 65536 bytes a second"},
      {"a message too large", encode_numbered(FrameType::message, 1, std::string(5000, 'x')),
       "a message of 5000 bytes; at most 4096 are allowed"},
  };
  for (const auto& c : cases) {
    auto h = host();
    Hello told;
    RawPeer raw = greeted(h->port(), told);
    Seen hs;
    ASSERT_TRUE(pump(*h, hs, status_is(Status::connected))) << c.what;
    raw.send(c.bytes);
    ASSERT_TRUE(pump(*h, hs, status_is(Status::ended))) << c.what;
    EXPECT_NE(hs.statuses.back().reason.find(c.reason), std::string::npos)
        << c.what << ": " << hs.statuses.back().reason;
    auto bye = raw.telling_frame();
    while (bye && bye->type != FrameType::bye) bye = raw.telling_frame();
    ASSERT_TRUE(bye) << c.what;
    EXPECT_EQ(static_cast<ByeWhy>(bye->body[0]), ByeWhy::broken) << c.what;
    EXPECT_TRUE(raw.closed()) << c.what;
    EXPECT_FALSE(h->send("after the end"));
  }
}

TEST(NetConnection, ATruncatedFrameThenCloseLosesNothingOnceThePeerComesBack) {
  auto h = host();
  Hello told;
  RawPeer first = greeted(h->port(), told);
  Seen hs;
  ASSERT_TRUE(pump(*h, hs, status_is(Status::connected)));
  const std::string one = encode_numbered(FrameType::message, 1, "the first message");
  first.send(one.substr(0, one.size() - 4));
  first.close();
  ASSERT_TRUE(pump(*h, hs, status_is(Status::waiting_for_peer)));
  EXPECT_TRUE(hs.messages.empty());
  // The same player again: it has one message of its own, the host none of it.
  Hello again;
  RawPeer second = greeted(h->port(), again, told.token, 1, 0);
  EXPECT_EQ(again.received, 0u);
  second.send(one);
  ASSERT_TRUE(pump(*h, hs, messages_reach(1)));
  EXPECT_EQ(hs.messages, std::vector<std::string>{"the first message"});
  EXPECT_EQ(h->status(), Status::connected);
}

// The player comes back on a new connection before the host noticed the old
// one is gone: the new one, with the game's token, takes its place.
TEST(NetConnection, APlayerBackWithTheTokenReplacesALinkNotYetSeenGone) {
  auto h = host();
  Hello told;
  RawPeer old_link = greeted(h->port(), told);
  Seen hs;
  ASSERT_TRUE(pump(*h, hs, status_is(Status::connected)));
  Hello again;
  RawPeer new_link = greeted(h->port(), again, told.token, 1, 0);
  EXPECT_EQ(again.token, told.token);
  EXPECT_TRUE(old_link.closed());
  new_link.send(encode_numbered(FrameType::message, 1, "back"));
  ASSERT_TRUE(pump(*h, hs, messages_reach(1)));
  EXPECT_EQ(hs.messages[0], "back");
  EXPECT_EQ(h->status(), Status::connected);
}

TEST(NetConnection, ASilentPeerIsNoticedAndWaitedFor) {
  auto h = host();
  Hello told;
  RawPeer raw = greeted(h->port(), told);
  Seen hs;
  ASSERT_TRUE(pump(*h, hs, status_is(Status::connected)));
  // It says nothing more, not even its keepalives, and keeps the socket open.
  ASSERT_TRUE(pump(*h, hs, status_is(Status::waiting_for_peer)));
  EXPECT_NE(hs.statuses.back().reason.find("nothing was heard"), std::string::npos) << hs.statuses.back().reason;
  EXPECT_TRUE(raw.closed());
}

TEST(NetConnection, ASecondPlayerWhileOneIsInTheGameIsRefused) {
  auto h = host();
  auto j = join(h->port());
  Seen hs, js;
  ASSERT_TRUE(pump(*h, hs, status_is(Status::connected)));
  RawPeer intruder = RawPeer::to(h->port());
  intruder.send_hello("football", "", 0, 0);
  auto answer = intruder.telling_frame();
  ASSERT_TRUE(answer && answer->type == FrameType::bye);
  EXPECT_EQ(static_cast<ByeWhy>(answer->body[0]), ByeWhy::seat_taken);
  EXPECT_TRUE(intruder.closed());
  ASSERT_TRUE(pump(*h, hs, [](const Seen& s) { return !s.notices.empty(); }));
  EXPECT_NE(hs.notices[0].find("already has its second player"), std::string::npos);
  // The game goes on.
  ASSERT_TRUE(h->send("still here"));
  ASSERT_TRUE(pump(*j, js, messages_reach(1)));
  EXPECT_EQ(js.messages[0], "still here");
  EXPECT_EQ(h->status(), Status::connected);
}

// The link swallows everything for a while (a cable pulled out): both sides
// notice, wait, and once it passes again nothing sent meanwhile, nor
// anything lost in flight, is missing or doubled.
TEST(NetConnection, ALinkThatGoesDeadResumesWithNothingLostOrDoubled) {
  auto h = host();
  Relay relay(h->port());
  auto j = join(relay.port());
  Seen hs, js;
  ASSERT_TRUE(pump(*j, js, status_is(Status::connected)));
  const auto from_host = numbered("host", 1, 40), from_joiner = numbered("joiner", 1, 40);
  for (int i = 0; i < 10; ++i) {
    h->send(from_host[i]);
    j->send(from_joiner[i]);
  }
  ASSERT_TRUE(pump(*h, hs, messages_reach(10)));
  ASSERT_TRUE(pump(*j, js, messages_reach(10)));
  relay.swallow(true);
  for (int i = 10; i < 30; ++i) {
    h->send(from_host[i]);
    j->send(from_joiner[i]);
  }
  ASSERT_TRUE(pump(*h, hs, status_is(Status::waiting_for_peer)));
  ASSERT_TRUE(pump(*j, js, status_is(Status::waiting_for_peer)));
  for (int i = 30; i < 40; ++i) {
    h->send(from_host[i]);
    j->send(from_joiner[i]);
  }
  relay.swallow(false);
  ASSERT_TRUE(pump(*h, hs, messages_reach(40)));
  ASSERT_TRUE(pump(*j, js, messages_reach(40)));
  EXPECT_EQ(hs.messages, from_joiner);
  EXPECT_EQ(js.messages, from_host);
  EXPECT_EQ(hs.out_of_order + js.out_of_order, "");
  EXPECT_EQ(h->status(), Status::connected);
}

// The other player's program is started again with the game's token: it
// gets the host's whole history and its own messages back, and what it
// sends next follows them.
TEST(NetConnection, ANewProcessOfThePlayerGetsTheWholeHistory) {
  auto h = host();
  const auto from_host = numbered("host", 1, 25), from_joiner = numbered("joiner", 1, 7);
  for (const auto& m : from_host) h->send(m);
  std::string token;
  Seen hs;
  {
    auto j = join(h->port());
    Seen js;
    for (const auto& m : from_joiner) j->send(m);
    ASSERT_TRUE(pump(*j, js, messages_reach(25)));
    ASSERT_TRUE(pump(*h, hs, messages_reach(7)));
    EXPECT_EQ(j->given_back(), 0u) << "a first process gets nothing of its own back";
    token = j->token();
  }
  auto again = join(h->port(), token);
  again->send("joiner 8");  // made before the history is back: numbered after it
  Seen js;
  // From the connected status on, the new process knows how many of its own come back.
  ASSERT_TRUE(pump(*again, js, status_is(Status::connected)));
  EXPECT_EQ(again->given_back(), 7u);
  ASSERT_TRUE(pump(*again, js, [](const Seen& s) { return s.messages.size() >= 25 && s.own.size() >= 7; }));
  EXPECT_EQ(js.messages, from_host);
  EXPECT_EQ(js.own, from_joiner);
  again->send("joiner 9");
  ASSERT_TRUE(pump(*h, hs, messages_reach(9)));
  auto all = from_joiner;
  all.insert(all.end(), {"joiner 8", "joiner 9"});
  EXPECT_EQ(hs.messages, all);
  EXPECT_EQ(js.out_of_order + hs.out_of_order, "");
  // A stranger without the token is not let in after the player was.
  RawPeer stranger = RawPeer::to(h->port());
  stranger.send_hello("football", "", 0, 0);
  auto answer = stranger.telling_frame();
  ASSERT_TRUE(answer && answer->type == FrameType::bye);
}

// Where a program wakes its host: called from the connection's thread, once
// an event is there to be taken.
TEST(NetConnection, EachEventIsAnnouncedFromTheConnectionsThread) {
  std::mutex m;
  std::condition_variable cv;
  int calls = 0;
  std::thread::id caller;
  Options o = fast_options();
  o.on_event = [&] {
    std::lock_guard lock(m);
    ++calls;
    caller = std::this_thread::get_id();
    cv.notify_all();
  };
  auto h = host(o);
  Hello told;
  RawPeer raw = greeted(h->port(), told);
  // Keepalives and acknowledgements are no events: they wake nobody.
  raw.send(encode_frame(FrameType::alive, "") + encode_count(0) + encode_frame(FrameType::alive, "") +
           encode_numbered(FrameType::message, 1, "wake up"));
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, kBound, [&] { return calls >= 2; }));  // connected, then the message
    EXPECT_NE(caller, std::this_thread::get_id());
  }
  // What was announced is there without waiting.
  Seen hs;
  ASSERT_TRUE(pump(*h, hs, messages_reach(1)));
  EXPECT_FALSE(h->next_event(Connection::Clock::now()));
  raw.send(encode_numbered(FrameType::message, 2, "again") + encode_frame(FrameType::alive, ""));
  ASSERT_TRUE(pump(*h, hs, messages_reach(2)));
  // The call comes just after its event is queued.
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, kBound, [&] { return calls >= 3; }));
  EXPECT_EQ(calls, 3);  // connected, and the two messages
}

// Connections that never say hello hold no more than a few places, and
// only for a while: the player still gets in.
TEST(NetConnection, ConnectionsThatSayNothingAreClosed) {
  auto h = host();
  std::vector<RawPeer> mute;
  for (int i = 0; i < 6; ++i) mute.push_back(RawPeer::to(h->port()));
  for (auto& m : mute) EXPECT_TRUE(m.closed());
  auto j = join(h->port());
  Seen js;
  EXPECT_TRUE(pump(*j, js, status_is(Status::connected)));
}

// A peer may say it had sent many messages before (those are not held to
// the rate, to come back at once), but never more than a game holds.
TEST(NetConnection, ADeclaredBacklogLetsThroughNoMoreThanAGameHolds) {
  Options o = fast_options();
  o.limits.max_history_messages = 50;
  auto h = host(o);
  Hello told;
  RawPeer raw = greeted(h->port(), told, "", 50, 0);
  std::string all;
  for (int i = 1; i <= 51; ++i) all += encode_numbered(FrameType::message, i, "m");
  raw.send(all);
  Seen hs;
  ASSERT_TRUE(pump(*h, hs, status_is(Status::ended)));
  EXPECT_EQ(hs.messages.size(), 50u);
  EXPECT_NE(hs.statuses.back().reason.find("more messages than a game holds"), std::string::npos)
      << hs.statuses.back().reason;
  // Declaring more than a game holds is refused at the hello.
  auto h2 = host(o);
  RawPeer liar = RawPeer::to(h2->port());
  liar.send_hello("football", "", 51, 0);
  auto answer = liar.telling_frame();
  ASSERT_TRUE(answer && answer->type == FrameType::bye);
}

TEST(NetConnection, AByeEndsBothSidesWithTheWordsSaid) {
  auto h = host();
  auto j = join(h->port());
  Seen hs, js;
  ASSERT_TRUE(pump(*h, hs, status_is(Status::connected)));
  j->end("gone home");
  EXPECT_EQ(j->status(), Status::ended);
  EXPECT_FALSE(j->send("late"));
  ASSERT_TRUE(pump(*h, hs, status_is(Status::ended)));
  EXPECT_EQ(hs.statuses.back().reason, "the other player ended the game: gone home");
}

TEST(NetConnection, WhatCannotBeReachedIsSaid) {
  std::string error;
  uint16_t port = 0;
  const int listener = loopback_listener(port);
  ::close(listener);  // nobody listens there now
  auto j = join(port);
  Seen js;
  ASSERT_TRUE(pump(*j, js, status_is(Status::ended)));
  EXPECT_NE(js.statuses.back().reason.find("could not reach 127.0.0.1:" + std::to_string(port)), std::string::npos)
      << js.statuses.back().reason;

  auto h = host();
  EXPECT_FALSE(Connection::listen(fast_options(), h->port(), error));
  EXPECT_NE(error.find("is in use by another program"), std::string::npos) << error;
  EXPECT_FALSE(Connection::connect(fast_options(), "host:99999", "", error));
  EXPECT_NE(error.find("not a number from 1 to 65535"), std::string::npos) << error;
}

}  // namespace
