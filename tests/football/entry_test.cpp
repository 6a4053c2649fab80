// The pure steps of the game's entries: the keys of one question replayed
// as the question on the screen takes them; and what the two games on two
// screens exchange: the messages as bytes, and the state's hash they compare.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "football/entry.h"
#include "football/peer.h"

using namespace football;

namespace {

EntryKeys keys(std::string_view typed) {
  EntryKeys k;
  for (char c : typed) k.emplace_back(1, c);
  return k;
}

struct NameCase {
  const char* typed;
  const char* taken;
  std::optional<std::string> name;
};

TEST(EntryReplay, NamesAreTakenAsTheQuestionTakesThem) {
  const NameCase cases[] = {
      {"Bears\r", "", "Bears"},
      {"Be,ars\r", "", "Bears"},                        // the comma refused
      {"abcdefghijklmnop\r", "", "abcdefghijkl"},       // cut at twelve
      {"ab\bc\r", "", "ac"},                            // Backspace takes back
      {"\b\bx\r", "", "x"},                             // on nothing it does nothing
      {"\x1b[2J\x07" "A\tB\r", "", "[2JAB"},            // control characters do nothing
      {"  \rLions\r", "", "Lions"},                     // blanks only: asked again
      {" lions \rBears\r", "LIONS", "Bears"},           // the other team's name: asked again
      {"Lions", "", std::nullopt},                      // no Enter
      {"Lions\rx", "", std::nullopt},                   // keys after the answer
      {"   \r", "", std::nullopt},                      // never answered
  };
  for (const NameCase& c : cases) EXPECT_EQ(replay_name(keys(c.typed), c.taken), c.name) << c.typed;
}

struct NumberCase {
  const char* typed;
  std::optional<int> number;
};

TEST(EntryReplay, NumbersAreAskedAgainUntilInRange) {
  const NumberCase cases[] = {
      {"2\r", 2}, {"5\r2\r", 2}, {"12\r3\r", 3}, {"\r4\r", 4}, {"x\r1\r", 1}, {"3\b4\r", 4},
      {"5\r", std::nullopt}, {"2", std::nullopt}, {"2\r\r", std::nullopt},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(replay_number(keys(c.typed), 1, 4), c.number) << c.typed;
  // A number the game turns down after its check (a field goal out of range).
  const std::function<bool(int)> no_eight = [](int n) { return n != 8; };
  EXPECT_EQ(replay_number(keys("8\r5\r"), 1, 9, no_eight), 5);
  EXPECT_EQ(replay_number(keys("8\r"), 1, 9, no_eight), std::nullopt);
}

TEST(EntryReplay, SingleKeysTakeTheFirstInRange) {
  const NumberCase cases[] = {{"3", 3}, {"x7\r3", 3}, {"3x", std::nullopt}, {"0", std::nullopt}, {"", std::nullopt}};
  for (const NumberCase& c : cases) EXPECT_EQ(replay_key(keys(c.typed), 1, 5), c.number) << c.typed;
  // An extended key (a zero and its scan code) is no digit, whatever its scan.
  EXPECT_EQ(replay_key({std::string{'\0', '3'}, "2"}, 1, 5), 2);
}

GameState sample_state() {
  GameState s = new_game({"BEARS", "LIONS"}, {Level::against_run, Level::average}, {false, false});
  s.teams[1].score = 7;
  s.ball_on = 35;
  s.phase = Phase::scrimmage;
  return s;
}

TEST(StateHash, EveryFieldCounts) {
  const uint64_t base = state_hash(sample_state());
  EXPECT_EQ(state_hash(sample_state()), base);
  const std::vector<std::pair<const char*, std::function<void(GameState&)>>> changes = {
      {"name", [](GameState& s) { s.teams[0].name = "BEARZ"; }},
      {"names swapped", [](GameState& s) { std::swap(s.teams[0].name, s.teams[1].name); }},
      {"score", [](GameState& s) { s.teams[0].score = 1; }},
      {"level", [](GameState& s) { s.teams[1].level = Level::against_pass; }},
      {"computer", [](GameState& s) { s.teams[1].computer = true; }},
      {"a statistic", [](GameState& s) { s.teams[0].stats.possession_s = 1; }},
      {"the last statistic of the first team", [](GameState& s) { s.teams[0].stats.penalty_yards = 5; }},
      {"a remembered call", [](GameState& s) { s.teams[1].last_calls[5] = 3; }},
      {"offense", [](GameState& s) { s.offense = 1; }},
      {"kicker", [](GameState& s) { s.kicker = 1; }},
      {"ball", [](GameState& s) { s.ball_on = 36; }},
      {"down", [](GameState& s) { s.down = 2; }},
      {"to go", [](GameState& s) { s.to_go = 9; }},
      {"quarter", [](GameState& s) { s.quarter = 2; }},
      {"clock", [](GameState& s) { s.clock_s -= 1; }},
      {"phase", [](GameState& s) { s.phase = Phase::kickoff; }},
      {"after the quarter", [](GameState& s) { s.after_quarter = Phase::kickoff; }},
      {"opening receiver", [](GameState& s) { s.opening_receiver = 1; }},
      {"sudden death", [](GameState& s) { s.sudden_death = true; }},
      // The name's length is hashed with it: a letter moved across the
      // boundary of two fields is still another state.
      {"name and score run together", [](GameState& s) { s.teams[0].name = "BEARS\x07"; }},
  };
  for (const auto& [what, change] : changes) {
    GameState s = sample_state();
    change(s);
    EXPECT_NE(state_hash(s), base) << what;
  }
}

TEST(StateHash, IsTheSameOnEveryMachine) {
  // Fixed bytes in a fixed order, never the record's memory: this number is
  // what every build on every machine gives for this state.
  EXPECT_EQ(state_hash(sample_state()), 0x88c2f46a9afb8cbdULL);
}

std::vector<Message> every_kind() {
  Message future = Message::of_setup(65535, true);
  future.version = 7;
  return {
      Message::of_setup(0, false),
      future,
      Message::of_entry(EntryKind::name, {}, 0, 0),
      Message::of_entry(EntryKind::defense, {{{'3', 4}, 123456789012LL}, {{0, 72}, -1}}, 59, 2'000'000'000),
      Message::of_check(0, 0, 0),
      Message::of_check(214, 0xFEDCBA9876543210ULL, 0xFFFFFF),
      Message::of_bye(),
  };
}

TEST(MessageBytes, EveryMessageReadsBackAsWritten) {
  for (const Message& m : every_kind()) {
    const std::optional<Message> back = decode(encode(m));
    ASSERT_TRUE(back) << static_cast<int>(m.kind);
    EXPECT_EQ(*back, m);
  }
  // Numbers low byte first, whatever the machine.
  EXPECT_EQ(encode(Message::of_check(258, 0x0102030405060708ULL, 0x0A0B0C)),
            std::string("\x02\x02\x01\x00\x00\x08\x07\x06\x05\x04\x03\x02\x01\x0c\x0b\x0a\x00", 17));
}

TEST(MessageBytes, AnythingButWhatWritingMakesIsNothing) {
  for (const Message& m : every_kind()) {
    const std::string bytes = encode(m);
    for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(decode(bytes.substr(0, cut))) << cut;
    EXPECT_FALSE(decode(bytes + '\0')) << "a byte too many";
  }
  const std::vector<std::pair<const char*, std::string>> wrong = {
      {"no kind", std::string("\x04", 1)},
      {"quick neither 0 nor 1", std::string("\x00\x01\x00\x05\x00\x02", 6)},
      {"no such entry", std::string("\x01\x05\x00\x00\x00\x00\x00\x00\x00", 9)},
      {"a play before the first", std::string("\x02\xff\xff\xff\xff", 5) + std::string(12, '\0')},
  };
  for (const auto& [what, bytes] : wrong) EXPECT_FALSE(decode(bytes)) << what;
  // An entry of more keys than any answer is sent with.
  std::vector<KeyStroke> keys(kMostEntryKeys + 1, KeyStroke{{'a', 30}, 0});
  EXPECT_FALSE(decode(encode(Message::of_entry(EntryKind::name, keys, 1, 0))));
  keys.pop_back();
  EXPECT_TRUE(decode(encode(Message::of_entry(EntryKind::name, keys, 1, 0))));
}

TEST(MessageBytes, RandomBytesAreReadSafelyAndOnlyAsTheyWouldBeWritten) {
  std::mt19937 random(2027);
  for (int n = 0; n < 20000; ++n) {
    std::string bytes(random() % 40, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 4 == 0 ? random() % 5 : random());
    if (const std::optional<Message> m = decode(bytes)) EXPECT_EQ(encode(*m), bytes);
  }
}

}  // namespace
