// The one steady clock of the disk, in microseconds: waits, tone lengths,
// frame pacing and the show's timeline all count on it.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

inline int64_t steady_now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
