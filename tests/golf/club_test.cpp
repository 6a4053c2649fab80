// The bag, the club prompt, and the key-by-key choice of club and swing with
// every refusal.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/golf/golf_test_support.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace {

using golf_test::Ending;
using golf_test::GolfRig;

// The first hole of course 1 on the screen, the bag shown, as the game has it
// before the first club is chosen.
void ready_for_first_club(GolfRig& h) {
  GolfGame& g = h.g;
  // Order matters from here to the skip: the cursor goes back to the start, the hazard names are
  // read because they come before the hole records, and then the skip finds the course. For course
  // 1 the skip passes over nothing, so set_up_hole reads the record of the first hole.
  g.course_reader.reset();
  read_hazard_names(g);
  g.course_reader.skip_to_course(1);
  g.st.current_hole = 1;
  // The name has the form the name question leaves behind: a blank, then seven characters padded
  // with blanks, eight in all. Row 20 of the bag begins with it.
  g.st.player_name = " ANN    ";
  g.con.set_colours(7, 0);
  set_up_hole(g);
  show_bag(g);
}

// '<' stands for the Left arrow and '^' for the Up arrow; '\b' is Backspace.
void script(GolfRig& h, const std::string& keys) {
  for (char ch : keys) {
    if (ch == '<') {
      h.extended(golf_test::kScanLeft);
    } else if (ch == '^') {
      h.extended(golf_test::kScanUp);
    } else {
      h.key(ch);
    }
  }
}

struct Probe {
  // Row and column count from 1. As many columns are compared as the text is long, so trailing
  // blanks in a probe are part of the check.
  int row, col;
  std::string text;
};

struct ClubCase {
  const char* label;
  std::string keys;
  bool accepted;  // false: the choice is still waiting when the keys run out
  // A wood's code is its own number, an iron's is its number plus 9.5 (7 gives 16.5, 9 gives
  // 18.5), and the pitching wedge is 20. In cases that are not accepted this and the swing are
  // filled with 0 and not compared.
  float club_code;
  float swing_fraction;
  std::vector<Probe> probes;
};

// GoogleTest finds this by the argument's namespace and prints the label in place of the raw bytes
// of the struct, so it has to stay in the same namespace as ClubCase.
void PrintTo(const ClubCase& c, std::ostream* os) { *os << c.label; }

class ClubChoice : public ::testing::TestWithParam<ClubCase> {};

// The trailing blanks run to column 35, so this probe also shows that an echoed club at column 10
// and swing digits at column 25 are wiped when the prompt is put back.
const Probe kPromptRow14{14, 5, "Choose Your Club.              "};
const Probe kPromptRow15{15, 5, "1-9 For Irons, 1-4 For Woods,"};
const Probe kPromptRow16{16, 1, "    Or PW For Pitching Wedge."};
const Probe kIronOrWood{16, 2, "Choose `I' For Iron Or `W' For Wood"};
const Probe kSwingPrompt{16, 1, "Select % Of Swing  <from 11 to 100>"};

TEST_P(ClubChoice, KeysGiveClubAndSwing) {
  const ClubCase& c = GetParam();
  GolfRig h;
  ready_for_first_club(h);
  script(h, c.keys);
  // Stays false when the keys run out inside choose_club, because the run then ends without
  // reaching the assignment. That is how a choice still waiting is told from one that was made.
  bool returned = false;
  const auto result = h.run([&] {
    choose_club(h.g);
    returned = true;
  });
  // An assertion rather than an expectation, so that state and screen are not compared after the
  // choice has ended the wrong way.
  ASSERT_EQ(returned, c.accepted) << "keys " << c.keys;
  if (c.accepted) {
    EXPECT_EQ(result, Ending::returned);
    EXPECT_EQ(h.st().club_code, c.club_code);
    // The fraction gets a tolerance because values such as 0.11 have no exact binary form. The
    // club codes are whole or end in .5, which a float holds exactly, so they are compared for
    // equality.
    EXPECT_FLOAT_EQ(h.st().swing_fraction, c.swing_fraction);
    // On return the upper left is blank and the picture untouched.
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(h.row(r, 1, 40), std::string(40, ' ')) << "row " << r;
    EXPECT_EQ(h.ch(1, 41), 218);
  }
  for (const Probe& p : c.probes) {
    EXPECT_EQ(h.text_at(p.row, p.col, p.text.size()), p.text) << "at " << p.row << ", " << p.col;
  }
}

