// The tests' own ends of a connection: a raw peer that sends whatever bytes
// a test scripts and reads the frames it gets back, a raw host that accepts
// one connection on loopback, and a relay between two sides whose link can be
// made to swallow everything (as a cable pulled out would).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/wire.h"

namespace net_test {

using namespace platform::net;

// Every wait of these tests ends as soon as what it waits for is there; the
// bound is only for a failure, and generous for a loaded machine.
inline constexpr std::chrono::seconds kBound{30};

inline int loopback_listener(uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd, 8);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  port = ntohs(a.sin_port);
  return fd;
}

inline int connect_loopback(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

inline int accept_within(int listener, std::chrono::milliseconds bound) {
  pollfd p{listener, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(bound.count())) <= 0) return -1;
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

class RawPeer {
 public:
  explicit RawPeer(int fd) : fd_(fd), reader_(1 << 20) {}
  static RawPeer to(uint16_t port) { return RawPeer(connect_loopback(port)); }
  RawPeer(RawPeer&& o) noexcept : fd_(o.fd_), reader_(std::move(o.reader_)) { o.fd_ = -1; }
  ~RawPeer() { close(); }
  bool ok() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  void send(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;  // the other side closed: what it said is read next
      at += static_cast<size_t>(n);
    }
  }
  void send_hello(const std::string& program, const std::string& token, uint64_t sent, uint64_t received,
                  uint16_t version = kProtocolVersion) {
    Hello h;
    h.version = version;
    h.program = program;
    h.token = token;
    h.sent = sent;
    h.received = received;
    send(encode_hello(h));
  }

  // The next frame, nullopt when the connection closed (or nothing came in the bound).
  std::optional<Frame> frame() {
    const auto until = std::chrono::steady_clock::now() + kBound;
    for (;;) {
      if (auto f = reader_.next()) {
        if (f->type == FrameType::hello) reader_.hello_done();
        return f;
      }
      if (reader_.fault() != FrameReader::Fault::none || fd_ < 0) return std::nullopt;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return std::nullopt;
      reader_.feed(std::string_view(chunk, static_cast<size_t>(n)));
    }
  }
  // The next frame that is not a keepalive or an ack.
  std::optional<Frame> telling_frame() {
    for (;;) {
      auto f = frame();
      if (!f || (f->type != FrameType::alive && f->type != FrameType::ack)) return f;
    }
  }
  // Reads until the other side closes; false if it stays open for the bound.
  bool closed() {
    while (frame()) {
    }
    if (fd_ < 0) return true;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kBound).count())) <= 0) return false;
    char c;
    return ::recv(fd_, &c, 1, MSG_DONTWAIT) <= 0;
  }

 private:
  int fd_;
  FrameReader reader_;
};

// Passes bytes both ways between the connecting side and the host, or, while
// swallowing, keeps every connection open and passes nothing.
class Relay {
 public:
  explicit Relay(uint16_t host_port) : host_port_(host_port) {
    listener_ = loopback_listener(port_);
    if (pipe(control_) != 0) control_[0] = control_[1] = -1;
    thread_ = std::thread([this] { run(); });
  }
  ~Relay() {
    stop_ = true;
    poke();
    thread_.join();
    for (auto& p : pairs_) {
      ::close(p.first);
      ::close(p.second);
    }
    ::close(listener_);
    ::close(control_[0]);
    ::close(control_[1]);
  }
  uint16_t port() const { return port_; }
  void swallow(bool on) {
    swallowing_ = on;
    poke();
  }

 private:
  void poke() {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(control_[1], &c, 1);
  }
  void run() {
    while (!stop_) {
      std::vector<pollfd> fds{{control_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (auto& p : pairs_) {
        fds.push_back({p.first, POLLIN, 0});
        fds.push_back({p.second, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) {
        char buf[16];
        [[maybe_unused]] ssize_t n = ::read(control_[0], buf, sizeof buf);
      }
      if (fds[1].revents & POLLIN) {
        const int a = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int b = connect_loopback(host_port_);
        if (a >= 0 && b >= 0) pairs_.emplace_back(a, b);
        else {
          if (a >= 0) ::close(a);
          if (b >= 0) ::close(b);
        }
      }
      std::vector<size_t> gone;
      for (size_t i = 0; i < pairs_.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
          const pollfd& p = fds[2 + 2 * i + side];
          if (!p.revents) continue;
          const int to = side == 0 ? pairs_[i].second : pairs_[i].first;
          char chunk[8192];
          const ssize_t n = ::recv(p.fd, chunk, sizeof chunk, 0);
          if (n <= 0) {
            gone.push_back(i);
            break;
          }
          if (!swallowing_) ::send(to, chunk, static_cast<size_t>(n), MSG_NOSIGNAL);
        }
      }
      for (size_t k = gone.size(); k-- > 0;) {
        ::close(pairs_[gone[k]].first);
        ::close(pairs_[gone[k]].second);
        pairs_.erase(pairs_.begin() + static_cast<long>(gone[k]));
      }
    }
  }

  uint16_t host_port_, port_ = 0;
  int listener_ = -1;
  int control_[2] = {-1, -1};
  std::atomic<bool> stop_{false}, swallowing_{false};
  std::vector<std::pair<int, int>> pairs_;
  std::thread thread_;
};

}  // namespace net_test
