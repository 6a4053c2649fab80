// Arbitrary rnd.dat contents (and portion bounds) through the order loader
// and the dissolve: nothing outside the picture or the screen is touched.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "launcher/cga_screen.h"
#include "launcher/transitions.h"

using namespace platform;
using namespace launcher;

namespace {

// A display whose clock jumps to every deadline.
class InstantDisplay : public Display {
 public:
  void set_video_mode(int) override {}
  void select_palette(int) override {}
  void present(const CgaMemory&) override {}
  int64_t now_us() override { return now_us_; }
  bool sleep_until(int64_t deadline_us) override {
    if (deadline_us > now_us_) now_us_ = deadline_us;
    return true;
  }
  std::optional<BiosKey> read_key() override { return std::nullopt; }

 private:
  int64_t now_us_ = 0;
};

// A file of this process's own, in memory, so that fuzzing workers side by
// side never write into each other's and nothing is left behind.
int order_file() {
  static const int fd = memfd_create("rnd.dat", 0);
  if (fd < 0) __builtin_trap();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int16_t first = 0, last = 7999;
  if (size >= 4) {
    std::memcpy(&first, data, 2);
    std::memcpy(&last, data + 2, 2);
    data += 4;
    size -= 4;
  }
  const int fd = order_file();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) __builtin_trap();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  DissolveOrder table{};
  if (!load_dissolve_order(path, table)) __builtin_trap();
  std::vector<uint8_t> picture(kPictureBufferBytes, 0x5A);
  InstantDisplay display;
  CgaMemory screen{};
  set_video_mode(display, screen, 4);
  dissolve(display, screen, picture.data(), table, first, last);
  return 0;
}
