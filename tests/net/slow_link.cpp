// A slow and lossy link where the kernel has no netem: every packet routed
// into the tun device TUN is held DELAY_MS and given back, except LOSS_PERCENT
// of them, dropped at random (seeded, so a run can be repeated). It runs in
// the middle namespace of the end-to-end tests, between the two machines.
//
// Usage: slow_link TUN DELAY_MS LOSS_PERCENT [SEED]
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: slow_link TUN DELAY_MS LOSS_PERCENT [SEED]\n");
    return 2;
  }
  const auto delay = std::chrono::milliseconds(std::strtol(argv[2], nullptr, 10));
  const double loss = std::strtod(argv[3], nullptr) / 100.0;
  std::mt19937 random(argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 1u);
  std::uniform_real_distribution<double> draw(0.0, 1.0);

  const int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::perror("slow_link: /dev/net/tun");
    return 1;
  }
  ifreq request{};
  request.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::strncpy(request.ifr_name, argv[1], IFNAMSIZ - 1);
  if (ioctl(fd, TUNSETIFF, &request) != 0) {
    std::perror("slow_link: TUNSETIFF");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  using Clock = std::chrono::steady_clock;
  struct Held {
    Clock::time_point due;
    std::string bytes;
  };
  std::deque<Held> held;
  long passed = 0, dropped = 0;
  for (;;) {
    int timeout = -1;
    if (!held.empty()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(held.front().due - Clock::now()).count();
      timeout = left < 0 ? 0 : static_cast<int>(left);
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
      char packet[65536];
      const ssize_t n = read(fd, packet, sizeof packet);
      if (n > 0) {
        if (draw(random) < loss) ++dropped;
        else held.push_back({Clock::now() + delay, std::string(packet, static_cast<size_t>(n))});
      }
    }
    const auto now = Clock::now();
    while (!held.empty() && held.front().due <= now) {
      if (write(fd, held.front().bytes.data(), held.front().bytes.size()) > 0) ++passed;
      held.pop_front();
    }
    (void)passed;
    (void)dropped;
  }
}
