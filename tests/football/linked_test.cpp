// The game on two screens: two games on two test consoles joined by the
// in-memory link, each played by a bot that answers what its own screen
// asks, or one game against messages the test sends itself. Each game runs
// in a thread of its own on its own virtual clock; the test waits for what
// a screen shows, within a bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/testing/test_platform.h"
#include "football/football.h"
#include "football/screen.h"
#include "tests/football/coming_back_peer.h"

using namespace console;
using namespace football;
using football_play::ComingBack;

namespace {

// Far longer than any wait takes, even on a heavily loaded machine.
constexpr auto kPatience = std::chrono::seconds(120);

std::string info(const ScreenModel& s, int r) {
  std::string t = s.row_text(r, kInfoColumn, kInfoColumn + kInfoWidth - 1);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}
bool shows(const ScreenModel& s, std::string_view text) {
  for (int r = 1; r <= kScreenRows; ++r)
    if (s.row_text(r).find(text) != std::string::npos) return true;
  return false;
}
bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool info_shows(const ScreenModel& s, std::string_view text) {
  return info(s, kFirstInfoRow).find(text) != std::string::npos ||
         info(s, kSecondInfoRow).find(text) != std::string::npos;
}

// What a bot types at a screen: the keys, or nothing when the screen asks
// it nothing.
using Policy = std::function<std::string(const ScreenModel&)>;

// A player who answers every question of the game at random, always the
// same for the same seed.
Policy bot(std::string name, int level, unsigned seed) {
  auto random = std::make_shared<std::mt19937>(seed);
  auto titled = std::make_shared<bool>(false);
  return [=](const ScreenModel& s) -> std::string {
    const std::string first = info(s, kFirstInfoRow), second = info(s, kSecondInfoRow);
    auto pick = [&](int lo, int hi) { return std::string(1, static_cast<char>('0' + lo + (*random)() % (hi - lo + 1))); };
    if (!*titled) {
      *titled = true;
      return "x";
    }
    if (shows(s, "PRESS ANY KEY")) return "x";
    if (ends_with(first, "NAME OF YOUR TEAM?")) return (second == kNameTaken ? name + " II" : name) + "\r";
    if (first.rfind("DEFENSE OF ", 0) == 0 && ends_with(first, "?")) return std::to_string(level) + "\r";
    if (ends_with(first, "PLAY?")) return pick(1, kPlayCount) + "\r";
    if (ends_with(first, "YOUR DEFENSE?")) return pick(1, kDefenseCount);
    if (ends_with(first, "ON-SIDE KICK ?")) return (*random)() % 8 == 0 ? "2" : "1";
    return "";
  };
}

// A terminal played by a policy, keeping what the test looks at: the
// screen now, the information lines and the names of every screen shown,
// and the last screens of the statistics and of the final score.
class BotTerminal : public Terminal {
 public:
  BotTerminal(VirtualClock& clock, Policy policy) : clock_(clock), policy_(std::move(policy)) {}

  void show(const ScreenModel& screen) override {
    const std::lock_guard lock(mutex_);
    screen_ = screen;
    fresh_ = true;
    lines_.push_back(screen.row_text(kNameRow) + "|" + info(screen, kFirstInfoRow) + "|" + info(screen, kSecondInfoRow));
    if (shows(screen, "END OF THE FOURTH QUARTER") || shows(screen, "END OF OVERTIME")) last_statistics_ = screen;
    if (info(screen, kFirstInfoRow).rfind("FINAL SCORE", 0) == 0) final_screen_ = screen;
    changed_.notify_all();
  }

  std::optional<TerminalEvent> next_event(int64_t timeout_us) override {
    std::unique_lock lock(mutex_);
    if (break_ || ending_) {
      break_ = false;
      return TerminalEvent{TerminalEvent::Kind::break_key, {}};
    }
    // Keys come one to a key wait, never in the moment the game drops what
    // was typed before a question. A question is answered when it is new on
    // the screen, or when the last answer's keys are in (it may be asked
    // again, unchanged).
    if (timeout_us > kLeastWaitUs) {
      if (typing_.empty() && fresh_ && !(hold_ && hold_(screen_))) {
        fresh_ = false;
        typing_ = policy_(screen_);
      }
      if (!typing_.empty()) {
        const char c = typing_.front();
        typing_.erase(0, 1);
        if (typing_.empty()) fresh_ = true;
        clock_.advance_us(kKeyApartUs);
        return TerminalEvent{TerminalEvent::Kind::key, KeyPress{static_cast<uint8_t>(c), 0}};
      }
    }
    if (timeout_us > 0) {
      changed_.wait_for(lock, std::chrono::microseconds(300));
      clock_.advance_us(timeout_us);
    }
    return std::nullopt;
  }
  void restore(bool) override {}

