// Tones on the console's clock, the time of day, the random source and the
// end of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"

using namespace platform;
using namespace console;

namespace {

// The length of n thirty-seconds of a tick, to the nearest microsecond.
int64_t n32_us(int64_t n32) { return (n32 * 2048 * 1000000 + kTimerHz / 2) / kTimerHz; }

// A request returns as soon as its own tone can start, not when it ends. The first returns at 0,
// the second after the first tone's four ticks, and the third after eight, when its tone has just
// begun.
TEST(Tones, FourFourFourPlayBackToBackAndTheThirdReturnsAfterEightTicks) {
  TestConsole t;
  std::vector<int64_t> returned_at;
  for (int i = 0; i < 3; ++i) {
    t.console.tone(440, 4);
    returned_at.push_back(t.clock.now_us());
  }
  const int64_t four = n32_us(128);
  ASSERT_EQ(t.speaker.tones.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.speaker.tones[i].start_us, i * four) << "tone " << i;
    EXPECT_EQ(t.speaker.tones[i].duration_us, four);
    EXPECT_EQ(t.speaker.tones[i].freq_hz, 440);
    // Integer division on purpose: 1193180 / 440 is 2711 with the remainder dropped.
    EXPECT_EQ(t.speaker.tones[i].divisor, 1193180 / 440);
  }
  EXPECT_EQ(returned_at, (std::vector<int64_t>{0, four, 2 * four}));
  // The two waits are each rounded to a whole microsecond, so their sum can be slightly off the
  // exact eight ticks. The tolerance of 2 covers that.
  EXPECT_NEAR(static_cast<double>(returned_at[2]), 8 * kTickSeconds * 1e6, 2.0);
}

// A speaker with a clock of its own, as a sound device has: it plays its
// tones end to end at percent of the console's pace, or not at all (0).
class DeviceClockSpeaker : public RecordingSpeaker {
 public:
  // The clock is held by reference, so it must outlive the speaker. The tests declare the clock
  // first for that reason.
  DeviceClockSpeaker(VirtualClock& clock, int64_t percent) : clock_(clock), percent_(percent) {}
  void play(const Tone& tone) override {
    RecordingSpeaker::play(tone);
    // Tones queue up: one given while another plays is added to the end of the queue, and one
    // given after a silence starts from the device's present time.
    end_device_us_ = std::max(end_device_us_, device_now_us()) + tone.duration_us;
  }
  // The answer is in the console's time, not the device's. At 80 percent, 80 microseconds left to
  // play take 100 on the console's clock.
  std::optional<int64_t> time_left_us() override {
    const int64_t left = end_device_us_ - device_now_us();
    if (left <= 0) return 0;
    // At percent 0 the device's clock stands still. The time left is then returned unscaled, which
    // avoids a division by zero and never shrinks.
    return percent_ == 0 ? left : left * 100 / percent_;
  }

 private:
  // The device's time is derived from the virtual clock, so it moves only when that clock is
  // advanced.
  int64_t device_now_us() const { return clock_.now_us() * percent_ / 100; }
  VirtualClock& clock_;
  int64_t percent_;
  // When the last queued tone ends, in the device's own time. Comparing it directly with
  // clock_.now_us() would mix two time scales.
  int64_t end_device_us_ = 0;
};

struct DevicePace {
  const char* name;
  int64_t percent;
};

class TonesByTheDevicesClock : public testing::TestWithParam<DevicePace> {};

