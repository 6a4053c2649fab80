// The PC speaker through SDL2 audio: tones as a square wave on the sound
// card, or silence where no sound device opens. In a browser tab the same
// wave goes to the page's own audio worklet instead (platform/web/web_speaker.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/host.h"

namespace platform {

class SdlSpeaker : public Speaker {
 public:
  // Opens the sound device, once: where none opens, the speaker stays
  // silent for its whole life and never looks for one again.
  SdlSpeaker();
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // A tone of kTimerInputHz / divisor Hz from start_us for duration_us, on
  // the caller's clock. A tone whose start is the end of the one before it
  // follows it with no gap.
  void play(int divisor, int64_t start_us, int64_t duration_us) override;
  // Silence from now on (cuts off a sounding tone).
  void stop() override;
  // How long until the last tone has run out, by the samples the device
  // has taken; nullopt when no device opened.
  std::optional<int64_t> time_left_us() override;
  // False when no sound device opened (play and stop then do nothing).
  bool audible() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
