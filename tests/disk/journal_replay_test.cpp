// Whole rounds of the real programs recorded through the recording host and
// replayed through the replay host: golf's 18 holes by the automatic player
// (with keys at odd moments: during tunes, rolls and pauses), and football
// games of two players, each screen the program showed, every tone and the
// way it ended the same in the replay, at once and at the recorded speed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "football/football.h"
#include "football/journal_peer.h"
#include "football/program.h"
#include "tests/football/coming_back_peer.h"
#include "platform/journal/journal_hosts.h"
#include "platform/plain_file.h"
#include "tests/football/football_typist.h"
#include "tests/golf/play/auto_player.h"
#include "tests/disk/console_on_host.h"
#include "tests/platform/journal/fake_host.h"
#include "tests/platform/testing/temp_folder.h"

using namespace platform;
using namespace platform::journal;
using journal_test::ConsoleOnHost;
using journal_test::FakeHost;
using journal_test::PlayerHost;

namespace {

struct Run {
  std::vector<console::ScreenModel> shown;
  std::vector<int64_t> shown_at_us;
  std::vector<console::Tone> tones;
  std::string ending;
};

void expect_same(const Run& replay, const Run& round, const std::string& what) {
  EXPECT_EQ(replay.ending, round.ending) << what;
  ASSERT_EQ(replay.shown.size(), round.shown.size()) << what;
  for (size_t k = 0; k < round.shown.size(); ++k) {
    ASSERT_TRUE(replay.shown[k] == round.shown[k]) << what << ": screen " << k << " of " << round.shown.size();
    ASSERT_EQ(replay.shown_at_us[k], round.shown_at_us[k]) << what << ": screen " << k;
  }
  ASSERT_EQ(replay.tones.size(), round.tones.size()) << what;
  for (size_t k = 0; k < round.tones.size(); ++k) {
    EXPECT_EQ(replay.tones[k].divisor, round.tones[k].divisor) << what << ": tone " << k;
    EXPECT_EQ(replay.tones[k].start_us, round.tones[k].start_us) << what << ": tone " << k;
    EXPECT_EQ(replay.tones[k].duration_us, round.tones[k].duration_us) << what << ": tone " << k;
  }
}

// One program's run on a host: the program given its console, and attach
// told it (for a player that reads the screen).
using Program = std::function<std::string(console::TextConsole&)>;

Run play_on(Host& host, const Program& program, console::BreakMode mode,
            const std::function<void(const console::TextConsole&)>& attach = {}) {
  ConsoleOnHost screen(host);
  console::RecordingSpeaker speaker;
  console::TextConsole console(screen, screen, speaker, mode);
  if (attach) attach(console);
  Run run;
  try {
    run.ending = program(console);
  } catch (const ConsoleOnHost::Ended&) {
    run.ending = "the journal's end";
  }
  run.shown = screen.shown;
  run.shown_at_us = screen.shown_at_us;
  run.tones = speaker.tones;
  return run;
}

class TempFile {
 public:
  std::string path() const { return folder_.path("round.journal"); }

