// Recording and replaying through the hosts in front of a fake host on a
// virtual clock: what a program is given in the round and in its replay,
// the replay's own keys, a journal cut off, and the tones.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/journal/journal_hosts.h"
#include "platform/pc_keyboard.h"
#include "platform/plain_file.h"
#include "tests/platform/journal/fake_host.h"
#include "tests/platform/testing/temp_folder.h"

using namespace platform;
using namespace platform::journal;
using journal_test::FakeHost;
using journal_test::PlayedTone;

namespace {

// What a program saw on its host: each wait's answer and the clock then.
struct Seen {
  std::optional<InputEvent> event;
  int64_t now_us;
  bool operator==(const Seen&) const = default;
};

struct ProgramRun {
  TimeOfDay started;
  std::vector<Seen> seen;
};

// A stand-in for a program: it seeds itself from the time of day, then
// waits in turn for 250 ms (a tune's note, with its tone), for a key with no
// limit (a prompt), and only looks (type-ahead), until the end. With `busy`,
// each step's work takes 7 ms of that host's time, as drawing does.
ProgramRun run_program(Host& host, FakeHost* busy = nullptr) {
  ProgramRun run;
  run.started = host.time_of_day();
  for (int step = 0; step < 500; ++step) {
    std::optional<int64_t> deadline;
    if (step % 3 == 0) {
      host.speaker().play(1193 + step, host.now_us(), 250000);
      deadline = host.now_us() + 250000;
    } else if (step % 3 == 2) {
      deadline = host.now_us() - 1;
    }
    const std::optional<InputEvent> event = host.next_event(deadline);
    run.seen.push_back({event, host.now_us()});
    if (busy != nullptr) busy->clock_us += 7000;
    if (event && event->kind == InputEvent::Kind::end) break;
  }
  return run;
}

// The test's own folder, its path as a string.
class TempFolder {
 public:
  std::string path() const { return folder_.dir().string(); }