  // While `hold` says so of the screen, the bot answers nothing there.
  void hold(std::function<bool(const ScreenModel&)> hold) {
    const std::lock_guard lock(mutex_);
    hold_ = std::move(hold);
  }
  void type(std::string keys) {
    const std::lock_guard lock(mutex_);
    typing_ += keys;
  }
  void press_break() {
    const std::lock_guard lock(mutex_);
    break_ = true;
  }
  // The break key at every wait from now on: a game stuck at a question
  // when a test fails still ends.
  void end_the_game() {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  // Waits for a screen the test wants; false when it never came.
  bool wait_for(const std::function<bool(const ScreenModel&)>& wanted) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return wanted(screen_); });
  }
  // Waits for a screen, shown at any time so far, whose names and
  // information lines ("NAMES|FIRST|SECOND") hold the text.
  bool wait_for_line(const std::string& text) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] {
      return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    });
  }
  ScreenModel screen() {
    const std::lock_guard lock(mutex_);
    return screen_;
  }
  std::vector<std::string> lines() {
    const std::lock_guard lock(mutex_);
    return lines_;
  }
  std::optional<ScreenModel> last_statistics() {
    const std::lock_guard lock(mutex_);
    return last_statistics_;
  }
  std::optional<ScreenModel> final_screen() {
    const std::lock_guard lock(mutex_);
    return final_screen_;
  }

 private:
  static constexpr int64_t kLeastWaitUs = 1000, kKeyApartUs = 20000;
  VirtualClock& clock_;
  Policy policy_;
  std::mutex mutex_;
  std::condition_variable changed_;
  ScreenModel screen_;
  bool fresh_ = false, break_ = false, ending_ = false;
  std::string typing_;
  std::function<bool(const ScreenModel&)> hold_;
  std::vector<std::string> lines_;
  std::optional<ScreenModel> last_statistics_, final_screen_;
};

// The test as the other side, sending what it likes to one bot's game.
std::vector<KeyStroke> typed(std::string_view text) {
  std::vector<KeyStroke> keys;
  int64_t t = 0;
  for (char c : text) keys.push_back({platform::PcKey{static_cast<uint8_t>(c), 0}, t += 50000});
  return keys;
}

// One side: a game on its own console and clock, in its own thread.
struct Side {
  Side(Policy policy, int hour) : terminal(clock, std::move(policy)), console(terminal, clock, speaker, BreakMode::end_program) {
    clock.set_time_of_day(hour, 17, 29, 40);
  }
  ~Side() {
    if (!thread.joinable()) return;
    if (!wait_done()) terminal.end_the_game();
    thread.join();
  }
  void start(Peer& peer, Seat seat, bool quick = true) {
    thread = std::thread([this, &peer, seat, quick] {
      try {
        end = run_networked_game(console, peer, seat, FootballOptions{quick});
      } catch (...) {
        threw = true;
      }
      const std::lock_guard lock(mutex);
      done = true;
      finished.notify_all();
    });
  }
  bool wait_done() {
    std::unique_lock lock(mutex);
    return finished.wait_for(lock, kPatience, [&] { return done; });
  }

  VirtualClock clock;
  BotTerminal terminal;
  RecordingSpeaker speaker;
  TextConsole console;
  std::thread thread;
  NetworkedEnd end;
  bool threw = false;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

// Two bots on two screens. However a test ends, the link is closed and the
// holds let go, so both games end and their threads are joined.
struct Match {
  explicit Match(bool start_now = true, const std::string& guest_name = "LIONS", bool quick = true)
      : quick(quick), host(bot("BEARS", 1, 11), 20), guest(bot(guest_name, 2, 23), 9) {
    if (start_now) start();
  }
  void start() {
    host.start(link.end(0), Seat::host, quick);
    guest.start(guest_peer ? *guest_peer : link.end(1), Seat::guest);
  }
  ~Match() {
    link.reconnect();
    link.close("the test is over");
    host.terminal.hold({});
    guest.terminal.hold({});
  }
  std::vector<Message> checks(int side) {
    std::vector<Message> c;
    for (const Message& m : link.sent_by(side))
      if (m.kind == Message::Kind::check) c.push_back(m);
    return c;
  }
  bool quick;  // the host's option, which the guest takes
  LoopbackPeers link;
  std::unique_ptr<Peer> guest_peer;  // in place of the guest's end of the link
  Side host, guest;
};

TEST(LinkedGame, BotsPlayAWholeGameAndBothScreensAgree) {
  Match match;
  ASSERT_TRUE(match.host.wait_done() && match.guest.wait_done());
  EXPECT_EQ(match.host.end.how, NetworkedEnd::How::finished) << match.host.end.line;
  EXPECT_EQ(match.guest.end.how, NetworkedEnd::How::finished) << match.guest.end.line;
  const std::vector<Message> host_checks = match.checks(0), guest_checks = match.checks(1);
  ASSERT_GT(host_checks.size(), 50u) << "a whole game";
  EXPECT_EQ(host_checks, guest_checks) << "the same state after every play";
  // After the toss (play 0) and every play after it, in order.
  EXPECT_EQ(host_checks.front().play, 0);
  for (size_t k = 1; k < host_checks.size(); ++k) {
    EXPECT_TRUE(host_checks[k].play == host_checks[k - 1].play + 1 || host_checks[k].play == host_checks[k - 1].play)
        << "the overtime's toss comes after the play before it";
  }
  const auto host_stats = match.host.terminal.last_statistics(), guest_stats = match.guest.terminal.last_statistics();
  ASSERT_TRUE(host_stats && guest_stats);
  EXPECT_EQ(host_stats->reader_text(), guest_stats->reader_text());
  EXPECT_EQ(*host_stats, *guest_stats);
  const auto host_final = match.host.terminal.final_screen(), guest_final = match.guest.terminal.final_screen();
  ASSERT_TRUE(host_final && guest_final);
  EXPECT_EQ(*host_final, *guest_final);
  EXPECT_NE(info(*host_final, kFirstInfoRow).find("BEARS"), std::string::npos);
  EXPECT_NE(info(*host_final, kFirstInfoRow).find("LIONS"), std::string::npos);
}

bool asks(const ScreenModel& s, std::string_view question) { return ends_with(info(s, kFirstInfoRow), question); }
bool waits(const ScreenModel& s) { return info(s, kSecondInfoRow) == "WAITING FOR THE OTHER PLAYER"; }
// The coin toss's screen, where a bot is held for the test to look at it.
bool at_toss(const ScreenModel& s) { return shows(s, "COIN TOSS"); }
bool called_and_waits(const ScreenModel& s) { return waits(s) && info(s, kFirstInfoRow).find("PLAY: ") != std::string::npos; }

// The second line's "WAITING FOR THE OTHER PLAYER" goes when what it waited
// for has come: a question asked after it does not still say it waits. The
// link holds everything a moment, so that the games wait again and again.
TEST(LinkedGame, TheWaitingLineGoesWhenWhatItWaitedForCame) {
  Match match(false);
  match.link.hold(true);
  match.start();
  auto questions_with_the_line = [](Side& side) {
    std::vector<std::string> stale;
    for (const std::string& line : side.terminal.lines()) {
      const bool question = line.find("PLAY?|") != std::string::npos || line.find("YOUR DEFENSE?|") != std::string::npos;
      if (question && line.size() >= 28 && line.compare(line.size() - 28, 28, "WAITING FOR THE OTHER PLAYER") == 0)
        stale.push_back(line);
    }
    return stale;
  };
  auto questions = [](Side& side) {
    const std::vector<std::string> lines = side.terminal.lines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("PLAY?|") != std::string::npos; });
  };
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (questions(match.host) + questions(match.guest) < 12 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    match.link.deliver();
  }
  match.link.hold(false);
  ASSERT_GE(questions(match.host) + questions(match.guest), 12) << "the game went on";
  for (Side* side : {&match.host, &match.guest}) {
    for (const std::string& line : questions_with_the_line(*side)) ADD_FAILURE() << "a question still says it waits: " << line;
  }
}

