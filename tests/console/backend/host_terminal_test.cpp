// The console on a host: what the host's one stream carries reaches the
// console as its keys, its break key and its end; what the console shows
// and reads goes to the host.
#include "console/backend/host_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/test_platform.h"
#include "platform/pc_keyboard.h"
#include "tests/platform/testing/fake_host.h"

using namespace console;
using platform::InputWanted;
using platform::testing::FakeHost;

namespace {

// The console's view of a host's key: the event the adapter gives it.
struct KeyCase {
  const char* what;
  uint8_t ch, scan;
  TerminalEvent::Kind kind;
  KeyPress key;  // for a key
};

class HostKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(HostKeys, ReachTheConsoleAsItsKeys) {
  const KeyCase& c = GetParam();
  FakeHost host;
  host.key(c.ch, c.scan);
  HostTerminal terminal(host);
  const std::optional<TerminalEvent> event = terminal.next_event(1000);
  ASSERT_TRUE(event) << c.what;
  EXPECT_EQ(event->kind, c.kind) << c.what;
  if (c.kind == TerminalEvent::Kind::key) EXPECT_EQ(event->key, c.key) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HostKeys,
    testing::Values(
        // A letter keeps its scan code in every host; the console goes by its code.
        KeyCase{"a letter", 'y', 0x15, TerminalEvent::Kind::key, KeyPress{'y', 0x15}},
        KeyCase{"a letter typed beyond the US keys", 0x82, 0, TerminalEvent::Kind::key, KeyPress{0x82, 0}},
        KeyCase{"F10", 0, platform::pc_scan::f10, TerminalEvent::Kind::key, KeyPress{0, platform::pc_scan::f10}},
        KeyCase{"Ctrl+Break", 0, 0, TerminalEvent::Kind::break_key, {}},
        KeyCase{"Ctrl+C", 3, 0x2E, TerminalEvent::Kind::break_key, {}}));

TEST(HostTerminal, LettersWithTheirScanCodesAreTypedIntoTheConsole) {
  FakeHost host;
  for (const auto& [ch, scan] : std::vector<std::pair<char, uint8_t>>{{'Y', 0x15}, {'5', 0x06}, {'\r', 0x1C}})
    host.key(static_cast<uint8_t>(ch), scan);
  HostTerminal terminal(host);
  HostClock clock(host);
  RecordingSpeaker speaker;
  TextConsole console(terminal, clock, speaker, BreakMode::code_3);
  std::string typed;
  while (console.wait_for_input(1000)) typed += console.poll_key();
  EXPECT_EQ(typed, "Y5\r");
}

// A pointer press is passed over for the key after it; a wake (the other
// player's connection) is passed on, so that the console's wait returns.
TEST(HostTerminal, APointerPressIsPassedOverAndAWakeIsPassedOn) {
  FakeHost host;
  host.pointer(10, 20);
  host.woken();
  host.key('k', 0x25);
  HostTerminal terminal(host);
  std::optional<TerminalEvent> event = terminal.next_event(5000);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, TerminalEvent::Kind::woken);
  event = terminal.next_event(5000);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, TerminalEvent::Kind::key);
  EXPECT_EQ(event->key, (KeyPress{'k', 0x25}));
}

TEST(HostTerminal, AWaitEndsAtItsDeadlineOnTheHostsClock) {
  FakeHost host;
  HostTerminal terminal(host);
  const int64_t start = host.now_us();
  EXPECT_FALSE(terminal.next_event(250000));
  EXPECT_EQ(host.now_us(), start + 250000);
  EXPECT_EQ(host.endless_waits, 0);
}

TEST(HostTerminal, TheEndOfTheStreamEndsTheProgramQuietly) {
  FakeHost host;
  host.end();
  HostTerminal terminal(host);
  try {
    terminal.next_event(1000);
    FAIL() << "no end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.message, "");
  }
}

TEST(HostTerminal, TellsTheHostWhatItShowsAndReadsAndWhenItIsDone) {
  FakeHost host;
  {
    HostTerminal terminal(host);
    EXPECT_EQ(host.drops, 1);  // keys typed before the program are not its
    EXPECT_EQ(host.pointer_wanted, std::vector<bool>{false});
    ScreenModel screen;
    screen.at(1, 1).ch = 'G';
    terminal.show(screen);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0].at(1, 1).ch, 'G');
    terminal.entry_wanted(Terminal::Entry::digits);
    terminal.entry_wanted(Terminal::Entry::text);
    terminal.entry_wanted(Terminal::Entry::keys);
    terminal.restore(true);
    terminal.show(screen);  // given back: nothing more is shown
    EXPECT_EQ(host.texts.size(), 1u);
  }
  EXPECT_EQ(host.wanted,
            (std::vector<InputWanted>{InputWanted::keys, InputWanted::digits, InputWanted::text, InputWanted::keys}));
  EXPECT_EQ(host.ended_text, std::vector<bool>{true});  // once, keeping the last screen
}

}  // namespace
