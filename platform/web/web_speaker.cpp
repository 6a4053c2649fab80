// The PC speaker in a browser tab: the tones as the same square
// wave (SquareWave), rendered here when a tone is scheduled and handed to
// the page's own audio (web/page_audio.js), whose audio worklet plays each
// stretch of samples at its frame of the audio context's clock. SDL's audio
// for the web would play through the deprecated script processor, called
// ninety times a second whether anything sounds or not.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sound_output.h"
#include "platform/square_wave.h"
#include "platform/window/sdl_speaker.h"

namespace platform {

namespace {

// clang-format off
// The page's audio: its sample rate (0 where the browser has none).
EM_JS(int, page_audio_open, (), {
  return Module.sportsDiskAudio ? Module.sportsDiskAudio.open() : 0;
});
// The frame the page's audio is playing now.
EM_JS(double, page_audio_frame, (), {
  return Module.sportsDiskAudio.frame();
});
// count samples to play from frame on; a tail is a fade to silence that the
// next stretch replaces where it overlaps.
EM_JS(void, page_audio_play, (double frame, const float* samples, int count, int tail), {
  Module.sportsDiskAudio.play(frame, HEAPF32.slice(samples >> 2, (samples >> 2) + count), tail !== 0);
});
// Silence from frame on.
EM_JS(void, page_audio_stop, (double frame), {
  Module.sportsDiskAudio.stop(frame);
});
// clang-format on

}  // namespace

struct SdlSpeaker::Impl {
  int rate = 0;
  SquareWave wave{48000};
  int64_t base = 0;  // the audio context's frame of the wave's sample 0
  // Deviation: Tones start a little late
  // How far ahead of the frame playing a tone from silence is put (the
  // messages to the worklet and its quantum of 128 frames), and how long
  // before its end a tone counts as run out for the caller.
  int64_t latency = 0;
  bool scheduled = false;
  int64_t last_end_us = 0;
  int64_t last_end_sample = 0;  // in the wave's samples
  std::vector<float> samples;

  int64_t now() const { return static_cast<int64_t>(page_audio_frame()) - base; }
  int64_t samples_for(int64_t us) const { return (us * rate + 500000) / 1000000; }
  // A fresh wave from the frame playing now: nothing sounds or is to come.
  void start_afresh() {
    base += now();
    wave = SquareWave(rate);
  }
};

SdlSpeaker::SdlSpeaker() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.rate = page_audio_open();
  if (m.rate <= 0) return;
  m.wave = SquareWave(m.rate);
  m.base = static_cast<int64_t>(page_audio_frame());
  m.latency = m.rate * 30 / 1000;
}

SdlSpeaker::~SdlSpeaker() {
  if (impl_->rate > 0) page_audio_stop(page_audio_frame());
}

bool SdlSpeaker::audible() const { return impl_->rate > 0; }

void SdlSpeaker::play(int divisor, int64_t start_us, int64_t duration_us) {
  Impl& m = *impl_;
  if (m.rate <= 0 || divisor <= 0 || duration_us <= 0) return;
  sound_output_wanted();
  const int64_t now = m.now();
  const bool follows = m.scheduled && start_us == m.last_end_us && m.last_end_sample > now;
  // After a silence (its fade already handed on) the wave starts again
  // where the clock is.
  if (!follows && m.wave.position() < now) {
    m.start_afresh();
    m.scheduled = false;
  }
  const int64_t at = m.now();
  int64_t start = follows ? m.last_end_sample : std::max(at + m.latency, m.wave.position());
  if (m.scheduled) start = std::max(start, m.last_end_sample);
  const int64_t end = start + m.samples_for(duration_us);
  m.wave.add_note(start, end, divisor);
  // The stretch up to the tone's end, then on a copy of the wave its fade
  // to silence, which a tone that follows replaces.
  const int64_t from = m.wave.position();
  m.samples.resize(static_cast<size_t>(end - from));
  m.wave.render(m.samples.data(), static_cast<int>(m.samples.size()));
  page_audio_play(static_cast<double>(m.base + from), m.samples.data(), static_cast<int>(m.samples.size()), 0);
  SquareWave fade = m.wave;
  m.samples.resize(static_cast<size_t>(std::max<int64_t>(1, std::llround(SquareWave::kRampSeconds * m.rate) + 1)));
  fade.render(m.samples.data(), static_cast<int>(m.samples.size()));
  page_audio_play(static_cast<double>(m.base + end), m.samples.data(), static_cast<int>(m.samples.size()), 1);
  m.scheduled = true;
  m.last_end_us = start_us + duration_us;
  m.last_end_sample = end;
}

std::optional<int64_t> SdlSpeaker::time_left_us() {
  Impl& m = *impl_;
  if (m.rate <= 0) return std::nullopt;
  if (!m.scheduled) return 0;
  const int64_t left = m.last_end_sample - m.latency - m.now();
  if (left <= 0) return 0;
  return (left * 1000000 + m.rate - 1) / m.rate;
}

// A tone is stopped at the present: what was handed on from there is
// cut (with a short fade), and the next tone starts on a fresh wave.
void SdlSpeaker::stop() {
  Impl& m = *impl_;
  if (m.rate <= 0 || !m.scheduled) return;
  const int64_t cut = m.now() + m.latency;
  if (cut < m.last_end_sample) page_audio_stop(static_cast<double>(m.base + cut));
  m.start_afresh();
  m.base += m.latency;
  m.scheduled = false;
}

}  // namespace platform