TEST(LinkedGame, NamesAndLevelsAreUnseenByTheOtherPlayer) {
  Match match(false);
  Side& host = match.host;
  Side& guest = match.guest;
  // The guest names its team only when the host has named its own and waits.
  guest.terminal.hold([](const ScreenModel& s) { return asks(s, "NAME OF YOUR TEAM?"); });
  host.terminal.hold(at_toss);
  match.start();
  ASSERT_TRUE(host.terminal.wait_for([](const ScreenModel& s) { return waits(s) && shows(s, "YOUR TEAM: BEARS"); }));
  ASSERT_TRUE(guest.terminal.wait_for([](const ScreenModel& s) { return asks(s, "NAME OF YOUR TEAM?"); }));
  EXPECT_FALSE(shows(guest.terminal.screen(), "BEARS"));
  // The same for the levels: the host picks, the guest's screen has nothing of it.
  guest.terminal.hold([](const ScreenModel& s) { return s.row_text(kFirstInfoRow).find("DEFENSE OF") != std::string::npos; });
  ASSERT_TRUE(host.terminal.wait_for([](const ScreenModel& s) { return waits(s) && shows(s, "BEARS PLAYS A DEFENSE"); }));
  ASSERT_TRUE(guest.terminal.wait_for([](const ScreenModel& s) { return asks(s, "DEFENSE OF LIONS?"); }));
  EXPECT_TRUE(shows(guest.terminal.screen(), "BEARS")) << "the names are on both scoreboards once both are in";
  guest.terminal.hold(at_toss);
  ASSERT_TRUE(host.terminal.wait_for(at_toss));
  ASSERT_TRUE(guest.terminal.wait_for(at_toss));
  // Neither screen ever showed the other side's level.
  const std::string host_level = level_chosen_text("BEARS", Level::against_run);
  const std::string guest_level = level_chosen_text("LIONS", Level::against_pass);
  for (const std::string& line : host.terminal.lines()) EXPECT_EQ(line.find(guest_level), std::string::npos) << line;
  for (const std::string& line : guest.terminal.lines()) EXPECT_EQ(line.find(host_level), std::string::npos) << line;
}

TEST(LinkedGame, TheSecondTeamIsNamedAgainWhenBothChoseOneName) {
  Match match(false, "bears");
  match.host.terminal.hold(at_toss);
  match.guest.terminal.hold(at_toss);
  match.start();
  ASSERT_TRUE(match.host.terminal.wait_for(at_toss));
  ASSERT_TRUE(match.guest.terminal.wait_for(at_toss));
  for (Side* side : {&match.host, &match.guest}) {
    const ScreenModel s = side->terminal.screen();
    EXPECT_EQ(s.row_text(kNameRow, 4, 15), "BEARS       ");
    EXPECT_EQ(s.row_text(kNameRow, 66, 77), "    bears II");
  }
  const std::vector<std::string> lines = match.guest.terminal.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find(kNameTaken) != std::string::npos; }));
}

