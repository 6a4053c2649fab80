#include "platform/window/sdl_speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/no_signals_in_new_threads.h"
#include "platform/sound_output.h"
#include "platform/square_wave.h"

namespace platform {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kBufferSamples = 512;  // about 11 ms: the fixed latency

// Sound libraries may complain on standard error, which is the terminal the
// screen may be drawn on; while they start and stop, it goes nowhere.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = dup(STDERR_FILENO);
    int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) close(null_fd);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

void quiet_log(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

struct SdlSpeaker::Impl {
  SDL_AudioDeviceID device = 0;
  std::mutex mutex;  // the wave is shared with the audio callback
  std::unique_ptr<SquareWave> wave;
  // Deviation: Tones start a little late
  // How far ahead of the rendered samples a tone from silence is put, and
  // how long before its end a tone counts as run out for the caller: the
  // audio thread renders a buffer ahead, and the next tone must be in the
  // schedule before the renderer reaches the end of this one.
  int64_t latency_samples = 0;
  // The last tone scheduled: its end on the caller's clock and in samples.
  // Tones are timed by samples rendered, the device's own clock, so a device
  // whose clock runs faster or slower than the caller's opens no gap.
  bool scheduled = false;
  int64_t last_end_us = 0;
  int64_t last_end_sample = 0;

  int64_t samples_for(int64_t us) const { return (us * wave->sample_rate() + 500000) / 1000000; }

  static void callback(void* self, Uint8* stream, int len) {
    auto* impl = static_cast<Impl*>(self);
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->wave->render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
  }
};

SdlSpeaker::SdlSpeaker() : impl_(std::make_unique<Impl>()) {
  QuietStderr quiet;
  const NoSignalsInNewThreads signals_stay_on_this_thread;
  SDL_LogSetOutputFunction(quiet_log, nullptr);
  // Only sound: no signal handlers, no video, hands off the terminal.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &Impl::callback;
  want.userdata = impl_.get();
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool no_sound_there = driver && std::strcmp(driver, "dummy") == 0;
  if (!no_sound_there)
    impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (impl_->device == 0) {
    // Silence, and SDL's audio stopped again at once: left running, its
    // driver goes on looking for sound cards (ALSA's every few seconds, on
    // a thread of its own) while the program waits for a key.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  const int rate = have.freq > 0 ? have.freq : kSampleRate;
  impl_->wave = std::make_unique<SquareWave>(rate);
  impl_->latency_samples = 2 * static_cast<int64_t>(have.samples > 0 ? have.samples : kBufferSamples) + rate / 100;
  SDL_PauseAudioDevice(impl_->device, 0);
}

SdlSpeaker::~SdlSpeaker() {
  QuietStderr quiet;
  if (!impl_->device) return;  // SDL's audio was stopped at the start
  SDL_CloseAudioDevice(impl_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSpeaker::audible() const { return impl_->device != 0; }

void SdlSpeaker::play(int divisor, int64_t start_us, int64_t duration_us) {
  Impl& m = *impl_;
  if (!m.device || divisor <= 0 || duration_us <= 0) return;
  std::lock_guard<std::mutex> lock(m.mutex);
  // A tone that follows the last one starts on its last sample; any other
  // starts from silence, a little ahead of the renderer (and never on top of
  // a tone still to come).
  const bool follows = m.scheduled && start_us == m.last_end_us && m.last_end_sample > m.wave->position();
  int64_t start = follows ? m.last_end_sample : m.wave->position() + m.latency_samples;
  if (m.scheduled) start = std::max(start, m.last_end_sample);
  const int64_t end = start + m.samples_for(duration_us);
  m.wave->add_note(start, end, divisor);
  m.scheduled = true;
  sound_output_wanted();
  m.last_end_us = start_us + duration_us;
  m.last_end_sample = end;
}

std::optional<int64_t> SdlSpeaker::time_left_us() {
  Impl& m = *impl_;
  if (!m.device) return std::nullopt;
  std::lock_guard<std::mutex> lock(m.mutex);
  if (!m.scheduled) return 0;
  const int64_t left = m.last_end_sample - m.latency_samples - m.wave->position();
  if (left <= 0) return 0;
  const int rate = m.wave->sample_rate();
  return (left * 1000000 + rate - 1) / rate;
}

// A tone is stopped at the present, which the schedule keeps
// latency_samples ahead of the renderer.
void SdlSpeaker::stop() {
  Impl& m = *impl_;
  if (!m.device) return;
  std::lock_guard<std::mutex> lock(m.mutex);
  if (!m.scheduled) return;
  m.wave->stop_at(m.wave->position() + m.latency_samples);
  m.scheduled = false;
}

}  // namespace platform
