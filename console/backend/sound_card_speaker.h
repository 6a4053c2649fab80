// The console's tones on the machine's speaker (platform/window/sdl_speaker.h):
// the sound card's square wave, or silence where no sound device opens.
#pragma once

#include <cstdint>
#include <optional>

#include "console/text_console.h"
#include "platform/window/sdl_speaker.h"

namespace console {

class SoundCardSpeaker : public Speaker {
 public:
  void play(const Tone& tone) override { speaker_.play(tone.divisor, tone.start_us, tone.duration_us); }
  // The console stops a tone at its present.
  void stop(int64_t /*at_us*/) override { speaker_.stop(); }
  std::optional<int64_t> time_left_us() override { return speaker_.time_left_us(); }
  // False when no sound device opened (play and stop then do nothing).
  bool audible() const { return speaker_.audible(); }

 private:
  platform::SdlSpeaker speaker_;
};

}  // namespace console