 private:
  platform_test::TempFolder folder_{"replay"};
};

// Records the round on the player's host, then replays the journal at once
// and at the recorded speed on a viewer's host, and compares.
void record_and_replay(const std::string& name, PlayerHost& played, const Program& program, console::BreakMode mode,
                       const std::function<void(const console::TextConsole&)>& attach) {
  TempFile file;
  std::string error;
  auto recorder = JournalRecorder::open(file.path(), OwnOpen::create_new, error);
  ASSERT_TRUE(recorder) << error;
  Header header;
  header.program = name;
  Run round;
  {
    RecordingHost recording(played, *recorder, header);
    round = play_on(recording, program, mode, attach);
  }
  const auto text = read_small_file(file.path(), kLongestJournal, error);
  ASSERT_TRUE(text) << error;
  const ReadOutcome outcome = read_journal(*text, name);
  ASSERT_TRUE(outcome.journal) << outcome.error;
  ASSERT_GT(outcome.journal->entries.size(), 100u) << "a whole round";
  for (double speed : {0.0, 1.0}) {
    FakeHost viewer;
    viewer.clock_us = 42'000'000;
    ReplayHost replay(viewer, *outcome.journal, ReplayPace{speed});
    expect_same(play_on(replay, program, mode), round, name + (speed == 0 ? " at once" : " at speed 1"));
  }
}

TEST(ProgramReplay, AGolfRoundReplaysScreenForScreen) {
  for (uint32_t seed : {3u, 11u}) {
    console::VirtualClock clock;
    clock.set_time_of_day(9, 30, static_cast<int>(seed));
    golf_play::AutoPlayer player(clock, {.seed = seed, .rounds = 1, .noise = 0.05, .stray_noise = 0.01});
    PlayerHost played(player, clock);
    golf::GolfGame* game = nullptr;
    const Program golf_program = [&game](console::TextConsole& console) {
      golf::GolfGame g(console);
      game = &g;
      try {
        golf::run_golf(g);
      } catch (const console::ProgramEnd& end) {
        game = nullptr;
        return "status " + std::to_string(end.status);
      }
      game = nullptr;
      return std::string("returned");
    };
    // The player reads the console's screen; golf's record is not followed.
    record_and_replay("golf", played, golf_program, console::BreakMode::code_3,
                      [&player](const console::TextConsole& console) { player.attach(console); });
  }
}

TEST(ProgramReplay, AFootballGameOfTwoPlayersReplaysScreenForScreen) {
  for (uint32_t seed : {5u, 8u}) {
    console::VirtualClock clock;
    clock.set_time_of_day(20, 15, static_cast<int>(seed));
    football_play::FootballTypist typist(clock, seed);
    PlayerHost played(typist, clock);
    const Program football_program = [](console::TextConsole& console) {
      try {
        return "status " + std::to_string(football::run_football(console, football::FootballOptions{false}));
      } catch (const console::ProgramEnd& end) {
        return "status " + std::to_string(end.status);
      }
    };
    record_and_replay("football", played, football_program, console::BreakMode::end_program,
                      [&typist](const console::TextConsole& console) { typist.attach(console); });
  }
}

// The game over a link, one side of it: its player on its own virtual
// clock, and its round recorded with what the link brought.
class LinkedPlayerHost : public PlayerHost {
 public:
  using PlayerHost::PlayerHost;
  std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) override {
    auto event = PlayerHost::next_event(deadline_us);
    // The other side's thread gets its turn while this one only waits.
    if (!event) std::this_thread::yield();
    return event;
  }
};

std::string ending_of(const football::NetworkedEnd& end) {
  return "how " + std::to_string(static_cast<int>(end.how)) + " " + end.line;
}

// The game over a link as the program plays it on the journal's peer.
Program linked_game(football::LinkView& peer, football::Seat seat) {
  return [&peer, seat](console::TextConsole& console) {
    try {
      if (!football::wait_for_link(console, peer, 1'000'000)) return std::string("stopped");
      return ending_of(football::run_networked_game(console, peer, seat, football::FootballOptions{true}));
    } catch (const console::ProgramEnd& end) {
      return "status " + std::to_string(end.status);
    }
  };
}

struct LinkedRound {
  Run round;
  std::optional<Journal> journal;
  std::string text;
};

