// Key presses, the function-key traps and the break key, on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"

using namespace platform;
using namespace console;

namespace {

// Gives NUL followed by the scan code, the two-character form in which poll_key returns a key that
// has no character. The brace list keeps the NUL as a real character, where a plain C string would
// end at it.
std::string extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST(Keys, PollGivesPressesInOrderAndEmptyWhenNone) {
  TestConsole t;
  t.terminal.push_text(0, "aZ");
  t.terminal.push_char(0, '\r');
  t.terminal.push_char(0, '\b');
  t.terminal.push_extended(0, 72);
  t.terminal.push_extended(0, 68);  // F10, not armed
  t.terminal.push_extended(0, 93);  // Shift+F10, not armed: its own code
  const std::vector<std::string> expected = {"a", "Z", "\r", "\b", extended(72), extended(68), extended(93), ""};
  // All presses are stamped 0, so only the order of pushing decides. The eighth poll finds nothing
  // left and must give an empty string, not wait.
  for (const std::string& key : expected) EXPECT_EQ(t.console.poll_key(), key);
}

TEST(Keys, PollReturnsAtOnceAndTheWaitShowsTheScreenFirst) {
  TestConsole t;
  t.console.write_text("x");
  t.terminal.push_char(4000, 'k');  // a few milliseconds later
  // The press is due at 4000 and the clock stands at 0. A poll neither moves the clock nor shows
  // the changed screen; both are left to the wait.
  EXPECT_EQ(t.console.poll_key(), "");
  EXPECT_EQ(t.clock.now_us(), 0);
  EXPECT_EQ(t.terminal.show_count(), 0);
  // The limit is a full second, but the wait ends at the press, so the clock reads 4000 and not
  // 1000000.
  EXPECT_TRUE(t.console.wait_for_input(1000000));
  EXPECT_EQ(t.clock.now_us(), 4000);
  // The screen is shown before the wait.
  EXPECT_EQ(t.terminal.shown().at(1, 1).ch, 'x');
  EXPECT_EQ(t.terminal.show_count(), 1);
  EXPECT_EQ(t.console.poll_key(), "k");
  // Nothing changed: not shown again.
  t.terminal.push_char(9000, 'l');
  EXPECT_TRUE(t.console.wait_for_input(1000000));
  EXPECT_EQ(t.terminal.show_count(), 1);
}

TEST(Keys, KeysTypedAheadWaitUntilPolled) {
  TestConsole t;
  t.terminal.push_text(100, "yes");
  // All three keys fall due at 100, inside the pause. They must neither cut it short nor get lost
  // in it.
  t.console.pause_us(1000);
  EXPECT_EQ(t.clock.now_us(), 1000);
  EXPECT_EQ(t.console.poll_key(), "y");
  EXPECT_EQ(t.console.poll_key(), "e");
  EXPECT_EQ(t.console.poll_key(), "s");
}

TEST(Keys, WaitForInputReturnsWhenAKeyArrivesAndLeavesItStored) {
  TestConsole t;
  t.terminal.push_char(250000, 'q');
  EXPECT_TRUE(t.console.wait_for_input(1000000));
  EXPECT_EQ(t.clock.now_us(), 250000);
  EXPECT_EQ(t.console.poll_key(), "q");
}

TEST(Keys, WaitForInputTimesOut) {
  TestConsole t;
  t.terminal.push_char(2000000, 'q');
  // False means the limit passed first: the clock stops exactly at 500000 and the press stays in
  // the script for the next wait.
  EXPECT_FALSE(t.console.wait_for_input(500000));
  EXPECT_EQ(t.clock.now_us(), 500000);
  EXPECT_TRUE(t.console.wait_for_input(-1));  // no limit
  EXPECT_EQ(t.clock.now_us(), 2000000);
}

// A wake (from the other player's connection, on another thread) ends the
// wait going on, or the next one, without a key; once.
TEST(Keys, AWakeEndsTheWaitWithoutAKeyOnce) {
  TestConsole t;
  t.terminal.push_char(2000000, 'q');
  // No wait is going on yet, so the wake has to be remembered. It ends the next wait at time 0
  // with false, although that wait has no limit.
  t.console.wake();
  EXPECT_FALSE(t.console.wait_for_input(-1));
  EXPECT_EQ(t.clock.now_us(), 0);
  EXPECT_EQ(t.console.poll_key(), "");
  // The wake is used up by now, so this wait runs on to the press at 2000000.
  EXPECT_TRUE(t.console.wait_for_input(-1));
  EXPECT_EQ(t.clock.now_us(), 2000000);
  EXPECT_EQ(t.console.poll_key(), "q");
}

TEST(Keys, WaitForInputWithNoLimitEndsAScriptThatRanOut) {
  TestConsole t;
  // With an empty script a wait without limit has no event to end it. The idle limit turns that
  // into an exception, so a test cannot hang.
  t.terminal.set_idle_limit_us(5000000);
  EXPECT_THROW(t.console.wait_for_input(-1), ScriptedTerminal::ScriptExhausted);
}

// -------------------------------------------------------------------- traps

struct TrapKeyCase {
  int scan;
  // The number of the one handler that must run for this scan code.
  int trap;
};

class TrapKeys : public testing::TestWithParam<TrapKeyCase> {};

TEST_P(TrapKeys, ArmedKeyWithAnyModifierRunsItsHandlerAndIsSwallowed) {
  TestConsole t;
  std::vector<int> ran;
  for (int trap = 1; trap <= TextConsole::kTrapCount; ++trap) {
    // Each handler records its own number, so a key tied to the wrong trap shows a wrong number
    // and a double run shows a longer list. The number is captured by value because the loop
    // variable changes.
    t.console.set_key_trap(trap, [&ran, trap] { ran.push_back(trap); });
  }
  t.console.enable_all_key_traps(true);
  t.terminal.push_extended(0, static_cast<uint8_t>(GetParam().scan));
  // An armed key must not come out as a key. Whether the handler runs in this poll or in the check
  // after it is left open; it must have run once by then.
  EXPECT_EQ(t.console.poll_key(), "");
  t.console.check_traps();
  EXPECT_EQ(ran, std::vector<int>{GetParam().trap});
}

// The runs 59 to 68, 84 to 93, 94 to 103 and 104 to 113 are each tested at both ends, which must
// give traps 1 and 10. One key from the middle, 63, gives 63 - 59 + 1 = 5. The codes for traps 11
// to 14 have gaps between them, so each is listed.
INSTANTIATE_TEST_SUITE_P(Table, TrapKeys,
                         testing::Values(TrapKeyCase{59, 1}, TrapKeyCase{68, 10}, TrapKeyCase{84, 1},
                                         TrapKeyCase{93, 10}, TrapKeyCase{94, 1}, TrapKeyCase{103, 10},
                                         TrapKeyCase{104, 1}, TrapKeyCase{113, 10}, TrapKeyCase{63, 5},
                                         TrapKeyCase{72, 11}, TrapKeyCase{75, 12}, TrapKeyCase{77, 13},
                                         TrapKeyCase{80, 14}),
                         [](const auto& info) {
                           // Test names must be unique and hold only letters, digits and
                           // underscores; {93, 10} becomes Scan93Trap10.
                           return "Scan" + std::to_string(info.param.scan) + "Trap" + std::to_string(info.param.trap);
                         });

TEST(Traps, UnarmedTrapKeyIsAnOrdinaryKey) {
  TestConsole t;
  int runs = 0;
  // Setting a handler does not arm the trap, so the check below must leave the press for poll_key.
  t.console.set_key_trap(10, [&] { ++runs; });
  t.terminal.push_extended(0, 68);
  t.console.check_traps();
  EXPECT_EQ(t.console.poll_key(), extended(68));
  EXPECT_EQ(runs, 0);
}

TEST(Traps, QueuedInPressOrderOnePerStepBoundary) {
  TestConsole t;
  std::vector<int> ran;
  for (int trap : {1, 3, 10}) {
    t.console.set_key_trap(trap, [&ran, trap] { ran.push_back(trap); });
    t.console.enable_key_trap(trap, true);
  }
  t.terminal.push_extended(0, 61);  // F3
  t.terminal.push_extended(0, 59);  // F1
  t.terminal.push_extended(0, 68);  // F10
  t.terminal.push_extended(0, 59);  // F1 again while still pending: stands once
  // All four presses are due, yet one check runs one handler, and the first pressed comes first: 3
  // before 1, not in order of trap number.
  t.console.check_traps();
  EXPECT_EQ(ran, (std::vector<int>{3}));
  t.console.check_traps();
  EXPECT_EQ(ran, (std::vector<int>{3, 1}));
  t.console.write_text("step");  // any console operation is a step boundary
  EXPECT_EQ(ran, (std::vector<int>{3, 1, 10}));
  // The second F1 press made no entry of its own, so nothing is left to run.
  t.console.check_traps();
  EXPECT_EQ(ran, (std::vector<int>{3, 1, 10}));
}

TEST(Traps, PressedTwiceWhileItsHandlerRunsRunsOnceMore) {
  TestConsole t;
  int runs = 0;
  t.console.set_key_trap(10, [&] {
    ++runs;
    // Only the first run presses again; otherwise each run would queue another and the count would
    // say nothing.
    if (runs == 1) {
      // The player hits F10 twice while the handler is at work.
      t.terminal.push_extended(t.clock.now_us(), 68);
      t.terminal.push_extended(t.clock.now_us(), 68);
      // The pause lets both presses arrive while the handler is still running. They merge into one
      // pending run.
      t.console.pause_us(1000);
    }
  });
  t.console.enable_key_trap(10, true);
  t.terminal.push_extended(0, 68);
  // Five checks are more than the two runs need, so a third run would show up in the count.
  for (int i = 0; i < 5; ++i) t.console.check_traps();
  EXPECT_EQ(runs, 2);
}

TEST(Traps, HandlerIsNotEnteredAgainFromItsOwnConsoleCalls) {
  TestConsole t;
  std::vector<std::string> log;
  t.console.set_key_trap(1, [&] {
    log.push_back("F1 in");
    t.console.write_text("inside");  // a step boundary inside a handler does nothing
    t.console.check_traps();
    log.push_back("F1 out");
  });
  t.console.set_key_trap(2, [&] { log.push_back("F2"); });
  t.console.enable_all_key_traps(true);
  t.terminal.push_extended(0, 59);
  t.terminal.push_extended(0, 60);
  // F2 is due as well, but the two console calls inside F1's handler must not start it; it has to
  // wait for the next check.
  t.console.check_traps();
  EXPECT_EQ(log, (std::vector<std::string>{"F1 in", "F1 out"}));
  t.console.check_traps();
  EXPECT_EQ(log, (std::vector<std::string>{"F1 in", "F1 out", "F2"}));
}

TEST(Traps, DisarmingForgetsAPressNotYetHandled) {
  // The program's own calls are step boundaries that would run the press first,
  // so the disarming happens inside another trap's handler.
  TestConsole t;
  int f10_runs = 0;
  t.console.set_key_trap(10, [&] { ++f10_runs; });
  t.console.set_key_trap(1, [&] {
    t.terminal.push_extended(t.clock.now_us() + 100, 68);
    t.console.pause_us(1000);  // F10 arrives and is queued
    // Disarming drops the queued press, and arming again straight away must not bring it back.
    t.console.enable_key_trap(10, false);
    t.console.enable_key_trap(10, true);
  });
  t.console.enable_key_trap(1, true);
  t.console.enable_key_trap(10, true);
  t.terminal.push_extended(0, 59);
  for (int i = 0; i < 3; ++i) t.console.check_traps();
  EXPECT_EQ(f10_runs, 0);
  // The forgotten press does not turn into an ordinary key either.
  EXPECT_EQ(t.console.poll_key(), "");
}

TEST(Traps, DisarmedPressIsAnOrdinaryKeyAgain) {
  TestConsole t;
  t.console.set_key_trap(10, [] {});
  t.console.enable_key_trap(10, true);
  // The handler is still set, but the trap is off before the press comes, so the press goes to
  // poll_key.
  t.console.enable_key_trap(10, false);
  t.terminal.push_extended(0, 68);
  EXPECT_EQ(t.console.poll_key(), extended(68));
}

TEST(Traps, ArmingAPendingTrapQueuesIt) {
  TestConsole t;
  int runs = 0;
  t.console.enable_key_trap(4, true);  // armed, no handler yet: the press stays pending
  t.terminal.push_extended(0, 62);
  t.console.check_traps();
  // An armed trap swallows its key even when it has no handler to run.
  EXPECT_EQ(t.console.poll_key(), "");
  t.console.set_key_trap(4, [&] { ++runs; });
  // Giving the trap a handler does not by itself queue the pending press; that takes the arming
  // below.
  t.console.check_traps();
  EXPECT_EQ(runs, 0);
  t.console.enable_key_trap(4, true);
  t.console.enable_key_trap(4, true);  // still in the queue only once
  // Two checks, so that a second entry in the queue, if there were one, would get its chance to
  // run.
  t.console.check_traps();
  t.console.check_traps();
  EXPECT_EQ(runs, 1);
}

TEST(Traps, WaitForInputReturnsForAQueuedTrap) {
  TestConsole t;
  int runs = 0;
  t.console.set_key_trap(10, [&] { ++runs; });
  t.console.enable_key_trap(10, true);
  t.terminal.push_extended(300000, 68);
  EXPECT_TRUE(t.console.wait_for_input(1000000));
  EXPECT_EQ(t.clock.now_us(), 300000);
  EXPECT_EQ(runs, 0);  // runs at the next step boundary, not inside the wait
  // This poll is the step boundary: it runs the handler and still returns no key.
  EXPECT_EQ(t.console.poll_key(), "");
  EXPECT_EQ(runs, 1);
}

TEST(Traps, TrapQueuedInsideAHandlerDoesNotWakeTheHandlersKeyWait) {
  // F10's handler waits for a key; F1 pressed meanwhile must not end that wait
  // early over and over (it cannot run until the handler returns).
  TestConsole t;
  int f1_runs = 0;
  // Starts as true, so the test also fails when F10's handler never runs.
  bool woke_early = true;
  t.console.set_key_trap(1, [&] { ++f1_runs; });
  t.console.set_key_trap(10, [&] {
    // Early means true before 'k' is due at 800000. F1 at 200000 would cause just that if a queued
    // trap ended this wait.
    woke_early = t.console.wait_for_input(1000000) && t.clock.now_us() < 800000;
  });
  t.console.enable_all_key_traps(true);
  t.terminal.push_extended(100000, 68);  // F10
  t.terminal.push_extended(200000, 59);  // F1, during F10's handler
  t.terminal.push_char(800000, 'k');
  EXPECT_EQ(t.console.poll_key(), "");
  // Ends at 100000 with F10 queued. The check below runs its handler, whose wait passes over F1
  // and lasts until 800000.
  t.console.wait_for_input(1000000);
  t.console.check_traps();
  EXPECT_FALSE(woke_early);
  t.console.check_traps();  // F1's turn after F10's handler returned
  EXPECT_EQ(f1_runs, 1);
  // The handler only waited and never polled, so 'k' is still there.
  EXPECT_EQ(t.console.poll_key(), "k");
}

TEST(Traps, TrapDuringAPauseRunsAtOnceAndThePauseGoesOnAfterIt) {
  // A handler that waits 0.5 s for its answer, pressed 0.3 s into a pause of 1.5 s.
  TestConsole t;
  int64_t ran_at_us = -1;
  t.console.set_key_trap(10, [&] {
    ran_at_us = t.clock.now_us();
    t.console.wait_for_input(-1);
    t.console.poll_key();
  });
  t.console.enable_key_trap(10, true);
  t.terminal.push_extended(300000, 68);
  t.terminal.push_char(800000, 'n');
  // The handler's time is added to the pause: 300000 before it, 500000 inside it and 1200000 after
  // it make 2000000, not 1500000.
  t.console.pause_us(1500000);
  EXPECT_EQ(ran_at_us, 300000);
  EXPECT_EQ(t.clock.now_us(), 800000 + 1200000);  // the 1.2 s still to go
}

TEST(Traps, HandlerEndingTheProgramLeavesTheTrapUsable) {
  TestConsole t;
  int runs = 0;
  t.console.set_key_trap(10, [&] {
    ++runs;
    // Leaves the handler by an exception. The mark that a handler is running must be cleared on
    // that way out too, or the second press below would never run.
    t.console.end_program(0);
  });
  t.console.enable_key_trap(10, true);
  t.terminal.push_extended(0, 68);
  EXPECT_THROW(t.console.check_traps(), ProgramEnd);
  t.terminal.push_extended(0, 68);
  EXPECT_THROW(t.console.check_traps(), ProgramEnd);
  EXPECT_EQ(runs, 2);
}

// -------------------------------------------------------------------- break key

class BreakEndsViewer : public testing::TestWithParam<std::function<void(TextConsole&)>> {};

TEST_P(BreakEndsViewer, AtTheNextWriteOrPollQuietly) {
  TestConsole t(BreakMode::end_program);
  t.console.write_text("page");
  t.terminal.push_break(0);
  // A copy taken while the break is due but not yet noticed, to compare with the screen
  // afterwards.
  const ScreenModel before = t.console.screen();
  try {
    GetParam()(t.console);
    // Reached only when the operation returns normally.
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.message, "");
  }
  // The break is noticed before the operation writes, so not even its own text appears, and no
  // message either.
  EXPECT_EQ(t.console.screen(), before);
}