// Each label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. Two digits give the percentage: "05" is 0.05, while "10" means a full swing and
// shows as 100 %. In "7I4\b60" the 4 is erased and 60 counts.
INSTANTIATE_TEST_SUITE_P(
    Keys, ClubChoice,
    ::testing::Values(
        ClubCase{"wood_3", "3w", true, 3, 1, {{14, 1, "         3 WOOD "}, kIronOrWood, {14, 25, "  "}}},
        ClubCase{"wood_4_upper", "4W", true, 4, 1, {{14, 10, "4 WOOD"}}},
        ClubCase{"wood_1", "1w", true, 1, 1, {{14, 10, "1 WOOD"}}},
        ClubCase{"iron_7", "7I75", true, 16.5f, 0.75f, {{14, 10, "7 IRON"}, {14, 25, "75 % "}, kSwingPrompt}},
        ClubCase{"iron_1", "1i11", true, 10.5f, 0.11f, {{14, 10, "1 IRON"}, {14, 25, "11 %"}}},
        ClubCase{"iron_9", "9i99", true, 18.5f, 0.99f, {{14, 25, "99 %"}}},
        ClubCase{"wedge", "pW50", true, 20, 0.5f, {{14, 9, " PITCHING WEDGE "}, {14, 25, "50 %"}}},
        ClubCase{"wedge_upper", "PW30", true, 20, 0.3f, {{14, 10, "PITCHING WEDGE"}}},
        ClubCase{"full_swing_typed_10", "7I10", true, 16.5f, 1, {{14, 25, "100 %"}}},
        ClubCase{"five_percent", "7I05", true, 16.5f, 0.05f, {{14, 25, "05 %"}}},
        ClubCase{"one_percent", "7I01", true, 16.5f, 0.01f, {{14, 25, "01 %"}}},
        ClubCase{"backspace_in_swing", "7I4\b60", true, 16.5f, 0.6f, {{14, 25, "60 %"}}},
        ClubCase{"left_arrow_in_swing", "7I4<60", true, 16.5f, 0.6f, {{14, 25, "60 %"}}},
        ClubCase{"backspace_with_no_digits", "7I\b\b<75", true, 16.5f, 0.75f, {{14, 25, "75 %"}}},
        ClubCase{"non_digits_in_swing", "7Ia.x %^75", true, 16.5f, 0.75f, {{14, 25, "75 %"}}},
        ClubCase{"zero_first_key_ignored", "03w", true, 3, 1, {{14, 10, "3 WOOD"}}},
        ClubCase{"other_first_keys_ignored", "xW^i\b\r3w", true, 3, 1, {{14, 10, "3 WOOD"}}},
        // Refusals: the prompt is put back and the choice starts again.
        ClubCase{"wedge_then_iron", "PI", false, 0, 0, {kPromptRow14, kPromptRow15, kPromptRow16}},
        ClubCase{"wedge_then_iron_then_wood", "PI3w", true, 3, 1, {{14, 10, "3 WOOD"}}},
        ClubCase{"wood_5", "5W", false, 0, 0, {kPromptRow14, kPromptRow15, kPromptRow16}},
        ClubCase{"wood_8", "8w", false, 0, 0, {kPromptRow14}},
        ClubCase{"wood_5_then_wood_4", "5W4w", true, 4, 1, {{14, 10, "4 WOOD"}}},
        ClubCase{"digit_then_other", "7x", false, 0, 0, {kPromptRow14, kPromptRow16}},
        ClubCase{"digit_then_arrow", "7<", false, 0, 0, {kPromptRow14}},
        ClubCase{"swing_00", "7I00", false, 0, 0, {kPromptRow14, kPromptRow15, kPromptRow16}},
        ClubCase{"swing_00_then_iron_9", "7I009i99", true, 18.5f, 0.99f, {{14, 10, "9 IRON"}}},
        // Half-way: what the screen shows while the second key is awaited.
        ClubCase{"digit_waits_for_kind", "7", false, 0, 0, {{14, 1, "         7      "}, kIronOrWood}},
        ClubCase{"wedge_waits_for_w", "p", false, 0, 0, {{14, 1, "         p      "}, {16, 1, std::string(40, ' ')}}},
        ClubCase{"iron_waits_for_swing", "3i4", false, 0, 0, {{14, 10, "3 IRON"}, {14, 25, "4 "}, kSwingPrompt}}),
    [](const auto& info) { return std::string(info.param.label); });