// One side's round on `link`, recorded.
LinkedRound record_linked(football::Peer& link, football::Seat seat, uint32_t seed, const std::string& name) {
  console::VirtualClock clock;
  clock.set_time_of_day(seat == football::Seat::host ? 20 : 9, 15, static_cast<int>(seed));
  football_play::FootballTypist typist(clock, seed);
  typist.name_own_team(name);
  LinkedPlayerHost played(typist, clock);
  TempFile file;
  std::string error;
  LinkedRound out;
  auto recorder = JournalRecorder::open(file.path(), OwnOpen::create_new, error);
  if (!recorder) {
    out.text = error;
    return out;
  }
  Header header;
  header.program = "football";
  header.link = seat == football::Seat::host ? "host" : "join";
  {
    RecordingHost recording(played, *recorder, header);
    football::RecordingPeer peer(link);
    recording.attach_link(&peer);
    out.round = play_on(recording, linked_game(peer, seat), console::BreakMode::end_program,
                        [&typist](const console::TextConsole& console) { typist.attach(console); });
    recording.attach_link(nullptr);
  }
  out.text = read_small_file(file.path(), kLongestJournal, error).value_or(error);
  ReadOutcome outcome = read_journal(out.text, "football");
  out.journal = std::move(outcome.journal);
  return out;
}

// A side's journal played back alone, with no link, at once and at the
// recorded speed: the round's screens, tones and end.
void expect_replays(const LinkedRound& side, football::Seat seat, const std::string& what) {
  ASSERT_TRUE(side.journal) << what << ": " << side.text.substr(0, 400);
  EXPECT_EQ(side.journal->header.link, seat == football::Seat::host ? "host" : "join");
  EXPECT_TRUE(side.text.starts_with("sports-disk journal 2\n")) << what;
  for (double speed : {0.0, 1.0}) {
    FakeHost viewer;
    viewer.clock_us = 42'000'000;
    ReplayHost replay(viewer, *side.journal, ReplayPace{speed});
    football::ReplayPeer peer;
    replay.attach_link(&peer);
    expect_same(play_on(replay, linked_game(peer, seat), console::BreakMode::end_program), side.round,
                what + (speed == 0 ? " at once" : " at speed 1"));
  }
}

