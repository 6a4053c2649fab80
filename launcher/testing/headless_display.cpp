/*
 * Plays a display without a screen, on a simulated clock that sleeping and waiting for input move
 * forward. Scripted keys and clicks share one time-ordered list, where next_script_ divides what
 * has been queued from what is still to come. Modes, palettes and changed frames are recorded as
 * they arrive.
 */
#include "launcher/testing/headless_display.h"

#include <algorithm>

using namespace platform;

namespace launcher {

void HeadlessDisplay::script_key(int64_t at_us, BiosKey key) {
  // Kept in time order; keys at the same time stay in the order given.
  auto place = std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_script_), script_.end(),
                                at_us, [](int64_t t, const auto& entry) { return t < entry.first; });
  // The search starts at next_script_, so an entry already due still lands among the undelivered:
  // at clock 100, a key for 50 is queued at once.
  script_.insert(place, {at_us, MenuInput{key, std::nullopt}});
  deliver_keys();
}

void HeadlessDisplay::script_click(int64_t at_us, PictureClick click) {
  auto place = std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_script_), script_.end(),
                                at_us, [](int64_t t, const auto& entry) { return t < entry.first; });
  script_.insert(place, {at_us, MenuInput{std::nullopt, click}});
  deliver_keys();
}

void HeadlessDisplay::close_at(int64_t at_us) { close_at_us_ = at_us; }

void HeadlessDisplay::deliver_keys() {
  while (next_script_ < script_.size() && script_[next_script_].first <= now_us_) {
    const MenuInput& input = script_[next_script_].second;
    if (input.key) keys_.push(*input.key);
    if (input.click) clicks_.push_back(*input.click);
    ++next_script_;
  }
}

void HeadlessDisplay::set_video_mode(int mode) { modes_.push_back(mode); }

void HeadlessDisplay::select_palette(int palette) { palettes_.push_back(palette); }

void HeadlessDisplay::present(const CgaMemory& memory) {
  ++present_calls_;
  // A frame equal to the last is not stored again: A, A, B, A leaves three frames but counts four
  // calls.
  if (frames_.empty() || frames_.back().memory != memory) frames_.push_back({now_us_, memory});
}

int64_t HeadlessDisplay::now_us() { return now_us_; }

bool HeadlessDisplay::sleep_until(int64_t deadline_us) {
  ++sleep_calls_;
  // With the clock at 100, a close at 200 and a deadline of 300, the clock stops at 200 and
  // nothing more is delivered.
  if (close_at_us_ && std::max(now_us_, deadline_us) >= *close_at_us_) {
    now_us_ = std::max(now_us_, *close_at_us_);
    return false;
  }
  now_us_ = std::max(now_us_, deadline_us);
  deliver_keys();
  // Clicks due during a sleep are dropped; keys stay queued for the next read.
  clicks_.clear();
  return true;
}

std::optional<BiosKey> HeadlessDisplay::read_key() {
  for (;;) {
    // Clicks met while waiting for a key are consumed and lost.
    const std::optional<MenuInput> input = read_input();
    if (!input) return std::nullopt;
    if (input->key) return input->key;
  }
}

std::optional<MenuInput> HeadlessDisplay::read_input() {
  deliver_keys();
  if (keys_.empty() && clicks_.empty()) {
    if (next_script_ >= script_.size()) return std::nullopt;  // nothing left to type: closed
    const int64_t at_us = script_[next_script_].first;
    // On a tie the close wins over the input.
    if (close_at_us_ && at_us >= *close_at_us_) {
      now_us_ = std::max(now_us_, *close_at_us_);
      return std::nullopt;
    }
    now_us_ = std::max(now_us_, at_us);
    deliver_keys();
  }
  // Keys go before clicks, even one queued earlier.
  if (!keys_.empty()) return MenuInput{keys_.pop(), std::nullopt};
  const PictureClick click = clicks_.front();
  clicks_.pop_front();
  return MenuInput{std::nullopt, click};
}

}  // namespace launcher
