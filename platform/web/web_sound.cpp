// The page's audio sleeps while the speaker is silent: the page suspends its
// audio context after a second of silence (web/page_audio.js) and a tone
// wakes it here, so a program waiting for a key keeps no audio running.
#include <emscripten.h>

#include "platform/sound_output.h"

namespace platform {

// clang-format off
EM_JS(void, wake_page_audio, (), {
  if (Module.sportsDiskAudio) Module.sportsDiskAudio.wake();
});
// clang-format on

void sound_output_wanted() { wake_page_audio(); }

}  // namespace platform
