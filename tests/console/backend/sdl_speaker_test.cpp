// The speaker through SDL's file-writing audio driver: what would go to the
// sound card is read back and checked for pitch and for gaps between tones.
#include "console/backend/host_terminal.h"
#include "platform/window/sdl_speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <optional>
#include <utility>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using namespace console;

namespace {

std::vector<float> read_floats(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

// The pitch of samples [from, to) from their sign changes.
double pitch_hz(const std::vector<float>& s, size_t from, size_t to, int rate) {
  std::vector<size_t> edges;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] > 0) != (s[i] > 0)) edges.push_back(i);
  if (edges.size() < 4) return 0;
  return (edges.size() - 1) / 2.0 / (static_cast<double>(edges.back() - edges.front()) / rate);
}

// Where sound starts and ends in a recording: [first, last).
struct Sounding {
  size_t first = 0, last = 0;
};

Sounding sounding_part(const std::vector<float>& s) {
  Sounding part{0, s.size()};
  while (part.first < s.size() && s[part.first] == 0.0f) ++part.first;
  while (part.last > part.first && s[part.last - 1] == 0.0f) --part.last;
  return part;
}

// The longest run of quiet samples inside the sounding part, 5 ms in from
// either end (the fades): a square wave is loud everywhere but next to an edge.
int longest_quiet_run(const std::vector<float>& s, Sounding part, int rate) {
  const float peak = std::fabs(s[part.first + static_cast<size_t>(rate) / 100]);
  int quiet_run = 0, longest_quiet = 0;
  for (size_t i = part.first + static_cast<size_t>(rate) / 200; i + static_cast<size_t>(rate) / 200 < part.last; ++i) {
    quiet_run = std::fabs(s[i]) < peak * 0.5f ? quiet_run + 1 : 0;
    longest_quiet = std::max(longest_quiet, quiet_run);
  }
  return longest_quiet;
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
    platform::SdlSpeaker card;
    HostSpeaker speaker(card);
    if (!card.audible()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    int64_t t = 1000000;  // console clock; only differences matter
    for (int f : freqs) {
      speaker.play(Tone{f, kTimerHz / f, t, 200000});
      t += 200000;
    }
    wait_for_samples(kRate);  // the three tones and the time before them
  }
  std::vector<float> s = read_floats(path_);
  ASSERT_GE(s.size(), static_cast<size_t>(kRate * 6 / 10));

  const Sounding part = sounding_part(s);
  ASSERT_LT(part.first, part.last);
  const size_t first = part.first;
  EXPECT_NEAR(static_cast<double>(part.last - part.first) / kRate, 0.6, 0.01);
  EXPECT_LE(longest_quiet_run(s, part, kRate), 1);

  // Each tone's pitch from its sign changes, away from the joins.
  for (int n = 0; n < 3; ++n) {
    size_t from = first + static_cast<size_t>(n * 0.2 * kRate + 0.02 * kRate);
    size_t to = first + static_cast<size_t>((n + 1) * 0.2 * kRate - 0.02 * kRate);
    double expected = static_cast<double>(kTimerHz) / (kTimerHz / freqs[n]);
    EXPECT_NEAR(pitch_hz(s, from, to, kRate), expected, expected * 0.01) << "tone " << n;
  }
}

// The console's tunes on the real clock, through the disk driver. The driver
// takes a buffer every SDL_DISKAUDIODELAY milliseconds, so its clock runs
// faster or slower than the system's; tones timed by the system's clock would
// run dry (a gap) or pile up ahead.
class SleepingTerminal : public Terminal {
 public:
  void show(const ScreenModel&) override {}
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override {
    std::this_thread::sleep_for(std::chrono::microseconds(timeout_us));
    return std::nullopt;
  }
  void restore(bool) override {}
};

class SteadyClock : public Clock {
 public:
  int64_t now_us() override {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  }
  TimeOfDay time_of_day() override { return {}; }
};

struct TuneCase {
  const char* name;
  const char* delay_ms;  // nullptr: the driver's own (10 ms); 512 samples at 48 kHz are 10.7 ms of sound
  std::vector<std::pair<int, int>> notes;  // Hz, ticks
  int times;
};

