// The PC speaker's sound as samples: a square wave at 1193180 / divisor Hz,
// from a schedule of notes counted in samples. Pure (no audio device), so
// pitch, gaps and clicks can be checked on the samples themselves.
#pragma once

#include <cstdint>
#include <deque>

namespace platform {

class SquareWave {
 public:
  static constexpr double kRampSeconds = 0.0015;  // fade in from / out to silence

  explicit SquareWave(int sample_rate, float amplitude = 0.2f, int ramp_samples = -1);

  // A note of 1193180 / divisor Hz over samples [start, end). Notes come in
  // order: one that starts before the position (or before the end of the
  // note before it) starts there instead. A note that starts where the one
  // before it ends follows it with no gap; the wave keeps its phase and takes
  // the new period at its next edge, as the timer chip reloads its count.
  void add_note(int64_t start_sample, int64_t end_sample, int divisor);
  // Silence from sample on (at the earliest from the position): a note
  // sounding then ends there and later ones are forgotten.
  void stop_at(int64_t sample);
  // The next count samples, from the position on.
  void render(float* out, int count);

  int64_t position() const { return position_; }
  // Nothing sounding (fade included) and nothing to come.
  bool idle() const { return notes_.empty() && gain_ <= 0.0; }
  int sample_rate() const { return sample_rate_; }

 private:
  struct Note {
    int64_t start, end;
    double half_period;  // in samples
    uint64_t id;
  };

  double next_box_sample();

  int sample_rate_;
  float amplitude_;
  double ramp_step_;
  std::deque<Note> notes_;
  uint64_t next_id_ = 1;
  uint64_t sounding_id_ = 0;  // the note the wave is playing (0: none)
  int64_t position_ = 0;
  bool running_ = false;      // the wave is oscillating (possibly fading)
  double gain_ = 0.0;
  double level_ = 1.0;
  double time_to_edge_ = 0.0;
  double half_period_ = 1.0;
  double pending_half_period_ = 0.0;  // taken at the next edge
};

}  // namespace platform
