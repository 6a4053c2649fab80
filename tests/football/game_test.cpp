// The football game on the scripted terminal and the virtual clock: the
// questions before the game, the kickoff and play selection, whole games of
// the computer against itself to the statistics of each quarter and the
// end, the break key, and a monkey typing random keys.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"
#include "football/football.h"
#include "football/screen.h"
#include "instructions/title_screen.h"

using namespace console;
using namespace football;


namespace {

constexpr int64_t kSecondUs = 1000000;

struct GameRun {
  std::optional<int> status;  // nullopt: still waiting for a key when the script ran out
  ScreenModel screen;          // the screen then, or at the end
  size_t tones = 0;
};

struct Rig {
  TestConsole tc{BreakMode::end_program};
  int64_t at_us = 0;
  // Between entries; longer than the game's pauses where they are not skipped,
  // since keys typed while the game is busy are dropped at the next question.
  int64_t gap_us = kSecondUs;
  Rig() { tc.terminal.set_idle_limit_us(10 * kSecondUs); }

  // Each entry gap_us after the last, its characters 50 ms apart.
  Rig& type(std::string_view text) {
    at_us += gap_us;
    for (char c : text) {
      tc.terminal.push_char(at_us, c);
      at_us += 50000;
    }
    return *this;
  }
  Rig& keys(int n) {
    for (int i = 0; i < n; ++i) type("x");
    return *this;
  }
  GameRun run(bool quick = true) {
    GameRun r;
    try {
      r.status = run_football(tc.console, FootballOptions{quick});
    } catch (const ScriptedTerminal::ScriptExhausted&) {
    }
    r.screen = tc.console.screen();
    r.tones = tc.speaker.tones.size();
    return r;
  }
};

std::string row(const ScreenModel& s, int r) { return s.row_text(r); }
bool shows(const ScreenModel& s, std::string_view text) {
  for (int r = 1; r <= kScreenRows; ++r)
    if (row(s, r).find(text) != std::string::npos) return true;
  return false;
}
std::string info(const ScreenModel& s, int r) {
  std::string t = s.row_text(r, kInfoColumn, kInfoColumn + kInfoWidth - 1);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The keys of a computer game up to the coin toss: the title, the kind of
// game, two names and two defensive levels.
Rig& computer_game(Rig& rig) { return rig.keys(1).type("3\r").type("HOME\r").type("VISITORS\r").type("1\r").type("4\r"); }

TEST(FootballGame, TitleScreenIsTheInstructionsTitle) {
  Rig rig;
  const GameRun r = rig.run();
  ASSERT_FALSE(r.status);
  for (const auto& e : instructions::kTitleScreen) {
    EXPECT_EQ(r.screen.row_text(e.row, e.column, e.column + static_cast<int>(e.text.size()) - 1), e.text);
  }
}

TEST(FootballGame, KindOfGameIsAskedAgainUntilOneTwoOrThree) {
  for (const char* wrong : {"4\r", "0\r", "x\r", "12\r", "\r"}) {
    Rig rig;
    rig.keys(1).type(wrong);
    GameRun r = rig.run();
    ASSERT_FALSE(r.status);
    EXPECT_EQ(info(r.screen, kFirstInfoRow).rfind("KIND OF GAME?", 0), 0u) << wrong;
    EXPECT_EQ(info(r.screen, kFirstInfoRow).back(), ':') << wrong << ": the entry is cleared";
  }
  Rig rig;
  rig.keys(1).type("4\r").type("2\r");
  const GameRun r = rig.run();
  EXPECT_EQ(info(r.screen, kFirstInfoRow), "NAME OF YOUR TEAM?");
}

TEST(FootballGame, NamesTakeTwelveCharactersAndRefuseCommasAsTyped) {
  Rig rig;
  rig.keys(1).type("2\r").type("Be,ars of the North\r").type("\r").type("Lions\r");
  const GameRun r = rig.run();
  ASSERT_FALSE(r.status);
  // The comma and everything past twelve characters were refused with a tone;
  // an empty name is asked again. Of the six refused 50 ms apart (" North")
  // only the first and fourth sound: the others come while one still sounds.
  EXPECT_EQ(r.screen.row_text(kNameRow, 4, 15), "Bears of the");
  EXPECT_EQ(r.screen.row_text(kNameRow, 66, 77), "       Lions");
  EXPECT_EQ(r.tones, 4u);
  EXPECT_EQ(info(r.screen, kFirstInfoRow), "DEFENSE OF Bears of the?");
}

// Keys refused faster than the refusal tone lasts (a paste, a held key) never
// hold the game: each prompt has taken the whole flood within one tone of its
// last key, and is still asking.
struct FloodCase {
  const char* name;
  std::vector<std::string> before;  // the entries that lead to the prompt
  char key;
  int count;
  int64_t apart_us;        // 0: pasted, all at once
  const char* prompt;      // the first information line still shows it
};

class RefusedKeyFlood : public testing::TestWithParam<FloodCase> {};

TEST_P(RefusedKeyFlood, ThePromptKeepsUp) {
  const FloodCase& c = GetParam();
  Rig rig;
  for (const std::string& entry : c.before) rig.type(entry);
  const int64_t flood_us = rig.at_us + kSecondUs;
  for (int i = 0; i < c.count; ++i) rig.tc.terminal.push_char(flood_us + i * c.apart_us, c.key);
  const int64_t last_key_us = flood_us + (c.count - 1) * c.apart_us;
  const GameRun r = rig.run();
  ASSERT_FALSE(r.status);
  EXPECT_NE(info(r.screen, kFirstInfoRow).find(c.prompt), std::string::npos) << info(r.screen, kFirstInfoRow);
  const int64_t tone_us = rig.tc.speaker.tones.at(0).duration_us;
  size_t in_flood = 0;
  for (const Tone& tone : rig.tc.speaker.tones) {
    if (tone.start_us < flood_us) continue;
    ++in_flood;
    EXPECT_LE(tone.start_us, last_key_us + tone_us) << "a refusal waited for the one before";
  }
  EXPECT_GE(in_flood, 1u) << "the flood was refused with a tone";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedKeyFlood,
    testing::Values(FloodCase{"kind_of_game_pasted", {"x"}, '7', 200, 0, "KIND OF GAME?"},
                    FloodCase{"name_pasted_commas", {"x", "2\r"}, ',', 50, 0, "NAME OF YOUR TEAM?"},
                    FloodCase{"name_held_past_twelve", {"x", "2\r"}, 'a', 60, 33000, "NAME OF YOUR TEAM?"},
                    FloodCase{"play_held", {"x", "1\r", "A\r", "B\r", "4\r", "4\r", "x", "1"}, 'x', 60, 33000,
                              "PLAY?"},
                    FloodCase{"play_pasted", {"x", "1\r", "A\r", "B\r", "4\r", "4\r", "x", "1"}, '9', 10000, 0,
                              "PLAY?"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps every screen the game gave the terminal to show.
class RecordingTerminal : public Terminal {
 public:
  RecordingTerminal(ScriptedTerminal& inner, VirtualClock& clock) : inner_(inner), clock_(clock) {}
  void show(const ScreenModel& screen) override {
    shown.push_back(screen);
    times_us.push_back(clock_.now_us());
    inner_.show(screen);
  }
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override { return inner_.next_event(timeout_us); }
  void restore(bool keep_screen) override { inner_.restore(keep_screen); }
  std::vector<ScreenModel> shown;
  std::vector<int64_t> times_us;

 private:
  ScriptedTerminal& inner_;
  VirtualClock& clock_;
};

// A game on a recording terminal: every screen shown, with its time.
struct RecordedGame {
  VirtualClock clock;
  ScriptedTerminal script{clock};
  RecordingTerminal terminal{script, clock};
  RecordingSpeaker speaker;
  TextConsole console{terminal, clock, speaker, BreakMode::end_program};

  // Ends once the script has run out for idle_limit_us of virtual time.
  void play(const std::vector<std::string>& entries, bool quick, int64_t idle_limit_us = 10 * kSecondUs,
            int64_t gap_us = kSecondUs) {
    type(entries, gap_us);
    run(quick, idle_limit_us);
  }
  // Each entry gap_us after the last, its characters 50 ms apart; returns
  // when the last was typed.
  int64_t type(const std::vector<std::string>& entries, int64_t gap_us, int64_t from_us = 0) {
    int64_t at = from_us;
    for (const std::string& entry : entries) {
      at += gap_us;
      for (char c : entry) script.push_char(at += 50000, c);
    }
    return at;
  }
  void run(bool quick, int64_t idle_limit_us = 10 * kSecondUs) {
    script.set_idle_limit_us(idle_limit_us);
    try {
      run_football(console, FootballOptions{quick});
    } catch (const ScriptedTerminal::ScriptExhausted&) {
    }
  }
  // When a screen showing `text` was first shown (-1: never).
  int64_t first_shown_us(std::string_view text) const;
};

int64_t RecordedGame::first_shown_us(std::string_view text) const {
  for (size_t k = 0; k < terminal.shown.size(); ++k)
    if (shows(terminal.shown[k], text)) return terminal.times_us[k];
  return -1;
}

TEST(FootballGame, EachDefensiveLevelIsShownThenHiddenFromTheOtherTeam) {
  RecordedGame game;
  game.play({"x", "1\r", "A\r", "B\r", "3\r"}, false);
  const RecordingTerminal& terminal = game.terminal;
  // Not quick: the pick stays up for its pause, then the other team is asked
  // with the pick gone from the screen.
  size_t pick = 0;
  for (size_t k = 0; k < terminal.shown.size() && !pick; ++k)
    if (info(terminal.shown[k], kFirstInfoRow) == "A PLAYS WITH GOOD SPECIAL TEAMS") pick = k;
  ASSERT_GT(pick, 0u);
  const ScreenModel& last = terminal.shown.back();
  EXPECT_EQ(info(last, kFirstInfoRow), "DEFENSE OF B?");
  EXPECT_FALSE(shows(last, "A PLAYS WITH"));
  EXPECT_FALSE(shows(last, "DEFENSE OF A? 3"));
}

TEST(FootballGame, KeysTypedWhileTheGameIsBusyAnswerNoQuestion) {
  // The second level typed at once, while the first is still being shown.
  Rig rig;
  rig.keys(1).type("1\r").type("A\r").type("B\r").type("3\r");
  rig.at_us += 100000;
  for (char c : std::string("2\r")) rig.tc.terminal.push_char(rig.at_us += 50000, c);
  const GameRun r = rig.run(false);
  ASSERT_FALSE(r.status);
  EXPECT_EQ(info(r.screen, kFirstInfoRow), "DEFENSE OF B?");
}

TEST(FootballGame, CoinTossThenAnyKeyStartsTheGame) {
  Rig rig;
  computer_game(rig);
  GameRun r = rig.run();
  ASSERT_FALSE(r.status);
  EXPECT_TRUE(shows(r.screen, "COIN TOSS: "));
  EXPECT_TRUE(info(r.screen, kFirstInfoRow).ends_with("WINS AND RECEIVES"));
  EXPECT_EQ(info(r.screen, kSecondInfoRow), "PRESS ANY KEY TO START THE GAME");
  // The scoreboard's three labels, exactly so.
  EXPECT_TRUE(shows(r.screen, "[DWN:]"));
  EXPECT_TRUE(shows(r.screen, "[BALL ON:]"));
  EXPECT_TRUE(shows(r.screen, "[TOGO:]"));
  EXPECT_TRUE(shows(r.screen, "15:00"));
  for (int p = 1; p <= kPlayCount; ++p) EXPECT_TRUE(shows(r.screen, std::string(play_name(static_cast<Play>(p)))));
}

// A game against the computer at several times of day, so that each team
// wins the toss in one of them: the player's first questions after the toss.
TEST(FootballGame, AgainstTheComputerTheKickoffOptionFlashesAndTheDefenseIsAsked) {
  bool saw_kickoff = false, saw_receive = false;
  for (int second = 0; second < 20 && !(saw_kickoff && saw_receive); ++second) {
    RecordedGame game;
    game.clock.set_time_of_day(10, 0, second);
    game.play({"x", "2\r", "Bears\r", "Lions\r", "4\r", "4\r", "x", "1", "3"}, false, 10 * kSecondUs,
              6 * kSecondUs);
    const int64_t kick_asked = game.first_shown_us("Bears KICKS OFF TO Lions: 1 NORMAL KICKOFF  2 ON-SIDE KICK ?");
    if (kick_asked > 0) {
      saw_kickoff = true;
      for (size_t k = 0; k < game.terminal.shown.size(); ++k) {
        const ScreenModel& s = game.terminal.shown[k];
        if (info(s, kFirstInfoRow) != "Bears KICKS OFF TO Lions: 1 NORMAL KICKOFF  2 ON-SIDE KICK ?") continue;
        // The option flashes.
        EXPECT_TRUE(attr_blink(s.at(kFirstInfoRow, kInfoColumn).attr));
        break;
      }
      // After the kick the computer has the ball: the player's defense first,
      // confirmed; then the computer's play on the first line. The last
      // result stays on the second line while the defense is asked.
      const int64_t asked = game.first_shown_us("YOUR DEFENSE?");
      const int64_t confirmed = game.first_shown_us("DEFENSE: PASS BLITZ");
      const int64_t called = game.first_shown_us(". PLAY: ");
      EXPECT_GT(asked, kick_asked);
      EXPECT_GT(confirmed, kick_asked);
      EXPECT_GT(called, confirmed);
      const ScreenModel& last = game.terminal.shown.back();
      EXPECT_TRUE(info(last, kFirstInfoRow).starts_with("Lions BALL ON")) << info(last, kFirstInfoRow);
      EXPECT_TRUE(info(last, kFirstInfoRow).ends_with("YOUR DEFENSE?")) << info(last, kFirstInfoRow);
      EXPECT_TRUE(shows(last, kDefenseLegend));
      EXPECT_FALSE(info(last, kSecondInfoRow).empty());
    } else {
      saw_receive = true;
      // The computer's kickoff: the option flashes while it thinks.
      EXPECT_GT(game.first_shown_us("Lions KICKS OFF TO Bears: 1 NORMAL KICKOFF  2 ON-SIDE KICK ?"), 0);
      const std::string line1 = info(game.terminal.shown.back(), kFirstInfoRow);
      EXPECT_TRUE(line1.starts_with("Bears BALL ON") && line1.ends_with("PLAY? 13")) << line1;
    }
  }
  EXPECT_TRUE(saw_kickoff);
  EXPECT_TRUE(saw_receive);
}

// Two players: the keys decide everything; a field goal from too far is
// refused and the play asked again.
TEST(FootballGame, PlaySelectionRefusesAFieldGoalOutOfRange) {
  Rig rig;
  rig.keys(1).type("1\r").type("A\r").type("B\r").type("4\r").type("4\r").keys(1).type("1");
  const GameRun after_kick = [&] {
    Rig copy;
    copy.keys(1).type("1\r").type("A\r").type("B\r").type("4\r").type("4\r").keys(1).type("1");
    return copy.run();
  }();
  ASSERT_FALSE(after_kick.status);
  const std::string line1 = info(after_kick.screen, kFirstInfoRow);
  ASSERT_TRUE(line1.ends_with("PLAY?")) << line1;
  if (line1.find("BALL ON OWN") == std::string::npos) GTEST_SKIP() << "the kick was returned past midfield";
  rig.type("8\r");
  const GameRun r = rig.run();
  ASSERT_FALSE(r.status);
  EXPECT_EQ(info(r.screen, kSecondInfoRow), "TOO FAR FOR A FIELDGOAL: WITHIN 50 YARDS OF THE GOAL ONLY");
  EXPECT_TRUE(info(r.screen, kFirstInfoRow).ends_with("PLAY?"));
}

TEST(FootballGame, ComputerAloneShowsTheStatisticsAfterEachQuarterAndTheEnd) {
  // After the toss each key ends one quarter's statistics. Even --quick holds
  // a touchdown, a safety and a quarter's last play a moment: the keys come
  // far enough apart to find the statistics waiting.
  const char* headings[] = {"END OF QUARTER 1", "END OF THE FIRST HALF", "END OF QUARTER 3",
                            "END OF THE FOURTH QUARTER"};
  constexpr int64_t kQuarterGapUs = 30 * kSecondUs;
  for (int q = 0; q < 4; ++q) {
    Rig rig;
    computer_game(rig);
    rig.gap_us = kQuarterGapUs;
    rig.keys(1 + q);
    const GameRun r = rig.run();
    ASSERT_FALSE(r.status) << q;
    EXPECT_TRUE(shows(r.screen, headings[q])) << q;
    EXPECT_TRUE(shows(r.screen, "TEAM STATISTICS"));
    EXPECT_TRUE(shows(r.screen, "FIRST DOWNS"));
    EXPECT_TRUE(shows(r.screen, "PRESS ANY KEY TO CONTINUE"));
    EXPECT_TRUE(shows(r.screen, "HOME"));
    EXPECT_TRUE(shows(r.screen, "VISITORS"));
    // Every second of the quarters so far belongs to one team's possession.
    int seconds = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
      const std::string line = r.screen.row_text(row);
      if (line.find("TIME OF POSSESSION") == std::string::npos) continue;
      for (size_t at = line.find(':'); at != std::string::npos; at = line.find(':', at + 1))
        seconds += std::stoi(line.substr(at - 2, 2)) * 60 + std::stoi(line.substr(at + 1, 2));
    }
    EXPECT_EQ(seconds, (q + 1) * kQuarterSeconds) << q;
  }
  // Then the end (after overtime, if the game went there), which says who won.
  for (int extra = 0; extra < 3; ++extra) {
    Rig rig;
    computer_game(rig);
    rig.gap_us = kQuarterGapUs;
    rig.keys(5 + extra);
    const GameRun r = rig.run();
    ASSERT_FALSE(r.status);
    if (!shows(r.screen, "FINAL SCORE:")) continue;
    const std::string line2 = info(r.screen, kSecondInfoRow);
    EXPECT_TRUE(line2 == "HOME WINS THE GAME!  PRESS ANY KEY" || line2 == "VISITORS WINS THE GAME!  PRESS ANY KEY" ||
                line2 == "THE GAME ENDS IN A TIE.  PRESS ANY KEY")
        << line2;
    Rig last;
    computer_game(last);
    last.gap_us = kQuarterGapUs;
    last.keys(6 + extra);
    const GameRun end = last.run();
    ASSERT_TRUE(end.status);
    EXPECT_EQ(*end.status, 0);
    return;
  }
  ADD_FAILURE() << "no end screen";
}

TEST(FootballGame, SameKeysAtTheSameTimesGiveTheSameGame) {
  Rig a, b;
  computer_game(a).keys(3);
  computer_game(b).keys(3);
  EXPECT_EQ(a.run().screen, b.run().screen);
  Rig c;
  c.tc.clock.set_time_of_day(0, 0, 30);
  computer_game(c).keys(3);
  EXPECT_NE(c.run().screen, a.tc.console.screen());
}

TEST(FootballGame, PausesAreSkippedInQuickModeOnly) {
  const std::vector<std::string> keys = {"x", "3\r", "HOME\r", "VISITORS\r", "1\r", "4\r", "x"};
  RecordedGame quick, slow;
  quick.play(keys, true, 10 * kSecondUs, 3 * kSecondUs);
  slow.play(keys, false, 3600 * kSecondUs, 3 * kSecondUs);
  const int64_t quick_us = quick.first_shown_us("END OF QUARTER 1");
  const int64_t slow_us = slow.first_shown_us("END OF QUARTER 1");
  ASSERT_GT(quick_us, 0);
  ASSERT_GT(slow_us, 0);
  // Quick: the quarter is over as soon as the toss is seen; otherwise a
  // readable pace of seconds a play.
  EXPECT_LT(quick_us, 25 * kSecondUs);
  EXPECT_GT(slow_us, 100 * kSecondUs);
  // And the statistics wait for their key in both.
  EXPECT_EQ(quick.first_shown_us("END OF THE FIRST HALF"), -1);
  EXPECT_EQ(slow.first_shown_us("END OF THE FIRST HALF"), -1);
}

TEST(FootballGame, BreakKeyEndsTheGameAtOnceWithStatus0) {
  struct Case {
    const char* where;
    int keys_before;
    bool quick;
  };
  for (const Case c : {Case{"title", 0, true}, Case{"kind of game", 1, true}, Case{"while playing", 7, false},
                       Case{"statistics", 8, true}}) {
    Rig fresh;
    fresh.gap_us = 3 * kSecondUs;
    std::vector<std::string> entries = {"x", "3\r", "HOME\r", "VISITORS\r", "1\r", "4\r", "x", "x"};
    for (int k = 0; k < c.keys_before; ++k) fresh.type(entries[static_cast<size_t>(k)]);
    fresh.tc.terminal.push_break(fresh.at_us + 5 * kSecondUs);
    const GameRun r = fresh.run(c.quick);
    ASSERT_TRUE(r.status) << c.where;
    EXPECT_EQ(*r.status, 0) << c.where;
  }
}

// However the game is left (the break key anywhere, or the end of a whole
// game), the terminal is given back as the shell had it: the game set the
// text mode, so the screen it leaves is cleared, not kept.
TEST(FootballGame, LeavingGivesTheShellItsScreenBack) {
  struct Case {
    const char* where;
    int keys_before;  // of the computer game's entries, before the break key; -1: no break, to the end
  };
  for (const Case c : {Case{"title", 0}, Case{"kind of game", 1}, Case{"while playing", 7}, Case{"the end", -1}}) {
    Rig rig;
    rig.gap_us = 3 * kSecondUs;
    if (c.keys_before < 0) {
      computer_game(rig).keys(12);  // past every quarter and overtime
    } else {
      std::vector<std::string> entries = {"x", "3\r", "HOME\r", "VISITORS\r", "1\r", "4\r", "x"};
      for (int k = 0; k < c.keys_before; ++k) rig.type(entries[static_cast<size_t>(k)]);
      rig.tc.terminal.push_break(rig.at_us + 5 * kSecondUs);
    }
    const GameRun r = rig.run();
    ASSERT_TRUE(r.status) << c.where;
    rig.tc.console.close_console();
    EXPECT_TRUE(rig.tc.terminal.restored()) << c.where;
    EXPECT_FALSE(rig.tc.terminal.kept_screen()) << c.where;
  }
}

// A monkey: thousands of random keys of every kind; nothing breaks under the
// sanitizers, every cell stays on the screen, and the game keeps asking.
TEST(FootballGame, RandomKeysFindNothing) {
  const std::string alphabet = "0123456789012345678912345\r\r\r\r\b,abcXYZ ";
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 gen(seed);
    Rig rig;
    for (int i = 0; i < 3000; ++i) {
      rig.at_us += 30000 + static_cast<int64_t>(gen() % 400000);
      if (gen() % 50 == 0) {
        rig.tc.terminal.push_extended(rig.at_us, static_cast<uint8_t>(59 + gen() % 30));
      } else {
        rig.tc.terminal.push_char(rig.at_us, alphabet[gen() % alphabet.size()]);
      }
    }
    const GameRun r = rig.run(seed != 1);
    if (r.status) {
      EXPECT_EQ(*r.status, 0);
    }
    EXPECT_EQ(r.screen.cursor_row >= 1 && r.screen.cursor_row <= kScreenRows, true);
  }
}

}  // namespace

namespace {

TEST(FootballGame, TheSecondTeamMayNotTakeTheFirstTeamsName) {
  for (const char* same : {"Lions\r", "LIONS\r", " lions \r"}) {
    Rig rig;
    rig.keys(1).type("1\r").type("Lions\r").type(same);
    const GameRun r = rig.run();
    ASSERT_FALSE(r.status);
    EXPECT_EQ(info(r.screen, kFirstInfoRow), "NAME OF THE SECOND TEAM?") << same;
    EXPECT_EQ(info(r.screen, kSecondInfoRow), kNameTaken) << same;
    EXPECT_EQ(r.screen.row_text(kNameRow, 66, 77), std::string(12, ' ')) << same;
  }
  Rig rig;
  rig.keys(1).type("1\r").type("Lions\r").type("Lions\r").type("Lions II\r");
  const GameRun r = rig.run();
  EXPECT_EQ(info(r.screen, kFirstInfoRow), "DEFENSE OF Lions?");
  EXPECT_EQ(r.screen.row_text(kNameRow, 66, 77), "    Lions II");
}

// The keys of a --quick game of the computer alone, then one key a quarter.
std::vector<std::string> computer_alone(const std::string& first, const std::string& second, int quarters) {
  std::vector<std::string> keys = {"x", "3\r", first + "\r", second + "\r", "1\r", "4\r", "x"};
  for (int q = 0; q < quarters; ++q) keys.push_back("x");
  return keys;
}

// Under --quick a result that the next line or screen replaces at once stays
// a moment, on the virtual clock: a touchdown before its extra point, a
// safety before its free kick, a quarter's last play before the statistics.
TEST(FootballGame, QuickHoldsAResultThatWouldBeReplacedAtOnce) {
  RecordedGame game;
  game.play(computer_alone("HOME", "VISITORS", 4), true, 10 * kSecondUs, 40 * kSecondUs);
  const auto& shown = game.terminal.shown;
  const auto& at = game.terminal.times_us;
  int touchdowns = 0, quarters = 0;
  for (size_t k = 0; k < shown.size(); ++k) {
    const std::string line = info(shown[k], kSecondInfoRow);
    const bool statistics = shows(shown[k], "TEAM STATISTICS");
    if (statistics && k > 0 && !shows(shown[k - 1], "TEAM STATISTICS")) {
      // The screen before the statistics showed the last play's line since
      // at least a second.
      ++quarters;
      const std::string last = info(shown[k - 1], kSecondInfoRow);
      size_t first = k - 1;
      while (first > 0 && info(shown[first - 1], kSecondInfoRow) == last) --first;
      EXPECT_GE(at[k] - at[first], kSecondUs) << last;
    }
    if (statistics || (line.find("- TOUCHDOWN") == std::string::npos && line.find("- SAFETY") == std::string::npos))
      continue;
    if (k > 0 && info(shown[k - 1], kSecondInfoRow) == line) continue;  // seen from its first showing
    if (line.find("- TOUCHDOWN") != std::string::npos) ++touchdowns;
    size_t next = k + 1;
    while (next < shown.size() && info(shown[next], kSecondInfoRow) == line) ++next;
    ASSERT_LT(next, shown.size());
    EXPECT_GE(at[next] - at[k], kSecondUs) << line << " gave way to " << info(shown[next], kSecondInfoRow);
  }
  EXPECT_GT(touchdowns, 2);
  EXPECT_GE(quarters, 4);
}

// Keys typed before a question is asked answer no question: not those typed
// while the computer kicks off and runs its plays, nor those typed while
// --quick holds a result.
TEST(FootballGame, KeysTypedBeforeAQuestionDoNotAnswerIt) {
  bool saw = false;
  for (int second = 0; second < 20 && !saw; ++second) {
    // After the toss, "53" while the computer's kickoff flashes and is made.
    RecordedGame game;
    game.clock.set_time_of_day(10, 0, second);
    const int64_t toss = game.type({"x", "2\r", "Bears\r", "Lions\r", "4\r", "4\r", "x"}, 3 * kSecondUs);
    game.type({"5", "3"}, kSecondUs / 2, toss);
    game.run(false, 20 * kSecondUs);
    const int64_t kick = game.first_shown_us("Lions KICKS OFF TO Bears");
    if (kick < 0) continue;
    saw = true;
    const int64_t asked = game.first_shown_us("PLAY?");
    ASSERT_GT(asked, toss + kSecondUs + 100000) << "the keys came before the question";
    const std::string line1 = info(game.terminal.shown.back(), kFirstInfoRow);
    EXPECT_TRUE(line1.starts_with("Bears BALL ON")) << line1;
    EXPECT_TRUE(line1.ends_with("PLAY?")) << line1;
  }
  EXPECT_TRUE(saw);
  // A key typed while --quick holds the first quarter's last play does not
  // take the statistics away.
  const std::vector<std::string> keys = computer_alone("HOME", "VISITORS", 0);
  RecordedGame first;
  first.play(keys, true, 10 * kSecondUs, 3 * kSecondUs);
  const int64_t statistics = first.first_shown_us("END OF QUARTER 1");
  ASSERT_GT(statistics, 0);
  RecordedGame early;
  const int64_t last = early.type(keys, 3 * kSecondUs);
  ASSERT_LE(last, statistics - kSecondUs);  // the toss, then the held last play
  early.script.push_char(statistics - kSecondUs / 2, 'x');
  early.run(true);
  EXPECT_EQ(early.first_shown_us("END OF QUARTER 1"), statistics);
  EXPECT_EQ(early.first_shown_us("END OF THE FIRST HALF"), -1);
}

// Whole games with names of 12 characters: every line shown in the
// information area has the names whole.
TEST(FootballGame, TwelveCharacterNamesAreNeverCut) {
  const std::string home = "ABCDEFGHIJKL", visitors = "MNOPQRSTUVWX";
  RecordedGame game;
  game.play(computer_alone(home, visitors, 6), true, 10 * kSecondUs, 40 * kSecondUs);
  int checked = 0;
  bool named = false;  // from the toss on, after the names were typed
  for (const ScreenModel& s : game.terminal.shown) {
    named = named || shows(s, "COIN TOSS:");
    if (!named || shows(s, "TEAM STATISTICS")) continue;
    for (int r : {kFirstInfoRow, kSecondInfoRow}) {
      const std::string line = info(s, r);
      for (const std::string& name : {home, visitors}) {
        const size_t part = line.find(name.substr(0, 4));
        if (part == std::string::npos) continue;
        ++checked;
        EXPECT_EQ(line.substr(part, name.size()), name) << line;
      }
    }
  }
  EXPECT_GT(checked, 8);
  EXPECT_TRUE(shows(game.terminal.shown.back(), "FINAL SCORE:") || shows(game.terminal.shown.back(), "TEAM STATISTICS"));
}

}  // namespace
