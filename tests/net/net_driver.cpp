// One side of a test exchange over the link: hosts or joins, then sends
// COUNT numbered messages, at most WINDOW ahead of what it has received of
// the other side's, and prints every event as a line:
//
//   address 10.77.1.2:47811     (hosting: each address to give)
//   status connected | status waiting_for_peer: why | status ended: why
//   got 17 host 17              (the other side's message 17)
//   own 3 joiner 3              (one of its own, given back by the host)
//   notice why
//   done                        (all sent and acknowledged, all received)
//
// Usage: net_driver host PORT COUNT [WINDOW]
//        net_driver join HOST[:PORT] COUNT [WINDOW] [TOKEN]
// Ends with 0 once done (after a bye), 1 when the connection ended before.
//
// For the measurements of bench/: "net_driver echo PORT" hosts and sends
// every message back; "net_driver ping HOST[:PORT] N" joins it, times N
// round trips (a message out, its echo back) 20 ms apart, prints
// "round trip: min A ms, median B ms, max C ms over N", then "idle" and
// stays connected, silent, until it is ended.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/net/connection.h"

using namespace platform::net;

namespace {

int usage() {
  std::fprintf(stderr, "usage: net_driver host PORT COUNT [WINDOW]\n"
                       "       net_driver join HOST[:PORT] COUNT [WINDOW] [TOKEN]\n"
                       "       net_driver echo PORT | net_driver ping HOST[:PORT] N\n");
  return 2;
}

Options football() {
  Options options;
  options.program = "football";
  return options;
}

int echo(uint16_t port) {
  std::string error;
  auto c = Connection::listen(football(), port, error);
  if (!c) {
    std::fprintf(stderr, "net_driver: %s\n", error.c_str());
    return 1;
  }
  std::printf("port %u\n", c->port());
  std::fflush(stdout);
  for (;;) {
    auto e = c->next_event(std::nullopt);
    if (e->kind == Event::Kind::message) c->send(e->payload);
    if (e->kind == Event::Kind::status && e->status == Status::ended) return 0;
  }
}

int ping(const char* where, long count) {
  std::string error;
  auto c = Connection::connect(football(), where, "", error);
  if (!c) {
    std::fprintf(stderr, "net_driver: %s\n", error.c_str());
    return 1;
  }
  std::vector<double> ms;
  for (long i = 1; i <= count; ++i) {
    const std::string payload = "ping " + std::to_string(i);
    const auto start = Connection::Clock::now();
    c->send(payload);
    for (;;) {
      auto e = c->next_event(std::nullopt);
      if (e->kind == Event::Kind::status && e->status == Status::ended) {
        std::fprintf(stderr, "net_driver: %s\n", e->reason.c_str());
        return 1;
      }
      if (e->kind == Event::Kind::message && e->payload == payload) break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Connection::Clock::now() - start).count());
    // One a game's pace (50 a second), well within what the other side takes.
    while (auto e = c->next_event(start + std::chrono::milliseconds(20))) {
      if (e->kind == Event::Kind::status && e->status == Status::ended) return 1;
    }
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const long slow = std::count_if(ms.begin(), ms.end(), [&](double t) { return t > 2 * median; });
  std::printf("round trip: min %.2f ms, median %.2f ms, 90th %.2f ms, max %.2f ms over %ld; "
              "%ld over twice the median\nidle\n",
              ms.front(), median, ms[ms.size() * 9 / 10], ms.back(), count, slow);
  std::fflush(stdout);
  for (;;) {
    auto e = c->next_event(std::nullopt);
    if (e->kind == Event::Kind::status && e->status == Status::ended) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "echo") return echo(static_cast<uint16_t>(std::strtol(argv[2], nullptr, 10)));
  if (argc == 4 && std::string(argv[1]) == "ping" && std::strtol(argv[3], nullptr, 10) > 0)
    return ping(argv[2], std::strtol(argv[3], nullptr, 10));
  if (argc < 4) return usage();
  const std::string mode = argv[1];
  const long count = std::strtol(argv[3], nullptr, 10);
  const long window = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 5;
  if ((mode != "host" && mode != "join") || count < 1 || window < 1) return usage();
  const Options options = football();
  std::string error;
  std::unique_ptr<Connection> c;
  if (mode == "host") {
    c = Connection::listen(options, static_cast<uint16_t>(std::strtol(argv[2], nullptr, 10)), error);
  } else {
    c = Connection::connect(options, argv[2], argc > 5 ? argv[5] : "", error);
  }
  if (!c) {
    std::fprintf(stderr, "net_driver: %s\n", error.c_str());
    return 1;
  }
  if (mode == "host") {
    for (const auto& a : c->addresses()) std::printf("address %s\n", a.c_str());
    std::printf("port %u\n", c->port());
    std::fflush(stdout);
  }
  const std::string me = mode == "host" ? "host" : "joiner";
  long sent = 0, received = 0;
  auto send_what_may_go = [&] {
    while (sent < count && sent < received + window) {
      ++sent;
      c->send(me + " " + std::to_string(sent));
    }
  };
  send_what_may_go();
  for (;;) {
    // Acknowledgements are not events: look again now and then for the last ones.
    auto e = c->next_event(Connection::Clock::now() + std::chrono::milliseconds(200));
    if (e) {
      switch (e->kind) {
        case Event::Kind::message:
          ++received;
          std::printf("got %llu %s\n", static_cast<unsigned long long>(e->seq), e->payload.c_str());
          break;
        case Event::Kind::own_message:
          std::printf("own %llu %s\n", static_cast<unsigned long long>(e->seq), e->payload.c_str());
          break;
        case Event::Kind::notice: std::printf("notice %s\n", e->reason.c_str()); break;
        case Event::Kind::status:
          if (e->status == Status::connected) std::printf("status connected\n");
          else if (e->status == Status::waiting_for_peer) std::printf("status waiting_for_peer: %s\n", e->reason.c_str());
          else std::printf("status ended: %s\n", e->reason.c_str());
          break;
      }
      std::fflush(stdout);
    }
    send_what_may_go();
    const bool done = received >= count && c->acknowledged() >= static_cast<uint64_t>(count);
    if (!done && e && e->kind == Event::Kind::status && e->status == Status::ended) return 1;
    if (done) {
      std::printf("done\n");
      std::fflush(stdout);
      // The other side may still wait for the acknowledgement of its last:
      // stay until it says goodbye (or the link goes).
      if (mode == "join") {
        c->end("done");
        return 0;
      }
      while (c->status() == Status::connected) {
        auto last = c->next_event(std::nullopt);
        if (last && last->kind == Event::Kind::status && last->status != Status::connected) return 0;
      }
      return 0;
    }
  }
}
