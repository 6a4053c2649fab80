// The speaker through SDL's file-writing audio driver: what would go to the
// sound card is read back and checked for pitch and for gaps between tones.
#include "console/backend/sdl_speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

std::vector<float> read_floats(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

class SdlSpeakerOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("speaker-test-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(path_);
  }
  // Waits (generously) until the driver has written at least count samples.
  void wait_for_samples(size_t count) {
    for (int i = 0; i < 3000; ++i) {
      std::error_code ec;
      if (std::filesystem::file_size(path_, ec) >= count * sizeof(float)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::filesystem::path path_;
};

TEST_F(SdlSpeakerOnDisk, BackToBackTonesWithoutGapAtTheirPitch) {
  constexpr int kRate = 48000;
  const int freqs[] = {440, 880, 660};
  {
    SdlSpeaker speaker;
    if (!speaker.audible()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    int64_t t = 1000000;  // console clock; only differences matter
    for (int f : freqs) {
      speaker.play(Tone{f, kTimerHz / f, t, 200000});
      t += 200000;
    }
    wait_for_samples(kRate);  // the three tones and the time before them
  }
  std::vector<float> s = read_floats(path_);
  ASSERT_GE(s.size(), static_cast<size_t>(kRate * 6 / 10));

  // Where sound starts and ends.
  size_t first = 0, last = s.size();
  while (first < s.size() && s[first] == 0.0f) ++first;
  while (last > first && s[last - 1] == 0.0f) --last;
  ASSERT_LT(first, last);
  const double sounding_s = static_cast<double>(last - first) / kRate;
  EXPECT_NEAR(sounding_s, 0.6, 0.01);

  // No quiet stretch inside: each sample is loud or next to an edge.
  const float peak = std::fabs(s[first + kRate / 10]);
  int quiet_run = 0, longest_quiet = 0;
  for (size_t i = first + kRate / 200; i + kRate / 200 < last; ++i) {
    quiet_run = std::fabs(s[i]) < peak * 0.5f ? quiet_run + 1 : 0;
    longest_quiet = std::max(longest_quiet, quiet_run);
  }
  EXPECT_LE(longest_quiet, 1);

  // Each tone's pitch from its sign changes, away from the joins.
  for (int n = 0; n < 3; ++n) {
    size_t from = first + static_cast<size_t>(n * 0.2 * kRate + 0.02 * kRate);
    size_t to = first + static_cast<size_t>((n + 1) * 0.2 * kRate - 0.02 * kRate);
    std::vector<size_t> edges;
    for (size_t i = from + 1; i < to; ++i)
      if ((s[i - 1] > 0) != (s[i] > 0)) edges.push_back(i);
    ASSERT_GE(edges.size(), 4u);
    double hz = (edges.size() - 1) / 2.0 / (static_cast<double>(edges.back() - edges.front()) / kRate);
    double expected = static_cast<double>(kTimerHz) / (kTimerHz / freqs[n]);
    EXPECT_NEAR(hz, expected, expected * 0.01) << "tone " << n;
  }
}

TEST(SdlSpeaker, SilentWithoutASoundDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    SdlSpeaker speaker;
    EXPECT_FALSE(speaker.audible());
    speaker.play(Tone{440, kTimerHz / 440, 0, 100000});  // nothing happens, nothing breaks
    speaker.stop(50000);
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
