// The speaker where no sound device opens: silent, and nothing of SDL's
// audio left running to look for a sound card while the program waits.
#include "platform/window/sdl_speaker.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform;

namespace {

// The threads of this process.
int thread_count() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)task;
    ++count;
  }
  return count;
}

struct NoDeviceCase {
  const char* name;
  const char* driver;
  const char* variable;  // set to value for the case, or nullptr
  const char* value;
};

class SpeakerWithoutDevice : public ::testing::TestWithParam<NoDeviceCase> {
 protected:
  void SetUp() override {
    const NoDeviceCase& c = GetParam();
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    if (c.variable) setenv(c.variable, c.value, 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    if (GetParam().variable) unsetenv(GetParam().variable);
  }
};

// SDL's audio left started after the device failed to open keeps its
// driver's own threads: ALSA's looks for sound cards every few seconds, for
// as long as the program runs. A tone afterwards must not start it again.
TEST_P(SpeakerWithoutDevice, StopsSdlsAudioAndLooksForNoDeviceAgain) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  const int threads_before = thread_count();
  {
    SdlSpeaker speaker;
    EXPECT_FALSE(speaker.audible());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio still started with no device open";
    EXPECT_EQ(thread_count(), threads_before) << "a thread of SDL's audio still runs";
    for (int n = 0; n < 3; ++n) {
      speaker.play(1193180 / 440, n * 100000, 100000);
      EXPECT_EQ(speaker.time_left_us(), std::nullopt);
    }
    speaker.stop();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a tone started SDL's audio again";
    EXPECT_EQ(thread_count(), threads_before);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, SpeakerWithoutDevice,
    ::testing::Values(NoDeviceCase{"dummy_driver", "dummy", nullptr, nullptr},
                      // The file-writing driver with nowhere to write.
                      NoDeviceCase{"disk_file_unwritable", "disk", "SDL_DISKAUDIOFILE", "/nonexistent/speaker.raw"},
                      // ALSA asked for a device no machine has: this machine's
                      // case, a desktop with no sound card.
                      NoDeviceCase{"alsa_no_such_device", "alsa", "AUDIODEV", "sports_disk_no_such_device"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