// The console has to ask the speaker how much is left instead of trusting its own clock. The parts
// are built by hand here because TestConsole brings its own speaker.
TEST_P(TonesByTheDevicesClock, EachRequestWaitsUntilTheDeviceHasPlayedTheToneBefore) {
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  DeviceClockSpeaker speaker(clock, GetParam().percent);
  TextConsole console(terminal, clock, speaker, BreakMode::code_3);
  const int64_t tone_us = n32_us(4 * 32);
  for (int i = 0; i < 3; ++i) console.tone(440, 4);
  // The third request returned once the device had played two tones, by its
  // clock, and not later than the console's next look after that.
  const int64_t played_two_us = 2 * tone_us * 100 / GetParam().percent;
  EXPECT_GE(clock.now_us(), played_two_us);
  EXPECT_LT(clock.now_us(), played_two_us + TextConsole::kSpeakerRecheckUs);
  // One run: each tone follows the one before.
  ASSERT_EQ(speaker.tones.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    // The start times recorded with the tones are spaced by the tone length itself, whatever the
    // device's pace, so the run has no gaps or overlaps on paper.
    EXPECT_EQ(speaker.tones[i].start_us, speaker.tones[i - 1].start_us + tone_us) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Paces, TonesByTheDevicesClock,
                         testing::Values(DevicePace{"faster", 125}, DevicePace{"slower", 80}),
                         [](const auto& info) { return std::string(info.param.name); });

// With a pace of 0 the time left never falls, so the second request could wait for ever. It gives
// up after the first tone's length plus the stall limit, at most one recheck later.
TEST(Tones, ADeviceThatStallsHoldsTheProgramNoLongerThanTheStallLimit) {
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  DeviceClockSpeaker speaker(clock, 0);  // never plays a sample
  TextConsole console(terminal, clock, speaker, BreakMode::code_3);
  console.tone(440, 4);
  console.tone(440, 4);
  EXPECT_LE(clock.now_us(), n32_us(4 * 32) + TextConsole::kStalledSpeakerUs + TextConsole::kSpeakerRecheckUs);
  // The lower bound matters too: giving up sooner would cut off a device that is merely slow.
  EXPECT_GT(clock.now_us(), n32_us(4 * 32) + TextConsole::kStalledSpeakerUs);
}

// The key is set to arrive while the second request is still waiting for the first tone to end.
// The wait must take it in and keep it for the next poll_key.
TEST(Tones, KeysTypedWhileAToneWaitsAreStored) {
  TestConsole t;
  t.console.tone(440, 4);
  t.terminal.push_char(1000, 'g');
  t.console.tone(440, 4);
  EXPECT_EQ(t.console.poll_key(), "g");
}

// A refusal tone asked for while a tone sounds is dropped and returns at
// once; any other tone waits for the sounding one as before.
struct OverlapCase {
  const char* name;
  // Which of the two requests goes through refusal_tone; the other kind goes through tone.
  bool first_is_refusal, second_is_refusal;
  size_t tones;             // tones the speaker was given
  int64_t returned_at_n32;  // when the second request returned, in 1/32 tick
};

class ToneWhileOneSounds : public testing::TestWithParam<OverlapCase> {};

TEST_P(ToneWhileOneSounds, OnlyARefusalIsDropped) {
  const OverlapCase& c = GetParam();
  TestConsole t;
  // Both kinds are asked for with the same length of two ticks, so the outcome depends on the kind
  // alone. The two frequencies tell which request reached the speaker.
  auto ask = [&](bool refusal, int freq_hz) {
    if (refusal) {
      t.console.refusal_tone(freq_hz, 2);
    } else {
      t.console.tone(freq_hz, 2);
    }
  };
  ask(c.first_is_refusal, 220);
  ask(c.second_is_refusal, 330);
  // Two ticks are 64 thirty-seconds: the second request returns then if it waited, or at 0 if it
  // was dropped.
  EXPECT_EQ(t.clock.now_us(), n32_us(c.returned_at_n32));
  ASSERT_EQ(t.speaker.tones.size(), c.tones);
  EXPECT_EQ(t.speaker.tones[0].freq_hz, 220);
  // A dropped request leaves one entry in the list, so tones[1] may be read only when two are
  // expected.
  if (c.tones == 2) {
    EXPECT_EQ(t.speaker.tones[1].freq_hz, 330);
    EXPECT_EQ(t.speaker.tones[1].start_us, n32_us(64)) << "follows the first with no gap";
  }
}

// What happens depends on the second request alone. A refusal that is already sounding makes an
// ordinary tone wait just as any tone does.
INSTANTIATE_TEST_SUITE_P(Table, ToneWhileOneSounds,
                         testing::Values(OverlapCase{"tone_then_tone", false, false, 2, 64},
                                         OverlapCase{"refusal_then_tone", true, false, 2, 64},
                                         OverlapCase{"tone_then_refusal", false, true, 1, 0},
                                         OverlapCase{"refusal_then_refusal", true, true, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pause is exactly the length of the first tone, so the second refusal comes at the very
// moment the first ends. That moment counts as ended, and the tone is played.
TEST(Tones, ARefusalToneSoundsOnceTheToneBeforeHasEnded) {
  TestConsole t;
  t.console.refusal_tone(220, 2);
  t.console.pause_us(n32_us(64));
  t.console.refusal_tone(220, 2);
  ASSERT_EQ(t.speaker.tones.size(), 2u);
  EXPECT_EQ(t.speaker.tones[1].start_us, n32_us(64));
}

// A thousand refusals a millisecond apart cost no time of their own; the
// one that sounds next is the first asked for after the last has ended.
TEST(Tones, RefusalsFasterThanTheirToneNeverHoldTheProgram) {
  TestConsole t;
  constexpr int64_t kApartUs = 1000;
  for (int i = 0; i < 1000; ++i) {
    t.console.refusal_tone(220, 2);
    t.console.pause_us(kApartUs);
  }
  // The clock shows just the thousand pauses. Had any refusal waited, the total would be higher.
  EXPECT_EQ(t.clock.now_us(), 1000 * kApartUs);
  // Without a second tone the loop below would check nothing and still pass.
  ASSERT_GT(t.speaker.tones.size(), 1u);
  for (size_t i = 1; i < t.speaker.tones.size(); ++i) {
    const int64_t end_before = t.speaker.tones[i - 1].start_us + t.speaker.tones[i - 1].duration_us;
    // The end of the tone before, rounded up to the next whole millisecond, when the next request
    // comes. Two ticks last about 109.85 ms, so a tone from 0 is followed by one at 110 ms.
    EXPECT_EQ(t.speaker.tones[i].start_us, (end_before + kApartUs - 1) / kApartUs * kApartUs) << i;
  }
}

// By a sound device's own clock too: the device still playing means dropped.
TEST(Tones, ARefusalIsDroppedWhileTheDeviceStillPlays) {
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  DeviceClockSpeaker speaker(clock, 80);
  TextConsole console(terminal, clock, speaker, BreakMode::end_program);
  console.refusal_tone(220, 2);
  clock.advance_us(n32_us(64) + 1000);  // over by the console's clock, not by the device's
  console.refusal_tone(220, 2);
  // At this point the device has played only 80 percent of the time passed, about 88.7 ms of a
  // tone of 109.85 ms. The console's clock alone would have let the second refusal through.
  EXPECT_EQ(speaker.tones.size(), 1u);
}

// 36 is one below the lowest frequency allowed. A refusal may be dropped for its timing, but its
// arguments are held to the same limits as those of tone.
TEST(Tones, ARefusalToneHasTheToneRange) {
  TestConsole t;
  EXPECT_THROW(t.console.refusal_tone(36, 2), ProgramEnd);
}

// The first tone lasts about 55 ms and is long over after the pause. The second starts at the
// present time and is not joined to the end of the first.
TEST(Tones, AToneAfterSilenceStartsNow) {
  TestConsole t;
  t.console.tone(440, 1);
  t.console.pause_us(500000);
  t.console.tone(660, 1);
  ASSERT_EQ(t.speaker.tones.size(), 2u);
  EXPECT_EQ(t.speaker.tones[1].start_us, 500000);
}

struct LengthCase {
  double ticks;
  // The length expected, in thirty-seconds of a tick, after rounding and the cap of 65535.
  int64_t n32;
};

class ToneLength : public testing::TestWithParam<LengthCase> {};

TEST_P(ToneLength, RoundedToThirtySecondsOfATickAndCapped) {
  TestConsole t;
  t.console.tone(1000, GetParam().ticks);
  ASSERT_EQ(t.speaker.tones.size(), 1u);
  EXPECT_EQ(t.speaker.tones[0].duration_us, n32_us(GetParam().n32));
}

// The length is ticks times 32, rounded to the nearest whole number and then held to 65535. 2047
// gives 65504. 2047.99 gives 65535.68, which would round to 65536 and is capped, as is everything
// from 2048 up. 65535.5 is still within the range tone accepts, so it is shortened and not
// refused.
INSTANTIATE_TEST_SUITE_P(Table, ToneLength,
                         testing::Values(LengthCase{1, 32}, LengthCase{0.5, 16}, LengthCase{1.0 / 32, 1},
                                         LengthCase{0.02, 1},  // 0.64 thirty-seconds
                                         LengthCase{1.01, 32},  // 32.32
                                         LengthCase{1.02, 33},  // 32.64
                                         LengthCase{2047, 65504}, LengthCase{2047.99, 65535},
                                         LengthCase{2048, 65535}, LengthCase{3000, 65535},
                                         LengthCase{65535.5, 65535}),
                         [](const auto& info) {
                           // The ticks to the hundredth: 1.02 is "Ticks1_02".
                           const long hundredths = std::lround(info.param.ticks * 100);
                           const long cents = hundredths % 100;
                           // The extra zero keeps the hundredths two digits wide, so 1.02 cannot
                           // be read as 1.2. A dot is not allowed in a test name, hence the
                           // underscore.
                           return "Ticks" + std::to_string(hundredths / 100) + (cents < 10 ? "_0" : "_") +
                                  std::to_string(cents);
                         });

// Zero does not wait its turn as a short tone would: it cuts off the 50-tick tone at 1000
// microseconds, when it is asked for.
TEST(Tones, DurationZeroStopsTheSoundingTone) {
  TestConsole t;
  t.console.tone(440, 0);  // silence already: nothing to stop
  EXPECT_TRUE(t.speaker.stops.empty());
  t.console.tone(440, 50);
  t.console.pause_us(1000);
  t.console.tone(440, 0);
  ASSERT_EQ(t.speaker.stops.size(), 1u);
  EXPECT_EQ(t.speaker.stops[0], 1000);
  // The next tone starts at once: nothing is sounding.
  t.console.tone(440, 1);
  // Stopping must also clear the remembered end of the tone, or this one would wait out the rest
  // of the 50 ticks.
  EXPECT_EQ(t.speaker.tones.back().start_us, 1000);
}

// The fraction is dropped, not rounded: 1193180 / 800 is 1491.475 and 1193180 / 32767 is about
// 36.4. The lowest and highest frequencies allowed are both in the table.
TEST(Tones, DivisorIsTheWholePartOfTimerOverFrequency) {
  const std::vector<std::pair<int, int>> table = {{37, 32248}, {800, 1491}, {1000, 1193}, {32767, 36}};
  for (auto [freq, divisor] : table) {
    TestConsole t;
    t.console.tone(freq, 1);
    // at(0) throws if no tone was recorded, where an index would read past the end.
    EXPECT_EQ(t.speaker.tones.at(0).divisor, divisor) << freq << " Hz";
  }
}

// 0.01 ticks are 0.32 thirty-seconds and round to 0, so nothing is given to the speaker. Unlike a
// duration of exactly zero it does not stop the sounding tone; the call returns after that tone's
// full tick.
TEST(Tones, TooShortToSoundStillWaitsForTheSoundingTone) {
  TestConsole t;
  t.console.tone(440, 1);
  t.console.tone(440, 0.01);  // below half a thirty-second of a tick
  EXPECT_EQ(t.speaker.tones.size(), 1u);
  EXPECT_EQ(t.clock.now_us(), n32_us(32));
}

// -------------------------------------------------------------------- time of day

struct TimeCase {
  int h, m, s, hundredths;
  const char* text;
};

class TimeOfDayText : public testing::TestWithParam<TimeCase> {};

// The text has no place for hundredths, so 50 and above count as one more second.
TEST_P(TimeOfDayText, RoundsHundredthsIntoTheSeconds) {
  const TimeCase& c = GetParam();
  TestConsole t;
  t.clock.set_time_of_day(c.h, c.m, c.s, c.hundredths);
  EXPECT_EQ(t.console.time_of_day(), c.text);
}

// The rounding has to carry through: 12:34:59.50 becomes 12:35:00, 9:59:59.99 moves on the hour,
// and 23:59:59.50 passes midnight to 00:00:00 and not to 24:00:00.
INSTANTIATE_TEST_SUITE_P(Table, TimeOfDayText,
                         testing::Values(TimeCase{0, 0, 0, 0, "00:00:00"}, TimeCase{9, 5, 7, 49, "09:05:07"},
                                         TimeCase{9, 5, 7, 50, "09:05:08"}, TimeCase{12, 34, 59, 50, "12:35:00"},
                                         TimeCase{9, 59, 59, 99, "10:00:00"},
                                         TimeCase{23, 59, 59, 50, "00:00:00"},
                                         TimeCase{23, 59, 59, 49, "23:59:59"}),
                         [](const auto& info) {
                           const TimeCase& c = info.param;
                           // Pads each part to two digits, which keeps the names at one width:
                           // 9:05:07.49 gives "At090507_49".
                           auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
                           return "At" + two(c.h) + two(c.m) + two(c.s) + "_" + two(c.hundredths);
                         });

// 61.5 seconds after 10:00:00 it is 10:01:01.50, and the half second rounds up to 02.
TEST(TimeOfDay, RunsOnWithTheVirtualClock) {
  TestConsole t;
  t.clock.set_time_of_day(10, 0, 0);
  t.console.pause_us(61500000);
  EXPECT_EQ(t.console.time_of_day(), "10:01:02");
}

// -------------------------------------------------------------------- random source

TEST(Random, FirstNumberFromStateFive) {
  RandomSource r;
  EXPECT_EQ(r.state(), 5u);
  // 5 * 214013 + 1744579 is 2814644, already below 2^24. A 24-bit whole number divided by 2^24 is
  // exact in a float, so comparing with EXPECT_EQ is sound.
  EXPECT_EQ(r.next(), 2814644.0f / 16777216.0f);
  EXPECT_EQ(r.state(), 2814644u);
}

// Seeding keeps the lowest eight bits of the state, so the same seed can lead to different
// numbers. After one step from 5 the state is 0x2AF2B4; its last byte 0xB4, or 180, survives each
// of the three seeds.
TEST(Random, SeedReplacesTheUpperSixteenBits) {
  RandomSource r;
  r.next();
  r.seed(0);
  EXPECT_EQ(r.state(), 180u);
  r.seed(0xFFFF);
  EXPECT_EQ(r.state(), 0xFFFFB4u);
  r.seed(0x1234);
  EXPECT_EQ(r.state(), 0x1234B4u);
}

TEST(Random, StaysInsideZeroToOneAndTwentyFourBits) {
  RandomSource r;
  r.seed(0xFFFF);
  for (int i = 0; i < 100000; ++i) {
    const uint32_t before = r.state();
    const float v = r.next();
    ASSERT_LT(r.state(), 1u << 24);
    // The product can overflow 32 bits. Unsigned arithmetic then wraps at 2^32, a multiple of
    // 2^24, so the remainder is still right.
    ASSERT_EQ(r.state(), (before * 214013u + 1744579u) % (1u << 24));
    ASSERT_GE(v, 0.0f);
    // Even the largest state, 2^24 - 1, divided by 2^24 fits a float without rounding up to 1.
    ASSERT_LT(v, 1.0f);
  }
}

// -------------------------------------------------------------------- end of the program

struct CloseCase {
  const char* name;
  bool set_text_mode;
  // Whether the terminal is told to leave the last screen standing. It is the opposite of
  // set_text_mode in both cases.
  bool keep_screen;
};

class CloseConsole : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseConsole, StopsTheToneShowsTheCursorAndGivesTheTerminalBack) {
  TestConsole t;
  if (GetParam().set_text_mode) t.console.set_text_mode();
  t.console.write_text("last page");
  // A hundred ticks, so the tone is still sounding when the console closes and there is something
  // to stop.
  t.console.tone(440, 100);
  t.console.close_console();
  EXPECT_EQ(t.speaker.stops.size(), 1u);
  EXPECT_TRUE(t.terminal.restored());
  EXPECT_EQ(t.terminal.kept_screen(), GetParam().keep_screen);
  // The console starts with its cursor hidden, so closing has to turn it on and show the screen
  // once more before the terminal is handed back.
  EXPECT_TRUE(t.terminal.shown().cursor_visible);
  EXPECT_EQ(t.terminal.shown().row_text(1, 1, 9), "last page");
  // Taken after the first close, so any further output or second stop from closing again shows up
  // as a difference.
  const int shows = t.terminal.show_count();
  t.console.close_console();  // a second close does nothing
  EXPECT_EQ(t.terminal.show_count(), shows);
  EXPECT_EQ(t.speaker.stops.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, CloseConsole,
                         testing::Values(CloseCase{"viewer_keeps_its_screen", false, true},
                                         CloseCase{"golf_changed_the_mode", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunProgram, NormalEndClosesAndGivesZero) {
  TestConsole t;
  EXPECT_EQ(run_console_program(t.console, [&] { t.console.write_text("hi"); }), 0);
  EXPECT_TRUE(t.terminal.restored());
}

// The full message with the name of the call goes to the error output and ends with a line break.
// The screen gets the general text alone, on row 2 because the cursor was on row 1. The status
// stays 0, as for a normal end.
TEST(RunProgram, ProgramEndGivesItsStatusAndPrintsItsMessageAfterClosing) {
  TestConsole t;
  testing::internal::CaptureStderr();
  const int status = run_console_program(t.console, [&] { t.console.locate(26, 1); });
  // Fetching the text also ends the capture, so each CaptureStderr is paired with one fetch.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Illegal function call in locate(26, 1)\n");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(t.terminal.restored());
  EXPECT_EQ(t.terminal.shown().row_text(2, 1, 21), "Illegal function call");
}

// An end without a message must not leave even an empty line behind.
TEST(RunProgram, QuietEndPrintsNothing) {
  TestConsole t;
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_console_program(t.console, [&] { t.console.end_program(0); }), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// An exception other than ProgramEnd is reported by its own text and gives status 1. The terminal
// still has to be restored, or the user would be left with a changed one.
TEST(RunProgram, OtherFailureRestoresTheTerminalAndGivesOne) {
  TestConsole t;
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_console_program(t.console, [] { throw std::runtime_error("broken"); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "broken\n");
  EXPECT_TRUE(t.terminal.restored());
}

// The loop has no exit of its own, so the test ends when the terminal's idle limit is reached and
// it throws. ScriptExhausted must come out of run_console_program and not be turned into status 1;
// otherwise a test whose script is too short would look like a program that failed.
TEST(RunProgram, ARunOutScriptPassesThroughAfterClosing) {
  TestConsole t;
  t.terminal.set_idle_limit_us(1000000);
  EXPECT_THROW(run_console_program(t.console,
                                   [&] {
                                     for (;;) {
                                       t.console.poll_key();
                                       t.console.wait_for_input(-1);
                                     }
                                   }),
               ScriptedTerminal::ScriptExhausted);
  EXPECT_TRUE(t.terminal.restored());
}

}  // namespace
