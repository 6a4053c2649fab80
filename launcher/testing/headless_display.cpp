#include "launcher/testing/headless_display.h"

#include <algorithm>

using namespace platform;

namespace launcher {

void HeadlessDisplay::script_key(int64_t at_us, BiosKey key) {
  // Kept in time order; keys at the same time stay in the order given.
  auto place = std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_script_), script_.end(),
                                at_us, [](int64_t t, const auto& entry) { return t < entry.first; });
  script_.insert(place, {at_us, key});
  deliver_keys();
}

void HeadlessDisplay::close_at(int64_t at_us) { close_at_us_ = at_us; }

void HeadlessDisplay::deliver_keys() {
  while (next_script_ < script_.size() && script_[next_script_].first <= now_us_) {
    keys_.push(script_[next_script_].second);
    ++next_script_;
  }
}

void HeadlessDisplay::set_video_mode(int mode) { modes_.push_back(mode); }

void HeadlessDisplay::select_palette(int palette) { palettes_.push_back(palette); }

void HeadlessDisplay::present(const CgaMemory& memory) {
  ++present_calls_;
  if (frames_.empty() || frames_.back().memory != memory) frames_.push_back({now_us_, memory});
}

int64_t HeadlessDisplay::now_us() { return now_us_; }

bool HeadlessDisplay::sleep_until(int64_t deadline_us) {
  ++sleep_calls_;
  if (close_at_us_ && std::max(now_us_, deadline_us) >= *close_at_us_) {
    now_us_ = std::max(now_us_, *close_at_us_);
    return false;
  }
  now_us_ = std::max(now_us_, deadline_us);
  deliver_keys();
  return true;
}

std::optional<BiosKey> HeadlessDisplay::read_key() {
  deliver_keys();
  if (keys_.empty()) {
    if (next_script_ >= script_.size()) return std::nullopt;  // nothing left to type: closed
    const int64_t at_us = script_[next_script_].first;
    if (close_at_us_ && at_us >= *close_at_us_) {
      now_us_ = std::max(now_us_, *close_at_us_);
      return std::nullopt;
    }
    now_us_ = std::max(now_us_, at_us);
    deliver_keys();
  }
  return keys_.pop();
}

}  // namespace launcher