TEST(LinkedGame, TheBreakKeyEndsTheGameOnBothScreens) {
  Match match(false);
  match.guest.terminal.hold([](const ScreenModel& s) { return asks(s, "NAME OF YOUR TEAM?"); });
  match.start();
  ASSERT_TRUE(match.guest.terminal.wait_for([](const ScreenModel& s) { return asks(s, "NAME OF YOUR TEAM?"); }));
  match.guest.terminal.press_break();
  ASSERT_TRUE(match.guest.wait_done() && match.host.wait_done());
  EXPECT_EQ(match.guest.end.how, NetworkedEnd::How::ended_here);
  EXPECT_EQ(match.host.end.how, NetworkedEnd::How::ended_there);
  EXPECT_EQ(match.host.end.line, "THE OTHER PLAYER ENDED THE GAME");
}

TEST(LinkedGame, AnEntryIsSentAsTheKeysOfItsAnswer) {
  LoopbackPeers link;
  Side host(bot("BEARS", 1, 11), 20);
  // A blank name asked again, then a name typed with a slip taken back and
  // a comma key held down; a level refused, then one in range.
  Policy fumbling = [inner = bot("LIONS", 2, 23)](const ScreenModel& s) mutable -> std::string {
    if (asks(s, "NAME OF YOUR TEAM?")) {
      return info(s, kSecondInfoRow).find("UP TO 12") != std::string::npos && !shows(s, "LIONS")
                 ? std::string("  \rLix\bons") + std::string(300, ',') + "\r"
                 : "";
    }
    if (asks(s, "DEFENSE OF Lions?")) return "7\r2\r";
    return inner(s);
  };
  Side guest(fumbling, 9);
  host.terminal.hold(at_toss);
  host.start(link.end(0), Seat::host);
  guest.start(link.end(1), Seat::guest);
  ASSERT_TRUE(host.terminal.wait_for(at_toss));
  EXPECT_EQ(host.terminal.screen().row_text(kNameRow, 66, 77), "       Lions");
  std::vector<std::string> sent;
  for (const Message& m : link.sent_by(1)) {
    if (m.kind != Message::Kind::entry) continue;
    std::string keys;
    for (const KeyStroke& k : m.keys) keys += static_cast<char>(k.key.ch);
    sent.push_back(keys);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"Lions\r", "2\r"}));
  link.close("the test is over");
  host.terminal.hold({});
  ASSERT_TRUE(host.wait_done() && guest.wait_done());
}

// Which side defends at the next play: the one whose screen asks for a defense.
TEST(LinkedGame, ACallIsNotOnTheOtherScreenBeforeBothAreIn) {
  Match match(false, "LIONS", false);  // with the pauses: the calls are shown a moment
  auto at_defense = [](const ScreenModel& s) { return asks(s, "YOUR DEFENSE?"); };
  match.host.terminal.hold(at_defense);
  match.guest.terminal.hold(at_defense);
  match.start();
  Side* defense = nullptr;
  Side* offense = nullptr;
  ASSERT_TRUE(match.host.terminal.wait_for([&](const ScreenModel& s) { return at_defense(s) || called_and_waits(s); }));
  if (at_defense(match.host.terminal.screen())) {
    defense = &match.host, offense = &match.guest;
  } else {
    defense = &match.guest, offense = &match.host;
  }
  // The offense has called and waits; its call has reached the defense's
  // game, and the defense's screen still only asks.
  ASSERT_TRUE(offense->terminal.wait_for(called_and_waits));
  ASSERT_TRUE(defense->terminal.wait_for(at_defense));
  const std::string called = info(offense->terminal.screen(), kFirstInfoRow);
  const std::string play = called.substr(called.find("PLAY: ") + 6);
  EXPECT_FALSE(info_shows(defense->terminal.screen(), play)) << info(defense->terminal.screen(), kFirstInfoRow);
  EXPECT_FALSE(info_shows(defense->terminal.screen(), "PLAY: "));
  // The defense calls; the offense's screen had no defense on it until then.
  for (const std::string& line : offense->terminal.lines()) EXPECT_EQ(line.find("DEFENSE: "), std::string::npos) << line;
  defense->terminal.type("2");
  // Both screens show both calls once both are in.
  const std::string both = "|" + called + "|DEFENSE: " + std::string(defense_name(Defense::pass));
  for (Side* side : {offense, defense}) EXPECT_TRUE(side->terminal.wait_for_line(both));
}

// A link that drops while a call is on its way: both screens say they wait,
// and the game goes on when the link is back, or ends when a player says so.
struct DropCase {
  const char* name;
  bool escape;  // the host's player ends the game while the link is down
};

class LinkDrop : public testing::TestWithParam<DropCase> {};