INSTANTIATE_TEST_SUITE_P(Operations, BreakEndsViewer,
                         testing::Values([](TextConsole& c) { c.write_text("more"); },
                                         [](TextConsole& c) { c.write_number(1); },
                                         [](TextConsole& c) { c.end_line(); },
                                         [](TextConsole& c) { c.poll_key(); },
                                         [](TextConsole& c) {
                                           // The case passes whether the wait throws or the poll
                                           // after it does.
                                           c.wait_for_input(-1);
                                           c.poll_key();
                                         }));

TEST(Break, ViewerBreakDuringAKeyWaitEndsAtOnce) {
  TestConsole t(BreakMode::end_program);
  t.terminal.push_break(700000);
  auto wait_for_any_key = [&] {
    while (t.console.poll_key().empty()) t.console.wait_for_input(-1);
  };
  // No key is scripted, so only the break can end the loop, and it must do so at its own time.
  EXPECT_THROW(wait_for_any_key(), ProgramEnd);
  EXPECT_EQ(t.clock.now_us(), 700000);
}

TEST(Break, GolfPollGivesCodeThreeOnceAndClearsTheFlag) {
  TestConsole t(BreakMode::code_3);
  t.terminal.push_char(0, 'a');
  t.terminal.push_break(0);
  t.console.pause_us(10);
  // The break is a flag, not an entry among the keys: it comes out before the 'a' that was pushed
  // ahead of it, and only once.
  EXPECT_EQ(t.console.poll_key(), "\x03");
  EXPECT_EQ(t.console.poll_key(), "a");
  EXPECT_EQ(t.console.poll_key(), "");
  t.console.tone(440, 1);  // the flag is clear: an ordinary tone
  EXPECT_EQ(t.speaker.tones.size(), 1u);
}