// Keys that are no club, pasted at the prompt (as many as the console keeps
// typed ahead), are passed over silently and at once: the club that follows
// them is taken at the moment of the paste.
TEST(ClubChoice, APasteOfRefusedKeysIsPassedOverAtOnce) {
  GolfRig h;
  ready_for_first_club(h);
  constexpr int64_t kPasteUs = 1'000'000;
  for (int i = 0; i < 250; ++i) h.key_at(kPasteUs, i % 2 ? 'x' : ',');
  for (char c : std::string("7i75")) h.key_at(kPasteUs, c);
  bool returned = false;
  h.run([&] {
    choose_club(h.g);
    returned = true;
  });
  ASSERT_TRUE(returned);
  EXPECT_EQ(h.st().club_code, 16.5f);
  EXPECT_EQ(h.tc.clock.now_us(), kPasteUs);
  EXPECT_TRUE(h.tc.speaker.tones.empty());
}

// The digit is echoed at column 10, so the cursor rests at column 11 while the kind of club is
// awaited.
TEST(ClubChoice, CursorWaitsAfterTheEchoedDigit) {
  GolfRig h;
  ready_for_first_club(h);
  h.key('6');
  h.run([&] { choose_club(h.g); });
  EXPECT_EQ(h.screen().cursor_row, 14);
  EXPECT_EQ(h.screen().cursor_col, 11);
}

TEST(ClubChoice, SwingIsAskedAtColumnTwentyFive) {
  GolfRig h;
  ready_for_first_club(h);
  h.keys("2i");
  h.run([&] { choose_club(h.g); });
  EXPECT_EQ(h.screen().cursor_row, 14);
  EXPECT_EQ(h.screen().cursor_col, 25);
  EXPECT_EQ(h.fg(16, 1), 15);
}

TEST(ClubChoice, WedgeMarkerKeepsTheLetterAsTyped) {
  GolfRig h;
  ready_for_first_club(h);
  h.keys("pw25");
  h.run([&] { choose_club(h.g); });
  EXPECT_EQ(h.st().wedge_marker, "p");
  EXPECT_EQ(h.st().swing_digits, "25");
}

TEST(Bag, RowsTwentyToTwentyFive) {
  GolfRig h;
  ready_for_first_club(h);
  EXPECT_EQ(h.row(20, 1, 36), " ANN     This Is Your Bag Of Clubs: ");
  EXPECT_EQ(h.row(21, 1, 36), "    Woods 1 thru 4 300 to 250 Yards ");
  EXPECT_EQ(h.row(22, 1, 36), "    Irons 1 thru 9 250 to   0 Yards ");
  EXPECT_EQ(h.row(23, 1, 36), "    Pitching Wedge 100 to   0 Yards ");
  for (int r = 20; r <= 23; ++r) {
    EXPECT_EQ(h.fg(r, 1), 0) << r;
    EXPECT_EQ(h.bg(r, 1), 7) << r;
    EXPECT_EQ(h.bg(r, 30), 7) << r;
  }
  EXPECT_EQ(h.text_at(25, 25, 33), " Strike <F10> To Leave This Game ");
  EXPECT_EQ(h.bg(25, 25), 7);
  // The 33 characters from column 25 end at column 57, so column 58 is the first one past the bar
  // and keeps the black background.
  EXPECT_EQ(h.bg(25, 58), 0);
  EXPECT_EQ(h.ch(23, 60), '*');  // the bag leaves the picture alone
  EXPECT_EQ(h.row(14, 5, 35), "Choose Your Club.              ");
  EXPECT_EQ(h.row(15, 5, 33), "1-9 For Irons, 1-4 For Woods,");
  EXPECT_EQ(h.row(16, 1, 40), "    Or PW For Pitching Wedge.           ");
  EXPECT_EQ(h.fg(14, 5), 15);
}

TEST(Bag, F10WhileChoosingAClubOpensTheDialogAndNoKeepsTheChoice) {
  GolfRig h;
  ready_for_first_club(h);
  // choose_club runs here without the game's start-up, so the test sets and arms the F10 trap
  // itself.
  h.con().set_key_trap(10, [&h] { leave_game_dialog(h.g); });
  h.con().enable_key_trap(10, true);
  h.key('7');
  // F10 comes while the kind of club is awaited. The dialog takes the 'n', and the 'i' that
  // follows completes the 7 typed before it.
  h.extended(golf_test::kScanF10);
  h.key('n');
  h.key('i');
  h.keys("80");
  bool returned = false;
  h.run([&] {
    choose_club(h.g);
    returned = true;
  });
  ASSERT_TRUE(returned);
  EXPECT_EQ(h.st().club_code, 16.5f);
  EXPECT_FLOAT_EQ(h.st().swing_fraction, 0.8f);
  EXPECT_EQ(h.text_at(14, 10, 6), "7 IRON");
  EXPECT_EQ(h.text_at(25, 22, 31), "Strike <F10> To Leave This Game");
}

}  // namespace