TEST_P(LinkDrop, PausesBothScreensWithTheWaitingLine) {
  Match match(false);
  auto at_defense = [](const ScreenModel& s) { return asks(s, "YOUR DEFENSE?"); };
  match.host.terminal.hold(at_defense);
  match.guest.terminal.hold(at_defense);
  match.start();
  // Mid-play: the host asks for a defense, or has called its play and waits.
  ASSERT_TRUE(match.host.terminal.wait_for([&](const ScreenModel& s) { return at_defense(s) || called_and_waits(s); }));
  match.link.drop();
  match.host.terminal.hold({});
  match.guest.terminal.hold({});
  match.host.terminal.type("1");  // the defense's call, if the host defends; else refused
  match.guest.terminal.type("1");
  auto down = [](const ScreenModel& s) { return info(s, kSecondInfoRow).find("THE LINK IS DOWN") != std::string::npos; };
  ASSERT_TRUE(match.host.terminal.wait_for(down));
  ASSERT_TRUE(match.guest.terminal.wait_for(down));
  if (GetParam().escape) {
    match.host.terminal.type("\x1b");
    ASSERT_TRUE(match.host.wait_done());
    EXPECT_EQ(match.host.end.how, NetworkedEnd::How::ended_here);
    match.link.reconnect();
    ASSERT_TRUE(match.guest.wait_done());
    EXPECT_EQ(match.guest.end.how, NetworkedEnd::How::ended_there);
    EXPECT_EQ(match.guest.end.line, "THE OTHER PLAYER ENDED THE GAME");
    return;
  }
  match.link.reconnect();
  ASSERT_TRUE(match.host.wait_done() && match.guest.wait_done());
  EXPECT_EQ(match.host.end.how, NetworkedEnd::How::finished);
  EXPECT_EQ(match.guest.end.how, NetworkedEnd::How::finished);
  EXPECT_EQ(match.checks(0), match.checks(1));
  const auto host_final = match.host.terminal.final_screen(), guest_final = match.guest.terminal.final_screen();
  ASSERT_TRUE(host_final && guest_final);
  EXPECT_EQ(*host_final, *guest_final);
}