TEST(Break, GolfBreakSilencesTheSoundingTone) {
  TestConsole t(BreakMode::code_3);
  t.console.tone(440, 100);
  t.terminal.push_break(50000);
  // In this mode the break does not end the pause or the program. The tone stops at 50000, when
  // the break came, not when the pause is over.
  t.console.pause_us(100000);
  ASSERT_EQ(t.speaker.stops.size(), 1u);
  EXPECT_EQ(t.speaker.stops[0], 50000);
}

TEST(Break, GolfToneAfterBreakEndsWithBreakMessage) {
  TestConsole t(BreakMode::code_3);
  t.console.locate(10, 30);
  t.console.write_text("putt");
  t.terminal.push_break(0);
  t.console.pause_us(10);
  try {
    // The pause took in the break without ending anything; asking for a tone while the flag is set
    // is what ends the program.
    t.console.tone(523, 2);
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.message, "");
  }
  // The cursor stood in row 10 after "putt", so the message starts at column 1 of the next row.
  EXPECT_EQ(t.console.screen().row_text(11, 1, 7), "*Break*");
  EXPECT_TRUE(t.speaker.tones.empty());
}

TEST(Break, GolfBreakWhileAToneWaitsForTheSoundingOneEndsTheProgram) {
  TestConsole t(BreakMode::code_3);
  t.console.tone(440, 18);  // about a second
  t.terminal.push_break(200000);
  // The second tone has to wait for the first, and the break cuts that wait short, so only the
  // first one reached the speaker.
  EXPECT_THROW(t.console.tone(440, 18), ProgramEnd);
  EXPECT_EQ(t.clock.now_us(), 200000);  // the wait stopped at the break
  EXPECT_EQ(t.speaker.tones.size(), 1u);
}