 private:
  platform_test::TempFolder folder_{"journal"};
};

std::string read_text(const std::string& path) {
  std::string error;
  auto text = read_small_file(path, kLongestJournal, error);
  EXPECT_TRUE(text) << error;
  return text.value_or("");
}

// The round: keys typed at odd moments (one during a note, two at once,
// one while the program only looks), then the window closed.
void script_round(FakeHost& host) {
  const int64_t t = host.clock_us;
  host.push_key(t + 100'000, 'n', 0x31);
  host.push_key(t + 900'000, 'A', 0x1e);
  host.push_key(t + 900'000, 'N', 0x31);
  host.push_key(t + 1'234'567, '\r', 0x1c);
  host.push_key(t + 5'000'000, 0, pc_scan::f10);
  host.script.push_back(InputEvent::of_end(t + 7'000'001));
}

struct Recorded {
  ProgramRun run;
  std::string text;
  std::vector<PlayedTone> tones;
};

Recorded record_round(const TempFolder& folder, bool busy = false) {
  FakeHost host;
  host.clock_us = 3'000'000;
  script_round(host);
  if (busy) {
    // Keys that come while the program works between its waits: one
    // after a look found nothing, two typed ahead of a look.
    const int64_t t = host.clock_us;
    for (int64_t at : {1'253'000, 1'500'002, 1'500'003, 3'010'000, 3'011'000}) host.push_key(t + at, 'z', 0x2c);
    std::stable_sort(host.script.begin(), host.script.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time_us < b.time_us; });
  }
  std::string error;
  auto recorder = JournalRecorder::open(folder.path() + "/round.journal", OwnOpen::create_new, error);
  EXPECT_TRUE(recorder) << error;
  Header header;
  header.program = "golf";
  header.arguments = {"--quick"};
  RecordingHost recording(host, *recorder, header);
  Recorded r;
  r.run = run_program(recording, busy ? &host : nullptr);
  r.text = read_text(folder.path() + "/round.journal");
  r.tones = host.fake_speaker.tones;
  return r;
}

Journal journal_of(const std::string& text) {
  const ReadOutcome outcome = read_journal(text, "golf");
  EXPECT_TRUE(outcome.journal) << outcome.error;
  return outcome.journal.value_or(Journal{});
}

TEST(JournalHosts, AReplayGivesTheProgramWhatTheRoundGaveIt) {
  TempFolder folder;
  const Recorded round = record_round(folder);
  ASSERT_FALSE(round.run.seen.empty());
  EXPECT_TRUE(round.run.seen.back().event && round.run.seen.back().event->kind == InputEvent::Kind::end);
  EXPECT_EQ(journal_of(round.text).entries.size(), 6u);
  EXPECT_EQ(journal_of(round.text).header.arguments, std::vector<std::string>{"--quick"});

  for (double speed : {0.0, 1.0, 4.0}) {
    FakeHost viewer;
    // The viewer's host has a clock and a time of day of its own.
    viewer.clock_us = 987'654'321;
    viewer.tod = {3, 3, 3, 3};
    ReplayHost replay(viewer, journal_of(round.text), ReplayPace{speed});
    const ProgramRun again = run_program(replay);
    EXPECT_EQ(again.started, round.run.started) << speed;
    EXPECT_EQ(again.seen, round.run.seen) << speed;
    EXPECT_TRUE(replay.gone());
    if (speed == 1.0) {
      // The tunes as they were, on the viewer's clock.
      ASSERT_EQ(viewer.fake_speaker.tones.size(), round.tones.size());
      const int64_t moved = 987'654'321 - 3'000'000;
      for (size_t k = 0; k < round.tones.size(); ++k) {
        EXPECT_EQ(viewer.fake_speaker.tones[k].divisor, round.tones[k].divisor);
        EXPECT_EQ(viewer.fake_speaker.tones[k].start_us, round.tones[k].start_us + moved);
      }
      EXPECT_EQ(viewer.clock_us - 987'654'321, round.run.seen.back().now_us - 3'000'000);
    } else {
      EXPECT_TRUE(viewer.fake_speaker.tones.empty()) << speed;
    }
    if (speed == 0.0) {
      EXPECT_EQ(viewer.clock_us, 987'654'321) << "at once waits for nothing";
    }
    if (speed == 4.0) {
      EXPECT_EQ(viewer.clock_us - 987'654'321, (round.run.seen.back().now_us - 3'000'000 + 3) / 4);
    }
  }
}

TEST(JournalHosts, KeysThatComeWhileTheProgramWorksAreReplayedInTheSameWaits) {
  TempFolder folder;
  const Recorded round = record_round(folder, true);
  EXPECT_EQ(journal_of(round.text).entries.size(), 11u);
  // The program's clock stood still while it worked, and moved to each
  // wait's end: the 7 ms of each step are not in it.
  for (const Seen& seen : round.run.seen) EXPECT_NE((seen.now_us - 3'000'000) % 250'000, 7000);
  for (double speed : {0.0, 1.0}) {
    FakeHost viewer;
    ReplayHost replay(viewer, journal_of(round.text), ReplayPace{speed});
    EXPECT_EQ(run_program(replay, &viewer).seen, round.run.seen) << speed;
  }
}

// The edges of the rules by which a recorded event's time is chosen, each
// a few calls of a program: a look (deadline now), a wait of so many ms, a
// prompt (no deadline), with a key put on the fake host before the call,
// stamped so many ms from its clock then (a stamp in the past: an event
// that came as a wait ran out), and work after the call.
struct Call {
  enum class Kind { look, wait, prompt } kind;
  int64_t wait_ms = 0;
  std::optional<int64_t> key_stamp_ms = std::nullopt;
  int64_t work_ms = 0;
};
struct CallScript {
  const char* name;
  std::vector<Call> calls;
};

class RecordedCalls : public testing::TestWithParam<CallScript> {};

std::vector<Seen> make_calls(Host& host, FakeHost& fake, const std::vector<Call>& calls, bool put_keys) {
  std::vector<Seen> seen;
  for (const Call& call : calls) {
    if (put_keys && call.key_stamp_ms) fake.push_key(fake.clock_us + *call.key_stamp_ms * 1000, 'k', 0x25);
    std::optional<int64_t> deadline;
    if (call.kind == Call::Kind::look) deadline = host.now_us();
    if (call.kind == Call::Kind::wait) deadline = host.now_us() + call.wait_ms * 1000;
    seen.push_back({host.next_event(deadline), host.now_us()});
    fake.clock_us += call.work_ms * 1000;
  }
  // And the round's end, which the replay has from the journal.
  if (put_keys) fake.script.push_back(InputEvent::of_end(fake.clock_us));
  seen.push_back({host.next_event(std::nullopt), host.now_us()});
  return seen;
}

TEST_P(RecordedCalls, TheReplayAnswersEachCallAsTheRoundDid) {
  TempFolder folder;
  FakeHost fake;
  std::string error;
  auto recorder = JournalRecorder::open(folder.path() + "/j", OwnOpen::create_new, error);
  ASSERT_TRUE(recorder) << error;
  Header header;
  header.program = "golf";
  RecordingHost recording(fake, *recorder, header);
  const std::vector<Seen> round = make_calls(recording, fake, GetParam().calls, true);
  FakeHost viewer;
  ReplayHost replay(viewer, journal_of(read_text(folder.path() + "/j")), ReplayPace{0});
  EXPECT_EQ(make_calls(replay, viewer, GetParam().calls, false), round);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordedCalls,
    testing::Values(
        // A key typed ahead while the program worked, found by its next look.
        CallScript{"typed_ahead", {{Call::Kind::wait, 50, {}, 10}, {Call::Kind::look, 0, -5}, {Call::Kind::prompt}}},
        // A look found nothing, the program worked, and a key came before
        // its next look at the same moment: the next wait takes it.
        CallScript{"second_look_at_one_moment",
                   {{Call::Kind::look, 0, {}, 10}, {Call::Kind::look, 0, -5}, {Call::Kind::wait, 30}}},
        // A key stamped before the wait that ran out gave it: after that wait.
        CallScript{"stamped_before_the_wait_ran_out",
                   {{Call::Kind::wait, 100}, {Call::Kind::wait, 100, -2}, {Call::Kind::wait, 100}}},
        // One in a short wait, off the millisecond grid.
        CallScript{"in_a_short_wait", {{Call::Kind::wait, 0}, {Call::Kind::wait, 1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalHosts, TimesGoOnWholeMillisecondsWhereTheWaitsAllowIt) {
  TempFolder folder;
  const Recorded round = record_round(folder);
  // The keys at a prompt or in a long wait: whole milliseconds from the one
  // before; the second of two at once, 0.
  const std::string events = round.text.substr(round.text.find("events\n"));
  EXPECT_EQ(events, "events\n100 k 6e31\n800 k 411e\n0 k 4e31\n335 k 0d1c\n3765 k 0044\n2000 end\n")
      << round.text;
}

TEST(JournalHosts, TheTimesOfTheJournalOnlyGoForward) {
  TempFolder folder;
  FakeHost host;
  host.push_key(2'000'000, 'a', 0x1e);
  host.push_key(1'500'000, 'b', 0x30);  // a source whose stamps went back
  std::string error;
  auto recorder = JournalRecorder::open(folder.path() + "/j", OwnOpen::create_new, error);
  ASSERT_TRUE(recorder) << error;
  Header header;
  header.program = "golf";
  RecordingHost recording(host, *recorder, header);
  EXPECT_EQ(recording.next_event(std::nullopt)->time_us, 2'000'000);
  EXPECT_EQ(recording.next_event(std::nullopt)->time_us, 2'000'000) << "the program is given the time written";
  const Journal j = journal_of(read_text(folder.path() + "/j"));
  ASSERT_EQ(j.entries.size(), 2u);
  EXPECT_EQ(j.entries[1].event.time_us, 2'000'000);
  EXPECT_EQ(j.header.start_us, 1'000'000);
  EXPECT_EQ(j.header.time_of_day, (TimeOfDay{10, 0, 49, 0}));
}

// A journal of three keys, at 1 s, 2 s and 10 s after its start at 0.
Journal three_keys() {
  Journal j;
  j.header.program = "golf";
  j.entries = {{InputEvent::of_key({'1', 2}, 1'000'000)},
               {InputEvent::of_key({'2', 3}, 2'000'000)},
               {InputEvent::of_key({'3', 4}, 10'000'000)}};
  return j;
}

constexpr PcKey kSpace{' ', 0x39}, kRight{0, pc_scan::right}, kEscape{27, 1};

TEST(JournalHosts, SpacePausesTheReplayAndGoesOn) {
  FakeHost viewer;
  viewer.clock_us = 0;
  viewer.push_key(1'500'000, kSpace.ch, kSpace.scan);
  viewer.push_key(4'000'000, kSpace.ch, kSpace.scan);
  ReplayHost replay(viewer, three_keys(), ReplayPace{1});
  EXPECT_EQ(replay.next_event(std::nullopt)->key.ch, '1');
  const auto second = replay.next_event(std::nullopt);
  EXPECT_EQ(second->key.ch, '2');
  EXPECT_EQ(second->time_us, 2'000'000) << "the recorded time";
  // 2.5 s of pause: the replay's clock stood still, and the tone stopped.
  EXPECT_EQ(viewer.clock_us, 4'500'000);
  EXPECT_EQ(replay.now_us(), 2'000'000);
  EXPECT_EQ(viewer.fake_speaker.stops, 1);
  EXPECT_FALSE(replay.paused());
  // A wait of the program's while paused runs out on the replay's clock.
  EXPECT_FALSE(replay.next_event(2'500'000));
  EXPECT_EQ(viewer.clock_us, 5'000'000);
}

TEST(JournalHosts, RightSkipsToTheNextEventAtOnce) {
  FakeHost viewer;
  viewer.clock_us = 0;
  viewer.push_key(3'000'000, kRight.ch, kRight.scan);
  ReplayHost replay(viewer, three_keys(), ReplayPace{1});
  replay.next_event(std::nullopt);
  replay.next_event(std::nullopt);
  // Waiting for the key due at 10 s, with the program's own 4 s waits:
  // the wait running then ends, as do the next ones, and the key comes.
  EXPECT_FALSE(replay.next_event(replay.now_us() + 4'000'000));
  EXPECT_EQ(viewer.clock_us, 3'000'000);
  EXPECT_EQ(replay.now_us(), 6'000'000);
  const auto third = replay.next_event(replay.now_us() + 4'000'000);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->key.ch, '3');
  EXPECT_EQ(viewer.clock_us, 3'000'000);
}

TEST(JournalHosts, EscapeOrTheViewersEndEndsTheRound) {
  for (bool escape : {true, false}) {
    FakeHost viewer;
    viewer.clock_us = 0;
    if (escape)
      viewer.push_key(1'500'000, kEscape.ch, kEscape.scan);
    else
      viewer.script.push_back(InputEvent::of_end(1'500'000));
    // Other keys of the viewer's are not the program's.
    viewer.push_key(1'200'000, 'x', 0x2d);
    std::swap(viewer.script.front(), viewer.script.back());
    ReplayHost replay(viewer, three_keys(), ReplayPace{1});
    EXPECT_EQ(replay.next_event(std::nullopt)->key.ch, '1');
    const auto end = replay.next_event(std::nullopt);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, InputEvent::Kind::end) << escape;
    EXPECT_TRUE(replay.gone());
    EXPECT_EQ(replay.next_event(std::nullopt)->kind, InputEvent::Kind::end) << "nothing comes after the end";
    EXPECT_EQ(replay.events_left(), 3u) << "two keys and the end added";
  }
}

TEST(JournalHosts, EscapeEndsAReplayAtOnceToo) {
  FakeHost viewer;
  viewer.push_key(0, kEscape.ch, kEscape.scan);
  ReplayHost replay(viewer, three_keys(), ReplayPace{0});
  EXPECT_EQ(replay.next_event(std::nullopt)->kind, InputEvent::Kind::end);
}

TEST(JournalHosts, ACutOffJournalReplaysItsWholeLinesThenEnds) {
  const std::string whole = format_journal(three_keys());
  // The last key's line half written.
  const std::string cut = whole.substr(0, whole.size() - 3);
  const ReadOutcome outcome = read_journal(cut, "golf");
  ASSERT_TRUE(outcome.journal) << outcome.error;
  EXPECT_FALSE(outcome.warnings.empty());
  FakeHost viewer;
  ReplayHost replay(viewer, *outcome.journal, ReplayPace{0});
  EXPECT_EQ(replay.next_event(std::nullopt)->key.ch, '1');
  EXPECT_EQ(replay.next_event(std::nullopt)->key.ch, '2');
  const auto end = replay.next_event(std::nullopt);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, InputEvent::Kind::end);
  EXPECT_EQ(end->time_us, 2'000'000 + ReplayHost::kTailUs);
}

TEST(JournalHosts, AfterTheLastEventOfAJournalWithoutItsEndTheProgramGoesOnAWhile) {
  // A round the program ended by itself after its last key: its looks and
  // its waits go on as they did, until it ends.
  FakeHost viewer;
  Journal j = three_keys();
  ReplayHost replay(viewer, j, ReplayPace{0});
  for (int k = 0; k < 3; ++k) replay.next_event(std::nullopt);
  EXPECT_FALSE(replay.next_event(replay.now_us())) << "a look";
  EXPECT_FALSE(replay.next_event(replay.now_us() + 9'000'000)) << "a wait";
  EXPECT_FALSE(replay.gone());
  EXPECT_EQ(replay.next_event(std::nullopt)->time_us, 20'000'000);
  EXPECT_TRUE(replay.gone());
}

}  // namespace