INSTANTIATE_TEST_SUITE_P(Table, LinkDrop,
                         testing::Values(DropCase{"resumes_when_back", false}, DropCase{"escape_ends_it", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The link changes while a player types his own answer: his screen says so
// at once, what he types still makes the answer, and when the link is back
// the line goes and the question is as it was; a link that ends for good,
// Escape while it is down, or the other player's leaving ends the game there.
struct AnswerCase {
  const char* name;
  const char* question;  // the question the player is at
  const char* before;    // typed while the link is down
  const char* rest;      // typed after it, the answer's end
  enum Then { back, ended, escape, other_leaves } then;
};

class LinkChangesDuringAnAnswer : public testing::TestWithParam<AnswerCase> {};

bool link_down(const ScreenModel& s) {
  return info(s, kSecondInfoRow) == "THE LINK IS DOWN: WAITING FOR THE OTHER PLAYER (ESC ENDS THE GAME)";
}

TEST_P(LinkChangesDuringAnAnswer, IsShownAtOnceAndTheAnswerGoesOn) {
  const AnswerCase& c = GetParam();
  Match match(false);
  const std::string question = c.question;
  auto at_question = [question](const ScreenModel& s) { return asks(s, question); };
  match.host.terminal.hold(at_question);
  match.guest.terminal.hold(at_question);
  match.start();
  // The side whose player is asked: the host at the names, the offense at a play.
  Side* answering = nullptr;
  Side* other = nullptr;
  ASSERT_TRUE(match.host.terminal.wait_for([&](const ScreenModel& s) {
    return at_question(s) || (waits(s) && info(s, kFirstInfoRow).find("DEFENSE: ") != std::string::npos);
  }));
  if (at_question(match.host.terminal.screen())) {
    answering = &match.host, other = &match.guest;
  } else {
    answering = &match.guest, other = &match.host;
  }
  // The cursor at the answer: the game waits for its first key.
  ASSERT_TRUE(answering->terminal.wait_for([&](const ScreenModel& s) { return at_question(s) && s.cursor_visible; }));
  const ScreenModel asked = answering->terminal.screen();
  const int answer_row = kFirstInfoRow;
  const int answer_col = kInfoColumn + static_cast<int>(info(asked, answer_row).size()) + 1;
  if (c.then == AnswerCase::other_leaves) {
    other->terminal.press_break();
    ASSERT_TRUE(answering->terminal.wait_for(
        [&](const ScreenModel& s) { return info(s, kFirstInfoRow) == "THE OTHER PLAYER ENDED THE GAME"; }));
    ASSERT_TRUE(answering->wait_done() && other->wait_done());
    EXPECT_EQ(answering->end.how, NetworkedEnd::How::ended_there);
    return;
  }
  if (c.then == AnswerCase::ended) {
    match.link.close("the cable is out");
    const std::string line = "THE LINK TO THE OTHER PLAYER ENDED: the cable is out";
    ASSERT_TRUE(answering->terminal.wait_for([&](const ScreenModel& s) { return info(s, kFirstInfoRow) == line; }));
    EXPECT_EQ(info(answering->terminal.screen(), kSecondInfoRow), "PRESS ANY KEY");
    ASSERT_TRUE(answering->wait_done() && other->wait_done());
    EXPECT_EQ(answering->end.how, NetworkedEnd::How::link_ended);
    EXPECT_EQ(answering->end.line, line);
    return;
  }
  match.link.drop();
  // Before any key: the link's line, and the question still asked.
  ASSERT_TRUE(answering->terminal.wait_for([&](const ScreenModel& s) { return link_down(s) && at_question(s); }))
      << info(answering->terminal.screen(), kFirstInfoRow) << "|" << info(answering->terminal.screen(), kSecondInfoRow);
  answering->terminal.type(c.before);
  const std::string typed_line = info(asked, answer_row) + " " + c.before;
  ASSERT_TRUE(answering->terminal.wait_for([&](const ScreenModel& s) {
    return link_down(s) && info(s, answer_row) == typed_line;
  }));
  if (c.then == AnswerCase::escape) {
    answering->terminal.type("\x1b");
    ASSERT_TRUE(answering->wait_done());
    EXPECT_EQ(answering->end.how, NetworkedEnd::How::ended_here);
    match.link.reconnect();
    ASSERT_TRUE(other->wait_done());
    EXPECT_EQ(other->end.how, NetworkedEnd::How::ended_there);
    return;
  }
  match.link.reconnect();
  // The line goes: the screen is the question's as it was, with the keys typed.
  ScreenModel expected = asked;
  for (size_t k = 0; k < std::string_view(c.before).size(); ++k) {
    expected.at(answer_row, answer_col + static_cast<int>(k)).ch = static_cast<uint8_t>(c.before[k]);
  }
  expected.cursor_row = answer_row;
  expected.cursor_col = answer_col + static_cast<int>(std::string_view(c.before).size());
  expected.cursor_visible = true;
  ASSERT_TRUE(answering->terminal.wait_for([&](const ScreenModel& s) { return s == expected; }))
      << info(answering->terminal.screen(), kSecondInfoRow);
  answering->terminal.type(c.rest);
  match.host.terminal.hold({});
  match.guest.terminal.hold({});
  ASSERT_TRUE(match.host.wait_done() && match.guest.wait_done());
  EXPECT_EQ(match.host.end.how, NetworkedEnd::How::finished) << match.host.end.line;
  EXPECT_EQ(match.guest.end.how, NetworkedEnd::How::finished) << match.guest.end.line;
  EXPECT_EQ(match.checks(0), match.checks(1));
  // The answer sent is the keys typed before and after the drop.
  const std::string answer = std::string(c.before) + c.rest;
  const std::vector<Message> sent = match.link.sent_by(answering == &match.host ? 0 : 1);
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const Message& m) {
    std::string keys;
    for (const KeyStroke& k : m.keys) keys += static_cast<char>(k.key.ch);
    return m.kind == Message::Kind::entry && keys == answer;
  })) << answer;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkChangesDuringAnAnswer,
    testing::Values(AnswerCase{"play_back", "PLAY?", "3", "\r", AnswerCase::back},
                    AnswerCase{"play_ended", "PLAY?", "", "", AnswerCase::ended},
                    AnswerCase{"play_escape", "PLAY?", "3", "", AnswerCase::escape},
                    AnswerCase{"name_back", "NAME OF YOUR TEAM?", "BE", "ARS\r", AnswerCase::back},
                    AnswerCase{"name_ended", "NAME OF YOUR TEAM?", "", "", AnswerCase::ended},
                    AnswerCase{"name_other_leaves", "NAME OF YOUR TEAM?", "", "", AnswerCase::other_leaves}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkedGame, AHostBeforeTheOtherPlayerCameSaysItWaitsNotThatTheLinkIsDown) {
  LoopbackPeers link;
  link.drop();  // nobody has joined yet
  Side host(bot("BEARS", 4, 5), 20);
  auto at_level = [](const ScreenModel& s) { return asks(s, "DEFENSE OF BEARS?"); };
  host.terminal.hold(at_level);
  host.start(link.end(0), Seat::host);
  ASSERT_TRUE(host.terminal.wait_for([](const ScreenModel& s) { return waits(s) && shows(s, "YOUR TEAM: BEARS"); }));
  link.reconnect();
  link.end(1).send(Message::of_entry(EntryKind::name, typed("Lions\r"), 12, 0));
  ASSERT_TRUE(host.terminal.wait_for(at_level));
  // Once the other side has been there, a wait for it is a drop.
  link.drop();
  host.terminal.hold({});
  ASSERT_TRUE(host.terminal.wait_for([](const ScreenModel& s) {
    return info(s, kSecondInfoRow).find("THE LINK IS DOWN") != std::string::npos;
  }));
  for (const std::string& line : host.terminal.lines()) {
    if (line.find("THE LINK IS DOWN") != std::string::npos) break;
    EXPECT_EQ(line.find("DOWN"), std::string::npos) << line;
  }
  link.close("the test is over");
  ASSERT_TRUE(host.wait_done());
}

// One end whose incoming messages the test changes: the guest's game then
// plays from other numbers than the host's.
class TamperedPeer : public Peer {
 public:
  TamperedPeer(Peer& inner, std::function<void(Message&)> change) : inner_(inner), change_(std::move(change)) {}
  void send(const Message& m) override { inner_.send(m); }
  std::optional<Message> receive() override {
    std::optional<Message> m = inner_.receive();
    if (m) change_(*m);
    return m;
  }
  bool wait(int64_t timeout_us) override { return inner_.wait(timeout_us); }
  LinkStatus status() override { return inner_.status(); }

 private:
  Peer& inner_;
  std::function<void(Message&)> change_;
};

TEST(LinkedGame, TwoGamesThatDifferAreFoundAtThePlayAndNamed) {
  struct Case {
    const char* what;
    int from_play;  // the first entry for this play or later gets another time; 0: the setup's seed
  };
  for (const Case c : {Case{"another seed", 0}, Case{"another time of day at play 14", 14}}) {
    SCOPED_TRACE(c.what);
    Match match(false);
    std::atomic<int> changed_play{-1};  // the play the change shows after
    match.guest_peer = std::make_unique<TamperedPeer>(match.link.end(1), [&](Message& m) {
      if (changed_play >= 0) return;
      if (c.from_play == 0 && m.kind == Message::Kind::setup) {
        m.seed = static_cast<uint16_t>(m.seed + 1);
        changed_play = 0;
      } else if (c.from_play > 0 && m.kind == Message::Kind::entry && m.play >= c.from_play) {
        m.seconds = static_cast<uint8_t>((m.seconds + 1) % 60);
        changed_play = m.play;
      }
    });
    match.start();
    ASSERT_TRUE(match.host.wait_done() && match.guest.wait_done());
    ASSERT_GE(changed_play, 0);
    // The seed's first numbers toss the coin.
    const std::string line = changed_play == 0 ? "THE TWO GAMES DIFFER AFTER THE COIN TOSS: THE GAME CANNOT GO ON"
                                               : "THE TWO GAMES DIFFER AFTER PLAY " + std::to_string(changed_play.load()) +
                                                     ": THE GAME CANNOT GO ON";
    for (Side* side : {&match.host, &match.guest}) {
      EXPECT_EQ(side->end.how, NetworkedEnd::How::games_differ);
      EXPECT_EQ(side->end.line, line);
      const std::vector<std::string> lines = side->terminal.lines();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; }));
    }
    // Never played on: no check past that play from either side.
    for (int s = 0; s < 2; ++s) EXPECT_EQ(match.checks(s).back().play, changed_play.load());
  }
}