class ConsoleTuneOnDisk : public SdlSpeakerOnDisk, public ::testing::WithParamInterface<TuneCase> {};

TEST_P(ConsoleTuneOnDisk, PlaysWithoutAGapAtItsLength) {
  constexpr int kRate = 48000;
  const TuneCase& c = GetParam();
  if (c.delay_ms) setenv("SDL_DISKAUDIODELAY", c.delay_ms, 1);
  double ticks = 0;
  {
    platform::SdlSpeaker card;
    HostSpeaker speaker(card);
    if (!card.audible()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    SteadyClock clock;
    SleepingTerminal terminal;
    TextConsole console(terminal, clock, speaker, BreakMode::code_3);
    for (int n = 0; n < c.times; ++n) {
      for (const auto& [freq_hz, note_ticks] : c.notes) {
        console.tone(freq_hz, note_ticks);
        ticks += note_ticks;
      }
    }
    wait_for_samples(static_cast<size_t>((ticks * 65536 / kTimerHz + 0.3) * kRate));
  }
  unsetenv("SDL_DISKAUDIODELAY");
  std::vector<float> s = read_floats(path_);
  const Sounding part = sounding_part(s);
  ASSERT_LT(part.first, part.last);
  EXPECT_NEAR(static_cast<double>(part.last - part.first) / kRate, ticks * 65536 / kTimerHz, 0.01);
  EXPECT_LE(longest_quiet_run(s, part, kRate), 1);
  // The first note at its pitch.
  const int first_hz = c.notes[0].first;
  const double expected = static_cast<double>(kTimerHz) / (kTimerHz / first_hz);
  const size_t first_end = part.first + static_cast<size_t>(c.notes[0].second * 65536.0 / kTimerHz * kRate);
  EXPECT_NEAR(pitch_hz(s, part.first + kRate / 200, first_end - kRate / 200, kRate), expected, expected * 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, ConsoleTuneOnDisk,
    ::testing::Values(TuneCase{"birdie_drivers_own_pace", nullptr, {{2000, 1}, {1000, 1}, {2000, 1}, {1000, 1}}, 5},
                      TuneCase{"birdie_fast_device", "8", {{2000, 1}, {1000, 1}, {2000, 1}, {1000, 1}}, 5},
                      TuneCase{"bogey_fast_device", "8", {{500, 2}, {100, 2}}, 5},
                      TuneCase{"bogey_slow_device", "13", {{500, 2}, {100, 2}}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The signal mask of each thread of this process but the calling one, from
// /proc: the hex word after "SigBlk:".
std::vector<unsigned long long> other_threads_blocked_signals() {
  std::vector<unsigned long long> masks;
  const std::string self = std::to_string(::gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigBlk:", 0) == 0) masks.push_back(std::stoull(line.substr(7), nullptr, 16));
    }
  }
  return masks;
}

// Ctrl+Z, the resume and the ending signals must run on the main thread,
// where the terminal session keeps its state: a handler on the audio thread
// would give the terminal back while the main thread goes on drawing.
TEST_F(SdlSpeakerOnDisk, ItsThreadsTakeNoSignals) {
  platform::SdlSpeaker card;
    HostSpeaker speaker(card);
  if (!card.audible()) GTEST_SKIP() << "SDL's disk audio driver is not available";
  const auto masks = other_threads_blocked_signals();
  ASSERT_FALSE(masks.empty()) << "the speaker started no thread";
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH, SIGINT, SIGTERM, SIGUSR1, SIGPIPE}) {
    for (unsigned long long mask : masks) EXPECT_TRUE(mask >> (sig - 1) & 1) << "signal " << sig << " not blocked";
  }
}

TEST(SdlSpeaker, SilentWithoutASoundDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    platform::SdlSpeaker card;
    HostSpeaker speaker(card);
    EXPECT_FALSE(card.audible());
    speaker.play(Tone{440, kTimerHz / 440, 0, 100000});  // nothing happens, nothing breaks
    speaker.stop(50000);
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
