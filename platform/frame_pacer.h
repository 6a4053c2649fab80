// The redraw pacing every display of the disk shares: a picture that changed
// is drawn at most once a frame (16 ms), and a wait wakes for the next frame
// that is wanted or for its own deadline, whichever comes first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace platform {

class FramePacer {
 public:
  static constexpr int64_t kFrameIntervalUs = 16'000;

  // Whether a wanted frame may be drawn now.
  bool due(int64_t now_us, bool wanted) const { return wanted && now_us >= last_frame_us_ + kFrameIntervalUs; }
  void drawn(int64_t now_us) { last_frame_us_ = now_us; }
  // When to wake: the deadline, or the next wanted frame if sooner;
  // INT64_MAX when there is neither.
  int64_t wake_at(std::optional<int64_t> deadline_us, bool wanted) const {
    int64_t wake_us = deadline_us ? *deadline_us : INT64_MAX;
    if (wanted) wake_us = std::min(wake_us, last_frame_us_ + kFrameIntervalUs);
    return wake_us;
  }

 private:
  int64_t last_frame_us_ = INT64_MIN / 2;
};

}  // namespace platform
