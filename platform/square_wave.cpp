/*
 * Turns a queue of notes into samples: add_note and stop_at edit the queue, and render plays it
 * and alone moves position_ on. Notes stay sorted and never overlap, so render need only look at
 * the front one. Times are absolute sample numbers, so successive render calls continue one wave.
 */
#include "platform/square_wave.h"

#include <algorithm>
#include <cmath>

#include "platform/pc_timer.h"

namespace platform {

SquareWave::SquareWave(int sample_rate, float amplitude, int ramp_samples)
    : sample_rate_(sample_rate), amplitude_(amplitude) {
  // Negative picks the default fade, 66 samples at 44100 Hz; zero makes the step 1, which is no
  // fade.
  if (ramp_samples < 0) ramp_samples = static_cast<int>(std::lround(kRampSeconds * sample_rate));
  ramp_step_ = ramp_samples > 0 ? 1.0 / ramp_samples : 1.0;
}

void SquareWave::add_note(int64_t start_sample, int64_t end_sample, int divisor) {
  if (divisor <= 0) return;
  start_sample = std::max(start_sample, position_);
  if (!notes_.empty()) start_sample = std::max(start_sample, notes_.back().end);
  if (end_sample <= start_sample) return;
  // At 48000 Hz a divisor of 1193 gives about 24 samples per half wave. The floor bounds how many
  // edges next_box_sample loops over.
  double half = static_cast<double>(sample_rate_) * divisor / kTimerInputHz / 2.0;
  notes_.push_back(Note{start_sample, end_sample, std::max(half, 1e-3), next_id_++});
}

void SquareWave::stop_at(int64_t sample) {
  sample = std::max(sample, position_);
  while (!notes_.empty() && notes_.back().start >= sample) notes_.pop_back();
  if (!notes_.empty() && notes_.back().end > sample) notes_.back().end = sample;
}

// The square wave averaged over one sample: edges inside the sample count
// by the part of the sample they take, which keeps high notes from turning
// into noise.
double SquareWave::next_box_sample() {
  // With level_ at 1 and one edge 0.25 into the sample, the result is 0.25 - 0.75 = -0.5.
  double acc = 0.0, t = 0.0;
  while (time_to_edge_ <= 1.0 - t) {
    acc += level_ * time_to_edge_;
    t += time_to_edge_;
    level_ = -level_;
    if (pending_half_period_ > 0.0) {
      half_period_ = pending_half_period_;
      pending_half_period_ = 0.0;
    }
    time_to_edge_ = half_period_;
  }
  acc += level_ * (1.0 - t);
  time_to_edge_ -= 1.0 - t;
  return acc;
}

void SquareWave::render(float* out, int count) {
  for (int i = 0; i < count; ++i, ++position_) {
    while (!notes_.empty() && notes_.front().end <= position_) notes_.pop_front();
    const Note* note = !notes_.empty() && notes_.front().start <= position_ ? &notes_.front() : nullptr;
    if (note) {
      if (!running_) {
        // From silence: a fresh wave, faded in.
        running_ = true;
        level_ = 1.0;
        half_period_ = note->half_period;
        time_to_edge_ = half_period_;
        pending_half_period_ = 0.0;
      } else if (note->id != sounding_id_ && note->half_period != half_period_) {
        pending_half_period_ = note->half_period;
      }
      sounding_id_ = note->id;
      gain_ = std::min(1.0, gain_ + ramp_step_);
    } else {
      sounding_id_ = 0;
      // The wave runs on while it fades: a note that comes before gain_ reaches 0 joins it in
      // phase instead of starting afresh.
      gain_ = std::max(0.0, gain_ - ramp_step_);
      if (gain_ <= 0.0) running_ = false;
    }
    out[i] = running_ ? static_cast<float>(amplitude_ * gain_ * next_box_sample()) : 0.0f;
  }
}

}  // namespace platform