bool any_shows(const Run& run, std::string_view text) {
  for (const console::ScreenModel& screen : run.shown)
    for (int r = 1; r <= console::kScreenRows; ++r)
      if (screen.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

// Drops the link after this side's nth message; the other side's end of it.
class DroppingEnd : public football::Peer {
 public:
  DroppingEnd(football::LoopbackPeers& link, int side, int drop_after, int reconnect_after)
      : link_(link), end_(link.end(side)), drop_after_(drop_after), reconnect_after_(reconnect_after) {}
  void send(const football::Message& m) override {
    end_.send(m);
    if (++sent_ == drop_after_) link_.drop();
  }
  std::optional<football::Message> receive() override { return end_.receive(); }
  bool wait(int64_t us) override { return end_.wait(us); }
  football::LinkStatus status() override {
    football::LinkStatus s = end_.status();
    // This side brings the link back after a while of waiting for it.
    if (s.state == football::LinkStatus::State::waiting && reconnect_after_ > 0 && ++downs_ == reconnect_after_) {
      link_.reconnect();
      s = end_.status();
    }
    return s;
  }

 private:
  football::LoopbackPeers& link_;
  football::Peer& end_;
  int drop_after_, reconnect_after_, sent_ = 0, downs_ = 0;
};

struct LinkedCase {
  const char* name;
  int drop_after;  // the host's messages before the link drops; 0: never
};

class LinkedJournal : public testing::TestWithParam<LinkedCase> {};

// Two games on the in-memory link, each side recorded, then each side's
// journal replayed alone: the same screens (the final statistics with
// them), at once and at the recorded speed.
TEST_P(LinkedJournal, EachSideReplaysAloneScreenForScreen) {
  football::LoopbackPeers link;
  DroppingEnd host_end(link, 0, GetParam().drop_after, 0), guest_end(link, 1, 0, GetParam().drop_after ? 40 : 0);
  LinkedRound host, guest;
  std::thread guest_thread([&] { guest = record_linked(guest_end, football::Seat::guest, 23, "VISITORS"); });
  host = record_linked(host_end, football::Seat::host, 11, "HOME");
  guest_thread.join();
  for (const LinkedRound* side : {&host, &guest}) {
    EXPECT_EQ(side->round.ending, ending_of({}));
    EXPECT_TRUE(any_shows(side->round, "FINAL SCORE"));
  }
  if (GetParam().drop_after) {
    EXPECT_TRUE(any_shows(host.round, "THE LINK IS DOWN") || any_shows(guest.round, "THE LINK IS DOWN"));
    EXPECT_NE(host.text.find(" l w"), std::string::npos) << "the drop in the host's journal";
  }
  expect_replays(host, football::Seat::host, "the host");
  expect_replays(guest, football::Seat::guest, "the guest");
}

INSTANTIATE_TEST_SUITE_P(Table, LinkedJournal,
                         testing::Values(LinkedCase{"whole_game", 0}, LinkedCase{"drop_and_reconnect", 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// A message of the link is read as the game reads it before the replay
// starts: one that does not decode is named by its line.
TEST(LinkedJournal, AMessageNoGameSendsIsRefusedByItsLine) {
  const std::string head =
      "sports-disk journal 2\nprogram football\narg --host\nclock 10:00:48.00\nlink host\nevents\n5 l c\n";
  const std::string good = football::encode(football::Message::of_bye());
  std::string hex;
  for (unsigned char c : good) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  struct Case {
    std::string lines, error;
  };
  for (const Case& c : {Case{"1 l m " + hex + "\n", ""}, Case{"1 l m " + hex + "\n2 l m 7f\n", "line 9: a message of the link that no game sends"},
                        Case{"1 l g " + hex + "00\n", "line 8: a message of the link that no game sends"}}) {
    const ReadOutcome outcome = read_journal(head + c.lines, "football");
    ASSERT_TRUE(outcome.journal) << outcome.error;
    FakeHost viewer;
    ReplayHost replay(viewer, *outcome.journal, ReplayPace{0});
    EXPECT_EQ(football::link_events_error(replay.link_events()), c.error) << c.lines;
  }
}

// What the link brings ends the console's wait for input where it is given,
// as the link's own wake ends it in the round: the game takes a message at
// its time, not at the end of the wait's slice.
TEST(LinkedJournal, WhatTheLinkBringsEndsTheWaitForInputAtItsTime) {
  const std::string bye = football::encode(football::Message::of_bye());
  const ReadOutcome outcome = read_journal("sports-disk journal 2\nprogram football\narg --host\nclock 10:00:48.00\n"
                                           "start 0\nlink host\nevents\n5 l c\n500 l m 0" +
                                               std::to_string(static_cast<int>(bye[0])) + "\n",
                                           "football");
  ASSERT_TRUE(outcome.journal) << outcome.error;
  ASSERT_EQ(bye.size(), 1u);
  FakeHost viewer;
  ReplayHost replay(viewer, *outcome.journal, ReplayPace{0});
  football::ReplayPeer peer;
  replay.attach_link(&peer);
  ConsoleOnHost screen(replay);
  console::RecordingSpeaker speaker;
  console::TextConsole console(screen, screen, speaker, console::BreakMode::end_program);
  ASSERT_TRUE(football::wait_for_link(console, peer, 1'000'000));
  EXPECT_EQ(replay.now_us(), 5'000);
  EXPECT_FALSE(peer.receive());
  EXPECT_FALSE(console.wait_for_input(1'000'000));
  EXPECT_EQ(replay.now_us(), 505'000) << "the wait ended with the message";
  EXPECT_EQ(peer.receive(), football::Message::of_bye());
}

// A replay never opens a link: a journal of a game over a link is played
// from its link events, and one mended by hand to --host without its link
// line is refused with status 2.
TEST(LinkedJournal, AReplayOfAGameOverALinkOpensNoLink) {
  const std::string head = "sports-disk journal 1\nprogram football\nclock 10:00:48.00\nstart 0\n";
  struct Case {
    std::string option, text;
    int status;
    std::string said;
  };
  // The joining side's game ends where it awaits the host's setup, after
  // the title's key, and its end's key.
  for (const Case& c : {Case{"--host", head + "arg --host\nevents\n1000 k 7800\n", 2,
                             "the journal's game over a link has no link line"},
                        Case{"--join", head + "arg --join\narg h\nlink join\nevents\n5 l e the other player went%0A\n"
                                              "1000 k 7800\n1000 k 7800\n",
                             1, "the link to the other player ended: the other player went\n"}}) {
    SCOPED_TRACE(c.option);
    const ReadOutcome outcome = read_journal(c.text, "football");
    ASSERT_TRUE(outcome.journal) << outcome.error;
    FakeHost viewer;
    ReplayHost replay(viewer, *outcome.journal, ReplayPace{0});
    ConsoleOnHost screen(replay);
    console::RecordingSpeaker speaker;
    console::TextConsole console(screen, screen, speaker, console::BreakMode::end_program);
    cli::Parsed parsed;
    parsed.values[c.option] = c.option == "--join" ? "h" : "";
    try {
      football::football_program().body(console, parsed);
      ADD_FAILURE() << "the replay went on";
    } catch (const console::ProgramEnd& end) {
      EXPECT_EQ(end.status, c.status);
      EXPECT_NE(end.message.find(c.said), std::string::npos) << end.message;
    } catch (const ConsoleOnHost::Ended&) {
      ADD_FAILURE() << "the journal ran out";
    }
  }
}

// The other side giving back a process's own messages one a look: the
// process catches up over many waits, more to come after each.
class Trickle : public football::Peer {
 public:
  explicit Trickle(football::Peer& inner) : inner_(inner) {}
  void send(const football::Message& m) override { inner_.send(m); }
  std::optional<football::Message> receive() override { return inner_.receive(); }
  bool wait(int64_t us) override { return inner_.wait(us); }
  football::LinkStatus status() override { return inner_.status(); }
  bool catching_up() override { return inner_.catching_up(); }
  std::optional<football::Message> given_back() override {
    if ((looks_++ % 2) == 0) return std::nullopt;
    return inner_.given_back();
  }

 private:
  football::Peer& inner_;
  int looks_ = 0;
};

// A new process of the guest catching up from what the other side gives
// back, recorded and replayed: all given back at once, or a message a wait.
TEST(LinkedJournal, ACatchingUpProcessReplaysAsItCaughtUp) {
  football::LoopbackPeers link;
  LinkedRound host, guest;
  std::thread guest_thread([&] { guest = record_linked(link.end(1), football::Seat::guest, 23, "VISITORS"); });
  host = record_linked(link.end(0), football::Seat::host, 11, "HOME");
  guest_thread.join();
  std::vector<football::Message> given = link.sent_by(1);
  ASSERT_FALSE(given.empty());
  given.pop_back();  // its bye
  for (const bool trickled : {false, true}) {
    SCOPED_TRACE(trickled ? "a message a wait" : "all at once");
    football_play::ComingBack peer(given, link.sent_by(0));
    Trickle trickle(peer);
    const LinkedRound again =
        record_linked(trickled ? static_cast<football::Peer&>(trickle) : peer, football::Seat::guest, 99, "TIGERS");
    EXPECT_EQ(again.round.ending, ending_of({}));
    EXPECT_NE(again.text.find(" l g "), std::string::npos) << "its own messages given back";
    if (trickled) {
      // More to come while it catches up, and then no more.
      EXPECT_NE(again.text.find(" l u\n"), std::string::npos);
      EXPECT_NE(again.text.find(" l d\n"), std::string::npos);
    }
    EXPECT_EQ(peer.sent(), std::vector<football::Message>{football::Message::of_bye()}) << "it sent only its bye";
    expect_replays(again, football::Seat::guest, trickled ? "the guest come back, a message a wait" : "the guest come back");
  }
}

}  // namespace
