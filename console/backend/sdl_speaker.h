// The PC speaker through SDL2 audio: the console's tones as a square wave,
// or silence where no sound device opens. In a browser tab the same wave
// goes to the page's own audio worklet instead (web_speaker.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "console/text_console.h"

namespace console {

class SdlSpeaker : public Speaker {
 public:
  SdlSpeaker();
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void play(const Tone& tone) override;
  void stop(int64_t at_us) override;
  // By the samples the device has taken; nullopt when no device opened.
  std::optional<int64_t> time_left_us() override;
  // False when no sound device opened (play and stop then do nothing).
  bool audible() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace console