TEST(Break, GolfToneOfZeroAfterBreakDoesNotEnd) {
  TestConsole t(BreakMode::code_3);
  t.terminal.push_break(0);
  t.console.pause_us(10);
  // A tone of no length leaves the break flag alone, so the poll below still gets code three.
  t.console.tone(440, 0);
  EXPECT_EQ(t.console.poll_key(), "\x03");
}

}  // namespace

// A paste far beyond any typing: the first keys stay in order, the rest is
// dropped, and what is kept stays small.
TEST(Keys, APasteBeyondTheTypeAheadBoundKeepsItsFirstKeys) {
  struct Case {
    const char* what;
    char byte;
  };
  for (const Case& c : {Case{"letters", 'x'}, Case{"NUL bytes", '\0'}}) {
    SCOPED_TRACE(c.what);
    TestConsole t;
    // Built by length, so the NUL case really holds 20000 bytes. The first two are replaced by
    // different letters to make their order visible.
    std::string paste(20000, c.byte);
    paste[0] = 'a';
    paste[1] = 'b';
    t.terminal.push_text(100, paste);
    t.console.pause_us(1000);
    EXPECT_EQ(t.console.poll_key(), "a");
    EXPECT_EQ(t.console.poll_key(), "b");
    int kept = 2;
    while (!t.console.poll_key().empty()) ++kept;
    // Checks a range and not an exact size, so the bound may change within it; the count includes
    // the two keys polled above.
    EXPECT_GE(kept, 15);
    EXPECT_LE(kept, 256);
  }
}
