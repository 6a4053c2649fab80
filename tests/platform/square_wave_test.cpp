// The speaker's square wave: pitch, back-to-back notes, phase, fades.
#include "platform/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/pc_timer.h"

using namespace platform;

namespace {

std::vector<float> render(SquareWave& w, int count) {
  std::vector<float> out(static_cast<size_t>(count));
  w.render(out.data(), count);
  return out;
}

// Positions (relative to the buffer) where the sign changes.
std::vector<int> sign_changes(const std::vector<float>& s, int from = 0) {
  std::vector<int> at;
  for (size_t i = static_cast<size_t>(from) + 1; i < s.size(); ++i)
    if ((s[i - 1] > 0) != (s[i] > 0) && s[i - 1] != 0 && s[i] != 0) at.push_back(static_cast<int>(i));
  return at;
}

TEST(SquareWave, PitchFromZeroCrossings) {
  constexpr int kRate = 48000;
  for (int freq_hz : {37, 110, 440, 800, 2000, 5000, 12000}) {
    int divisor = kTimerInputHz / freq_hz;
    double expected_hz = static_cast<double>(kTimerInputHz) / divisor;
    SquareWave w(kRate);
    w.add_note(0, kRate, divisor);
    auto s = render(w, kRate);
    auto edges = sign_changes(s, kRate / 10);  // past the fade-in
    ASSERT_GE(edges.size(), 4u) << freq_hz;
    double span_s = static_cast<double>(edges.back() - edges.front()) / kRate;
    double measured_hz = (edges.size() - 1) / 2.0 / span_s;
    EXPECT_NEAR(measured_hz, expected_hz, expected_hz * 0.01) << freq_hz;
  }
}

// One sample per timer tick makes every half period a whole number of samples.
constexpr int kTickRate = kTimerInputHz;
constexpr float kAmp = 0.5f;
constexpr int kRamp = 100;

TEST(SquareWave, BackToBackNotesHaveNoGapAndKeepPhase) {
  SquareWave w(kTickRate, kAmp, kRamp);
  w.add_note(0, 5250, 1000);      // half period 500 samples
  w.add_note(5250, 10000, 600);   // half period 300 samples
  auto s = render(w, 12000);

  // Full level from the end of the fade-in to the end of the second note:
  // no dip where the notes meet.
  for (int i = kRamp; i < 10000; ++i) ASSERT_FLOAT_EQ(std::fabs(s[i]), kAmp) << "at " << i;

  // The half period running at 5250 is finished at the old length (edge at
  // 5500), then the new length follows.
  auto edges = sign_changes(s);
  std::vector<int> expected;
  for (int e = 500; e <= 5500; e += 500) expected.push_back(e);
  for (int e = 5800; e < 10000; e += 300) expected.push_back(e);
  ASSERT_GE(edges.size(), expected.size());
  edges.resize(expected.size());
  EXPECT_EQ(edges, expected);

  // After the last note, a fade to silence and nothing more.
  EXPECT_LT(std::fabs(s[10000 + kRamp / 2]), kAmp);
  for (int i = 10000 + kRamp; i < 12000; ++i) ASSERT_EQ(s[i], 0.0f) << "at " << i;
  EXPECT_TRUE(w.idle());
}

TEST(SquareWave, FadesOnlyAtSilenceEdges) {
  SquareWave w(kTickRate, kAmp, kRamp);
  w.add_note(0, 3000, 1000);
  w.add_note(4000, 6000, 1000);  // a gap of 1000 samples between
  auto s = render(w, 7000);

  // Fade-in rises steadily to the full level.
  EXPECT_GT(std::fabs(s[0]), 0.0f);
  EXPECT_LT(std::fabs(s[0]), kAmp * 0.05f);
  for (int i = 1; i < kRamp; ++i) ASSERT_GE(std::fabs(s[i]), std::fabs(s[i - 1]));
  EXPECT_FLOAT_EQ(std::fabs(s[kRamp]), kAmp);
  // Fade-out after the first note, silence in the gap.
  EXPECT_LT(std::fabs(s[3000 + kRamp / 2]), kAmp * 0.75f);
  for (int i = 3000 + kRamp; i < 4000; ++i) ASSERT_EQ(s[i], 0.0f);
  // The second note starts afresh with its own fade-in, high half first.
  EXPECT_GT(s[4000], 0.0f);
  EXPECT_LT(s[4000], kAmp * 0.05f);
  EXPECT_FLOAT_EQ(s[4000 + kRamp], kAmp);
}

TEST(SquareWave, StopCutsTheSoundingNoteAndForgetsLaterOnes) {
  SquareWave w(kTickRate, kAmp, kRamp);
  w.add_note(0, 100000, 1000);
  w.add_note(100000, 200000, 800);
  auto before = render(w, 2000);
  w.stop_at(3000);
  auto s = render(w, 10000);
  EXPECT_FLOAT_EQ(std::fabs(s[999]), kAmp);          // sample 2999: still sounding
  for (int i = 1000 + kRamp; i < 10000; ++i) ASSERT_EQ(s[i], 0.0f);
  EXPECT_TRUE(w.idle());

  // A stop asked for in the past takes effect at once.
  w.add_note(0, 50000, 1000);  // starts now, at the position
  render(w, 500);
  w.stop_at(0);
  auto t = render(w, 1000);
  for (int i = kRamp; i < 1000; ++i) ASSERT_EQ(t[i], 0.0f);
}

TEST(SquareWave, LateNoteStartsAtOnce) {
  SquareWave w(kTickRate, kAmp, kRamp);
  render(w, 1000);
  w.add_note(200, 2000, 1000);  // asked for a start already passed
  auto s = render(w, 1000);
  EXPECT_NE(s[0], 0.0f);
  EXPECT_FLOAT_EQ(std::fabs(s[kRamp]), kAmp);
}

}  // namespace