bool wait_for_message(Peer& peer, Message::Kind kind) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (peer.wait(100000)) {
      if (std::optional<Message> m = peer.receive(); m && m->kind == kind) return true;
    }
  }
  return false;
}

TEST(LinkedGame, TheOtherTeamsNameReachesTheScreenPrintableAndCut) {
  LoopbackPeers link;
  Side host(bot("BEARS", 4, 5), 20);
  host.terminal.hold(at_toss);
  host.start(link.end(0), Seat::host);
  Peer& test = link.end(1);
  ASSERT_TRUE(wait_for_message(test, Message::Kind::setup));
  // An escape sequence, a bell, a C1 control, a tab and a backslash, far too long.
  test.send(Message::of_entry(EntryKind::name, typed("\x1b[31m\x07" "Evil\x9b\\Na\tme that is far too long\r"), 12, 0));
  test.send(Message::of_entry(EntryKind::level, typed("2\r"), 13, 0));
  ASSERT_TRUE(host.terminal.wait_for(at_toss));
  const ScreenModel s = host.terminal.screen();
  // Kept as the line editor takes it, the backslash doubled, cut at twelve.
  EXPECT_EQ(s.row_text(kNameRow, 66, 77), "[31mEvil\\\\Na");
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int col = 1; col <= kScreenCols; ++col) EXPECT_NE(s.at(r, col).ch, 0x1b) << r << "," << col;
  }
  link.close("the test is over");
  host.terminal.hold({});
  ASSERT_TRUE(host.wait_done());
  EXPECT_EQ(host.end.how, NetworkedEnd::How::link_ended);
}

// What the other side sends that ends the game, and how each ends it.
struct WrongCase {
  const char* name;
  std::vector<Message> sent;  // after a setup of the right version, unless the first is a setup
  const char* reason;         // the link closed with this reason afterwards, or null
  NetworkedEnd::How how;
  const char* line;
};

class OtherSide : public testing::TestWithParam<WrongCase> {};

TEST_P(OtherSide, EndsTheGameWithAClearLine) {
  const WrongCase& c = GetParam();
  LoopbackPeers link;
  Side guest(bot("LIONS", 1, 7), 9);
  guest.start(link.end(1), Seat::guest);
  Peer& test = link.end(0);
  if (c.sent.empty() || c.sent.front().kind != Message::Kind::setup) test.send(Message::of_setup(1234, true));
  for (const Message& m : c.sent) test.send(m);
  if (c.reason) link.close(c.reason);
  ASSERT_TRUE(guest.wait_done());
  EXPECT_FALSE(guest.threw);
  EXPECT_EQ(guest.end.how, c.how);
  EXPECT_EQ(guest.end.line, c.line);
  const std::vector<std::string> lines = guest.terminal.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(c.line) != std::string::npos; }));
  // The guest tells the other side it leaves, unless that side left first.
  const std::vector<Message> sent = link.sent_by(1);
  const bool said_bye = !sent.empty() && sent.back().kind == Message::Kind::bye;
  EXPECT_EQ(said_bye, c.how == NetworkedEnd::How::bad_peer || c.how == NetworkedEnd::How::games_differ);
}

Message flood() { return Message::of_entry(EntryKind::name, typed(std::string(kMostEntryKeys, 'a') + "\r"), 3, 0); }

Message future_setup() {
  Message m = Message::of_setup(1, false);
  m.version = kLinkVersion + 1;
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OtherSide,
    testing::Values(
        WrongCase{"bye", {Message::of_bye()}, nullptr, NetworkedEnd::How::ended_there, "THE OTHER PLAYER ENDED THE GAME"},
        WrongCase{"bye_after_the_name", {Message::of_entry(EntryKind::name, typed("Bears\r"), 3, 0), Message::of_bye()},
                  nullptr, NetworkedEnd::How::ended_there, "THE OTHER PLAYER ENDED THE GAME"},
        WrongCase{"future_version", {future_setup()}, nullptr, NetworkedEnd::How::bad_peer,
                  "THE OTHER PLAYER'S GAME IS ANOTHER VERSION OF THIS ONE"},
        WrongCase{"name_never_entered", {Message::of_entry(EntryKind::name, typed("Bears"), 3, 0)}, nullptr,
                  NetworkedEnd::How::bad_peer, "THE OTHER PLAYER'S GAME SENT WHAT THIS GAME CANNOT TAKE"},
        WrongCase{"check_for_a_name", {Message::of_check(1, 2, 3)}, nullptr, NetworkedEnd::How::bad_peer,
                  "THE OTHER PLAYER'S GAME SENT WHAT THIS GAME CANNOT TAKE"},
        WrongCase{"level_for_a_name", {Message::of_entry(EntryKind::level, typed("2\r"), 3, 0)}, nullptr,
                  NetworkedEnd::How::bad_peer, "THE OTHER PLAYER'S GAME SENT WHAT THIS GAME CANNOT TAKE"},
        WrongCase{"time_of_day_out_of_range", {Message::of_entry(EntryKind::name, typed("Bears\r"), 60, 0)}, nullptr,
                  NetworkedEnd::How::bad_peer, "THE OTHER PLAYER'S GAME SENT WHAT THIS GAME CANNOT TAKE"},
        WrongCase{"a_flood_of_keys", {flood()}, nullptr, NetworkedEnd::How::bad_peer,
                  "THE OTHER PLAYER'S GAME SENT WHAT THIS GAME CANNOT TAKE"},
        WrongCase{"a_wrong_state_hash",
                  {Message::of_entry(EntryKind::name, typed("Bears\r"), 3, 0),
                   Message::of_entry(EntryKind::level, typed("1\r"), 4, 0), Message::of_check(0, 1, 2)},
                  nullptr, NetworkedEnd::How::games_differ,
                  "THE TWO GAMES DIFFER AFTER THE COIN TOSS: THE GAME CANNOT GO ON"},
        WrongCase{"link_ended", {}, "connection reset\x1b[2J", NetworkedEnd::How::link_ended,
                  "THE LINK TO THE OTHER PLAYER ENDED: connection reset\\e[2J"}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole game, then the guest's part played again by a new process from
// what was sent: to the same final screen without its player typing an
// entry or sending a message but the last bye, or, given back a check that
// is not this game's, to the line that says so.
TEST(LinkedGame, AProcessComingBackCatchesUpFromWhatTheOtherSideGivesBack) {
  Match match;
  ASSERT_TRUE(match.host.wait_done() && match.guest.wait_done());
  ASSERT_EQ(match.guest.end.how, NetworkedEnd::How::finished) << match.guest.end.line;
  const auto original = match.guest.terminal.final_screen();
  ASSERT_TRUE(original);
  std::vector<Message> given = match.link.sent_by(1), theirs = match.link.sent_by(0);
  ASSERT_EQ(given.back(), Message::of_bye());
  given.pop_back();
  for (const bool tampered : {false, true}) {
    SCOPED_TRACE(tampered ? "a check tampered with" : "as sent");
    std::vector<Message> back = given;
    if (tampered) {
      const auto check = std::find_if(back.begin() + static_cast<long>(back.size() / 2), back.end(),
                                      [](const Message& m) { return m.kind == Message::Kind::check; });
      ASSERT_NE(check, back.end());
      check->state_hash ^= 1;
    }
    ComingBack peer(back, theirs);
    // A player who would answer every question differently: nothing of it may count.
    Side again(bot("TIGERS", 4, 99), 3);
    again.start(peer, Seat::guest);
    ASSERT_TRUE(again.wait_done());
    ASSERT_FALSE(again.threw);
    if (tampered) {
      EXPECT_EQ(again.end.how, NetworkedEnd::How::games_differ);
      EXPECT_EQ(again.end.line, "WHAT THE OTHER SIDE GAVE BACK IS NOT THIS GAME: THE GAME CANNOT GO ON");
      continue;
    }
    EXPECT_EQ(again.end.how, NetworkedEnd::How::finished) << again.end.line;
    const auto final_screen = again.terminal.final_screen();
    ASSERT_TRUE(final_screen);
    EXPECT_EQ(*final_screen, *original);
    EXPECT_EQ(peer.sent(), std::vector<Message>{Message::of_bye()});
  }
}

}  // namespace
