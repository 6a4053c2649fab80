// Start-up, the player's profile, the menus with their refusals, the function
// keys and the leave-game dialog, on the scripted terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/golf/golf_test_support.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace {

using golf_test::Ending;
using golf_test::GolfRig;

// ------------------------------------------------------------ typed numbers

struct NumberCase {
  // Most entries are padded with blanks to eight characters; "-.25" and "" check that the padding
  // is not needed.
  const char* text;
  float value;
};

class TypedNumber : public ::testing::TestWithParam<NumberCase> {};

// Infinity gets its own branch because EXPECT_FLOAT_EQ counts the largest finite floats as almost
// equal to it, so an overflow that stopped just short would pass.
TEST_P(TypedNumber, ReadsTheLeadingNumber) {
  const NumberCase& c = GetParam();
  const float got = typed_number_value(c.text);
  if (std::isinf(c.value)) {
    EXPECT_TRUE(std::isinf(got)) << c.text;
  } else {
    EXPECT_FLOAT_EQ(got, c.value) << '"' << c.text << '"';
  }
}

// Reading skips leading blanks and stops at the first character that cannot continue the number:
// "1 2" gives 1 and "1.2.3" gives 1.2. E and D both start an exponent, 25E-1 being 2.5, and an
// exponent without digits is dropped, so "3E+" is 3. &H reads base 16 (1E = 16 + 14 = 30) and &O
// base 8 (17 = 8 + 7 = 15, while 19 stops at the 9 and gives 1). No digits at all gives 0, 1E99
// overflows to infinity and 1E-99 sinks to 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, TypedNumber,
    ::testing::Values(NumberCase{"30      ", 30}, NumberCase{"0       ", 0}, NumberCase{"12.5    ", 12.5f},
                      NumberCase{"3.99    ", 3.99f}, NumberCase{"   7    ", 7}, NumberCase{"-1      ", -1},
                      NumberCase{"+4      ", 4}, NumberCase{".5      ", 0.5f}, NumberCase{"-.25", -0.25f},
                      NumberCase{"12AB    ", 12}, NumberCase{"1 2     ", 1}, NumberCase{"1.2.3   ", 1.2f},
                      NumberCase{"ABC     ", 0}, NumberCase{"        ", 0}, NumberCase{"", 0},
                      NumberCase{"-       ", 0}, NumberCase{".       ", 0}, NumberCase{"1E1     ", 10},
                      NumberCase{"25E-1   ", 2.5f}, NumberCase{"2D+1    ", 20}, NumberCase{"3E      ", 3},
                      NumberCase{"3E+     ", 3}, NumberCase{"&H1E    ", 30}, NumberCase{"&H1F    ", 31},
                      NumberCase{"&hff    ", 255}, NumberCase{"&O17    ", 15}, NumberCase{"&O19    ", 1},
                      NumberCase{"&HG     ", 0}, NumberCase{"&X12    ", 0}, NumberCase{"&       ", 0},
                      NumberCase{"1E99    ", INFINITY}, NumberCase{"1E-99   ", 0},
                      NumberCase{"99999999", 99999999.0f}));

// ------------------------------------------------------------------ name

struct NameCase {
  const char* label;
  std::string keys;          // typed before Enter
  // Always eight characters: a leading blank, then at most seven of the typed ones, filled up with
  // blanks.
  std::string player_name;   // blank + first 7
  // May be longer than the stored name, since the input field holds eleven characters and the
  // state keeps seven.
  std::string shown;         // row 5 from column 39
};

class NameEntry : public ::testing::TestWithParam<NameCase> {};

// The script stops after the name's Enter, so the run ends in the next wait for a key and both the
// state and the last screen can be read at that point.
TEST_P(NameEntry, TypedNameBecomesThePlayersName) {
  const NameCase& c = GetParam();
  GolfRig h;
  h.key('n');
  h.keys(c.keys);
  h.key('\r');
  EXPECT_EQ(h.run_game(), Ending::script_exhausted);  // waits for the handicap
  EXPECT_EQ(h.st().player_name, c.player_name);
  // Twelve columns are compared though the field holds eleven characters, so a twelfth typed
  // character showing up would fail. The fill count stays valid because no case expects more than
  // eleven.
  EXPECT_EQ(h.text_at(5, 39, 12), c.shown + std::string(12 - c.shown.size(), ' '));
  EXPECT_EQ(h.text_at(5, 20, 19), "What Is Your Name? ");
  // The handicap question follows on row 7, naming the player.
  EXPECT_EQ(h.text_at(7, 20, 32), "What Is Your Handicap " + c.player_name + "? ");
}

// A string and not a char, so that "abx" + kBs joins text; adding a char to a literal would only
// move its pointer.
const std::string kBs(1, '\b');

// The limit applies to what is in the field, not to the keys struck: after "abcdefghijk" the field
// is full at 11, the backspace makes it 10, x fills it again and y is dropped, leaving
// ABCDEFGHIJX. A backspace in an empty field does nothing. The labels become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, NameEntry,
    ::testing::Values(NameCase{"lower_case_upper", "abc", " ABC    ", "ABC"},
                      NameCase{"seven_kept", "Bernadette", " BERNADE", "BERNADETTE"},
                      NameCase{"eleven_at_most", "abcdefghijklmn", " ABCDEFG", "ABCDEFGHIJK"},
                      NameCase{"backspace", "abx" + kBs + "c", " ABC    ", "ABC"},
                      NameCase{"backspace_on_empty", kBs + kBs + "z", " Z      ", "Z"},
                      NameCase{"backspace_then_more_than_eleven", "abcdefghijk" + kBs + "xy", " ABCDEFG",
                               "ABCDEFGHIJX"},
                      NameCase{"digits_and_blanks", "Jo 99", " JO 99  ", "JO 99"},
                      NameCase{"empty", "", "        ", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// Traced: "ab", Left takes off the b, Up and Right change nothing, then "cd" gives ACD.
TEST(NameEntry, LeftArrowErasesAndOtherExtendedKeysAreIgnored) {
  GolfRig h;
  h.key('n');
  h.keys("ab");
  h.extended(golf_test::kScanLeft);
  h.extended(golf_test::kScanUp);
  h.extended(golf_test::kScanRight);
  h.keys("cd");
  h.key('\r');
  h.run_game();
  EXPECT_EQ(h.st().player_name, " ACD    ");
  EXPECT_EQ(h.text_at(5, 39, 4), "ACD ");
}

TEST(NameEntry, KeysTypedBeforeTheQuestionAreDropped) {
  GolfRig h;
  // Both arrive while the instructions question is being answered.
  h.key('n');
  // A gap of 0 makes q and r arrive at the same virtual time as the n, so they are already waiting
  // when the name question comes up.
  h.key('q', 0);
  h.key('r', 0);
  // Lets the name question appear first; without the wait "ok" could be dropped along with q and
  // r.
  h.wait(500'000);
  h.keys("ok\r");
  h.run_game();
  EXPECT_EQ(h.st().player_name, " OK     ");
}

// --------------------------------------------------------------- handicap

struct HandicapCase {
  const char* label;
  const char* typed;
  // True when the entry leads on to the weakness menu, false when the handicap is asked again.
  bool accepted;
  // What the state holds afterwards, for refused entries too: the number is stored even when it is
  // out of range, so "31" leaves 31.
  float value;
  bool tour;  // "You Should Be On The Tour!!"
};

class HandicapEntry : public ::testing::TestWithParam<HandicapCase> {};

// The script holds one entry, so a refused one leaves the run waiting at the repeated question and
// an accepted one at the weakness menu. The last screen tells which of the two happened.
TEST_P(HandicapEntry, RangeAndTourMessage) {
  const HandicapCase& c = GetParam();
  GolfRig h;
  h.key('n');
  h.keys("ann\r");
  h.keys(c.typed);
  h.key('\r');
  EXPECT_EQ(h.run_game(), Ending::script_exhausted);
  EXPECT_FLOAT_EQ(h.st().handicap, c.value);
  if (c.accepted) {
    EXPECT_EQ(h.text_at(6, 20, 43), "Difficulties At Golf Include The Following:");
    // Comparing the match with the flag checks both directions: the message must be there for a
    // tour case and absent for the others.
    EXPECT_EQ(h.text_at(4, 25, 27) == "You Should Be On The Tour!!", c.tour);
  } else {
    EXPECT_EQ(h.text_at(4, 16, 49), "Please Enter An Amount Between 0 And 30 Inclusive");
    EXPECT_EQ(h.text_at(7, 20, 32), "What Is Your Handicap  ANN    ? ");
    EXPECT_EQ(h.text_at(23, 16, 48), "***** Enter Your Handicap And Strike Enter *****");
    EXPECT_FALSE(h.screen_contains("Difficulties"));
  }
}

// Both ends of the range, 0 and 30, are accepted. Letters and an empty entry read as 0, so they
// pass and earn the tour message, which is given below 4: 3.99 gets it and 4 does not. The other
// notations meet the same limit, &h1e being 30 and &H1F 31, and 9e99 is refused as infinite.
INSTANTIATE_TEST_SUITE_P(
    Entries, HandicapEntry,
    ::testing::Values(HandicapCase{"thirty", "30", true, 30, false}, HandicapCase{"zero", "0", true, 0, true},
                      HandicapCase{"thirty_one", "31", false, 31, false},
                      HandicapCase{"minus_one", "-1", false, -1, false},
                      HandicapCase{"fraction", "12.5", true, 12.5f, false},
                      HandicapCase{"letters", "abc", true, 0, true}, HandicapCase{"empty", "", true, 0, true},
                      HandicapCase{"just_below_four", "3.99", true, 3.99f, true},
                      HandicapCase{"four", "4", true, 4, false}, HandicapCase{"hex_thirty", "&h1e", true, 30, false},
                      HandicapCase{"hex_thirty_one", "&H1F", false, 31, false},
                      HandicapCase{"octal", "&o17", true, 15, false},
                      HandicapCase{"exponent", "2e1", true, 20, false},
                      HandicapCase{"huge", "9e99", false, INFINITY, false}),
    [](const auto& info) { return std::string(info.param.label); });

// 45 is above the range and -3 below it; each must bring the question back, or the entry after it
// would land in the wrong place and 18 would not be stored.
TEST(HandicapEntry, RefusedEntryIsAskedAgainUntilInRange) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r");
  h.keys("45\r");
  h.keys("-3\r");
  h.keys("18\r");
  h.run_game();
  EXPECT_EQ(h.st().handicap, 18);
  // Looks through the recorded screens, because the last one already belongs to the weakness menu.
  EXPECT_TRUE(h.ever_shown(4, 16, "Please Enter An Amount Between 0 And 30 Inclusive"));
  EXPECT_EQ(h.text_at(6, 20, 12), "Difficulties");
  EXPECT_NE(h.text_at(4, 25, 27), "You Should Be On The Tour!!");
}

// ----------------------------------------------------------- weakness menu

TEST(WeaknessMenu, ShowsTheSixChoicesInGreen) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  h.run_game();
  const char* lines[] = {"0 = HOOK                  ", "1 = SLICE                 ", "2 = POOR DISTANCE         ",
                         "3 = PERFECT PLAYER        ", "4 = SAND TRAP PLAY        ", "5 = POOR PUTTING          "};
  // Choice i stands on row 7 + i, so 0 is on row 7 and 5 on row 12. The 26 columns include the
  // blanks after each text.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(h.text_at(7 + i, 30, 26), lines[i]);
    EXPECT_EQ(h.fg(7 + i, 30), 10);
  }
  EXPECT_EQ(h.text_at(14, 30, 9), "Pick One:");
  EXPECT_EQ(h.fg(14, 30), 15);
}

// One key for a refusal case: with extended set the scan code is sent and ch is ignored, otherwise
// ch is sent and scan is ignored.
struct RefusedKey {
  const char* label;
  bool extended;
  char ch;
  uint8_t scan;
};

class WeaknessRefusal : public ::testing::TestWithParam<RefusedKey> {};

// The 4 arrives 100 ms after the refused key, well inside the notice's pause. The course menu on
// the last screen shows that it was kept and taken as the answer.
TEST_P(WeaknessRefusal, NoticeThenTheSameQuestion) {
  const RefusedKey& c = GetParam();
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  if (c.extended) {
    h.extended(c.scan);
  } else {
    h.key(c.ch);
  }
  h.key('4');  // typed during the pause: waits in the key store
  h.run_game();
  EXPECT_EQ(h.st().weakness, 4);
  EXPECT_TRUE(h.ever_shown(20, 23, "That Is Not A Choice. Please Try Again."));
  EXPECT_TRUE(h.row_contains(10, " Please Pick A Course To Play "));
}

// '6' and '/' are the direct neighbours of the accepted range '0' to '5' in ASCII, so a bound that
// is off by one shows up here.
INSTANTIATE_TEST_SUITE_P(Keys, WeaknessRefusal,
                         ::testing::Values(RefusedKey{"six", false, '6', 0}, RefusedKey{"letter_a", false, 'a', 0},
                                           RefusedKey{"slash", false, '/', 0},
                                           RefusedKey{"up_arrow", true, 0, golf_test::kScanUp},
                                           RefusedKey{"left_arrow", true, 0, golf_test::kScanLeft}),
                         [](const auto& info) { return std::string(info.param.label); });

// A paste at either menu: one notice and its one pause, then the key that
// answers, however many refused keys came with it (one pause each would hold
// the game for minutes).
struct PastedMenu {
  const char* label;
  const char* before;  // the keys that reach the menu
  // A valid choice for that menu, sent at the very end of the paste.
  char answer;
  int row, col;  // where the screen after the menu shows
  const char* next_screen;
};
class RefusedPaste : public ::testing::TestWithParam<PastedMenu> {};

TEST_P(RefusedPaste, OneNoticeForTheWholePaste) {
  const PastedMenu& c = GetParam();
  GolfRig h;
  h.keys(c.before);
  // One second for the menu to come up, so that the whole paste meets it and not an earlier
  // question.
  h.wait(1'000'000);
  const int64_t paste_us = h.script_us;
  // All 200 refused keys share one virtual time, commas and x in turn, and the answer follows at
  // that same time. The order of queuing alone puts it last.
  for (int i = 0; i < 200; ++i) h.key_at(paste_us, i % 2 ? 'x' : ',');
  h.key_at(paste_us, c.answer);
  h.run_game();
  const int64_t notice_at = h.first_shown_at_us(20, 23, "That Is Not A Choice.");
  // Also rules out the -1 that stands for a text never shown; the same holds for the next check.
  ASSERT_GE(notice_at, paste_us);
  const int64_t next_at = h.first_shown_at_us(c.row, c.col, c.next_screen);
  ASSERT_GE(next_at, notice_at) << "the answer never reached the menu";
  // One pause lasts 1.5 s. A second one would already make 3 s, and one for each of the 200 keys
  // 300 s.
  EXPECT_LE(next_at - notice_at, 1'500'000);
}

// The keys before the menu read as n for no instructions, ann and Enter, 10 and Enter; the course
// case adds 4 to get past the weakness menu.
INSTANTIATE_TEST_SUITE_P(Menus, RefusedPaste,
                         ::testing::Values(PastedMenu{"weakness", "nann\r10\r", '4', 10, 25, " Please Pick A Course To Play "},
                                           PastedMenu{"course", "nann\r10\r4", '1', 4, 1, ":         Par"}),
                         [](const auto& info) { return std::string(info.param.label); });

// No key follows the 6, so the pause runs out by itself and the last screen is the menu without
// the notice.
TEST(WeaknessRefusal, NoticeIsBlankedAfterThePause) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r6");
  h.run_game();
  EXPECT_EQ(h.row(20), std::string(80, ' '));
  EXPECT_EQ(h.text_at(14, 30, 9), "Pick One:");
}

// With the refused key at time T, F10 comes at T + 0.3 s and the answer at T + 0.8 s. The time
// spent in the dialog does not count towards the pause, so the notice goes at T + 0.8 + 1.2 = T +
// 2.0 s.
TEST(WeaknessRefusal, F10DuringTheNoticeOpensTheDialogAtOnceAndThePauseGoesOnAfter) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  h.key('6');                                     // the notice and its pause of 1.5 s
  h.extended(golf_test::kScanF10, 300'000);
  h.key('n', 500'000);                            // the dialog's answer
  h.run_game();
  const int64_t notice_at = h.first_shown_at_us(20, 23, "That Is Not A Choice.");
  const ScreenModel* dialog = h.first_shown_with(25, 20, "Do You Wish");
  // Stops the test here on a null pointer, since the dialog's screen is read below.
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(h.first_shown_at_us(25, 20, "Do You Wish") - notice_at, 300'000);
  // The dialog uses row 25 only, so the notice on row 20 must still be visible under it.
  EXPECT_EQ(dialog->row_text(20, 23, 61), "That Is Not A Choice. Please Try Again.");
  // The notice is blanked once the 1.2 s still to go have passed after the answer.
  const auto& screens = h.tc.terminal.screens;
  int64_t blanked_at = -1;
  for (size_t i = 0; i < screens.size() && blanked_at < 0; ++i) {
    // Row 20 was blank before the notice as well, so only later screens count. The first match
    // ends the loop, which gives the moment the notice went.
    if (h.tc.terminal.shown_at_us[i] > notice_at && screens[i].row_text(20, 23, 26) == "    ") {
      blanked_at = h.tc.terminal.shown_at_us[i];
    }
  }
  EXPECT_EQ(blanked_at - notice_at, 300'000 + 500'000 + 1'200'000);
}

TEST(FunctionKeys, F1ToF9AreSwallowedInTheMenu) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  // Runs from 59 to 67; F10 is 68 and stays out, as it would open the dialog.
  for (uint8_t scan = golf_test::kScanF1; scan < golf_test::kScanF10; ++scan) h.extended(scan);
  // With Shift, Ctrl and Alt too.
  for (uint8_t scan : {84, 94, 104, 92, 102, 112}) h.extended(scan);
  h.key('2');
  h.run_game();
  EXPECT_EQ(h.st().weakness, 2);
  // Swallowed means neither refused nor taken for F10: no notice and no dialog at any moment, and
  // the 2 still answers the menu.
  EXPECT_FALSE(h.ever_shown(20, 23, "That Is Not A Choice."));
  EXPECT_FALSE(h.ever_shown(25, 20, "Do You Wish"));
}

// ----------------------------------------------------- leave-game dialog

const char kDialog[] = "Do You Wish To Leave This Game? <Y/N>    ";

class DialogKey : public ::testing::TestWithParam<uint8_t> {};

// No answer is scripted, so the run ends with the dialog open and the last screen shows it.
TEST_P(DialogKey, OpensTheDialogWhateverTheModifiers) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  h.extended(GetParam());
  h.run_game();
  EXPECT_EQ(h.text_at(25, 20, 41), kDialog);
  EXPECT_EQ(h.fg(25, 20), 15);
  EXPECT_TRUE(h.row_contains(14, "Pick One:"));  // the menu is still waiting under it
}

INSTANTIATE_TEST_SUITE_P(F10, DialogKey,
                         ::testing::Values(golf_test::kScanF10, golf_test::kScanShiftF10, golf_test::kScanCtrlF10,
                                           golf_test::kScanAltF10),
                         [](const auto& info) { return "Scan" + std::to_string(info.param); });

TEST(LeaveGameDialog, NoGoesBackToTheInterruptedWait) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  h.extended(golf_test::kScanF10);
  // The 5 would be a valid weakness choice, so it would end up in the state if the dialog passed
  // it on.
  h.keys("x5");  // not answers: ignored without a word
  h.key('N');
  h.run_game();
  // The dialog's own answer never reaches the menu, which still waits.
  EXPECT_EQ(h.st().weakness, 0);
  EXPECT_FALSE(h.ever_shown(20, 23, "That Is Not A Choice."));
  // The dialog covered columns 20 to 60, the hint covers only 22 to 52. The columns on both sides
  // must therefore be blanked, or pieces of the question would remain.
  EXPECT_EQ(h.text_at(25, 1, 21), std::string(21, ' '));
  EXPECT_EQ(h.text_at(25, 22, 31), "Strike <F10> To Leave This Game");
  EXPECT_EQ(h.fg(25, 22), 0);
  EXPECT_EQ(h.bg(25, 22), 7);
  EXPECT_EQ(h.text_at(25, 53, 18), std::string(18, ' '));
  EXPECT_EQ(h.bg(25, 53), 0);
  // The cursor is put back where the menu left it, after "Pick One:".
  EXPECT_EQ(h.screen().cursor_row, 14);
  EXPECT_EQ(h.screen().cursor_col, 39);
}

// The 3 answers the menu after the dialog has closed, and the second F10 finds the course menu
// waiting. It shows that a No leaves the key armed for later waits.
TEST(LeaveGameDialog, AfterNoTheWaitGoesOnAndF10WorksAgain) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  h.extended(golf_test::kScanF10);
  h.key('n');
  h.key('3');
  h.extended(golf_test::kScanF10);
  h.run_game();
  EXPECT_EQ(h.st().weakness, 3);
  EXPECT_EQ(h.text_at(25, 20, 41), kDialog);  // open again, over the course menu
  EXPECT_TRUE(h.row_contains(10, "Please Pick A Course To Play"));
}

// The second F10 reaches the open dialog. Were it kept, the dialog would open again after the n
// and take the 1 as a wrong answer, leaving the weakness unset.
TEST(LeaveGameDialog, F10DuringTheDialogIsNotRemembered) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  h.extended(golf_test::kScanF10);
  h.extended(golf_test::kScanF10);
  h.key('n');
  h.key('1');
  h.run_game();
  EXPECT_EQ(h.st().weakness, 1);
  EXPECT_TRUE(h.row_contains(10, "Please Pick A Course To Play"));
  EXPECT_FALSE(h.row_contains(25, "Do You Wish"));
}

TEST(LeaveGameDialog, YesSaysGoodbyeAndEnds) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r3");
  h.extended(golf_test::kScanF10);
  h.key('y');
  const auto result = h.run_game();
  EXPECT_EQ(result, Ending::program_end);
  // The rig's run() catches the ProgramEnd exception and keeps a copy, which is where the status
  // comes from.
  EXPECT_EQ(h.program_end.status, 0);
  EXPECT_EQ(h.text_at(12, 27, 21), "Thank You For Playing");
  EXPECT_EQ(h.fg(12, 27), 15);
  // Everything except the farewell on row 12 must be gone, including the dialog and the hint on
  // row 25.
  for (int r = 1; r <= 25; ++r) {
    if (r != 12) {
      EXPECT_EQ(h.row(r), std::string(80, ' ')) << "row " << r;
    }
  }
}

// The dialog interrupts the field after "jo"; its n must not become a letter of the name, and the
// e must join what was typed before.
TEST(LeaveGameDialog, WhileTypingTheNameTheTypedTextIsKept) {
  GolfRig h;
  h.key('n');
  h.keys("jo");
  h.extended(golf_test::kScanF10);
  h.key('n');
  h.keys("e\r");
  h.run_game();
  EXPECT_EQ(h.st().player_name, " JOE    ");
}

TEST(LeaveGameDialog, F1PressedDuringTheDialogDoesNotSpinOrLeak) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r");
  h.extended(golf_test::kScanF10);
  h.extended(golf_test::kScanF1);
  // Two seconds of virtual time pass with F1 already pressed, so the dialog has to go on waiting
  // on the clock until the answer comes.
  h.key('n', 2'000'000);
  h.key('5');
  h.run_game();
  EXPECT_EQ(h.st().weakness, 5);
}

// Both F10 keys arrive before the n. They must not open the dialog at the offer, nor be remembered
// and open it at the name question.
TEST(FunctionKeys, F10IsNotArmedDuringTheInstructionsOffer) {
  GolfRig h;
  h.extended(golf_test::kScanF10);
  h.extended(golf_test::kScanShiftF10);
  h.key('n');
  h.keys("ann\r");
  h.run_game();
  EXPECT_FALSE(h.ever_shown(25, 20, "Do You Wish"));
  EXPECT_EQ(h.st().player_name, " ANN    ");
}

// ------------------------------------------------------ instructions offer

TEST(InstructionsOffer, FrameTitleAndQuestion) {
  GolfRig h;
  h.run_game();
  EXPECT_EQ(h.ch(1, 1), 218);
  EXPECT_EQ(h.ch(1, 80), 191);
  EXPECT_EQ(h.ch(23, 1), 192);
  EXPECT_EQ(h.ch(23, 80), 217);
  EXPECT_EQ(h.row(1, 2, 79), std::string(78, '\xC4'));
  EXPECT_EQ(h.row(23, 2, 79), std::string(78, '\xC4'));
  for (int r = 2; r <= 22; ++r) {
    EXPECT_EQ(h.ch(r, 1), 179) << r;
    EXPECT_EQ(h.ch(r, 80), 179) << r;
  }
  EXPECT_EQ(h.text_at(2, 33, 13), "  Z u k    7 ");
  EXPECT_EQ(h.text_at(10, 23, 34), "Would You Like Instructions? <Y/N>");
  EXPECT_EQ(h.fg(10, 23), 15);
  EXPECT_FALSE(h.screen().cursor_visible);
}

TEST(InstructionsOffer, YesShowsTheTextAndWaitsForAKey) {
  GolfRig h;
  // The capital Y also shows that the answer is taken in either case, as other tests send a small
  // y.
  h.keys("q7Y");  // anything but Y or N is passed over
  h.run_game();
  EXPECT_EQ(h.text_at(4, 13, 56), "Welcome to the first tee.  When asked,  you will need to");
  EXPECT_EQ(h.text_at(10, 13, 56), "Before each shot, the scene will be set for you. Respond");
  EXPECT_EQ(h.text_at(16, 13, 56), "with your  indicated ` % ' of full swing to produce your");
  EXPECT_EQ(h.text_at(22, 18, 44), "WHAT? YOU THOUGHT THIS WAS GOING TO BE EASY?");
  EXPECT_EQ(h.fg(4, 13), 3);
  EXPECT_EQ(h.text_at(25, 27, 26), "Strike Any Key To Continue");
  EXPECT_EQ(h.fg(25, 27), 15);
}

TEST(InstructionsOffer, AnyKeyAfterTheTextGoesOnToTheName) {
  GolfRig h;
  // The y asks for the text and the blank is the key that leaves it.
  h.keys("y ");
  h.run_game();
  EXPECT_EQ(h.text_at(5, 20, 19), "What Is Your Name? ");
  EXPECT_EQ(h.text_at(23, 18, 44), "***** Enter Your Name And Strike Enter *****");
}

// ------------------------------------------------------------- course menu

TEST(CourseMenu, TextsAndColours) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r3");
  h.run_game();
  EXPECT_EQ(h.text_at(10, 25, 30), " Please Pick A Course To Play ");
  EXPECT_EQ(h.text_at(12, 15, 52), " 1 Bellair Country Club                 <Rating 65> ");
  EXPECT_EQ(h.text_at(13, 15, 52), " 2 Bunker Park Country Club             <Rating 69> ");
  EXPECT_EQ(h.text_at(14, 15, 52), " 3 Rolling Meadow Country Club          <Rating 72> ");
  EXPECT_EQ(h.fg(12, 15), 0);
  EXPECT_EQ(h.bg(12, 15), 7);
  EXPECT_EQ(h.text_at(16, 1, 63), "                   ASTERISK (*) IS THE BALL AT BEGINNING TEE...");
  // The line starts with 19 blanks, so column 20 holds its first visible character.
  EXPECT_EQ(h.fg(16, 20), 4);
}

// 0 and 4 lie just outside the choices 1 to 3 and the arrow is no choice either. The 3 sent after
// them must still be taken, and choosing the course must load its first hole.
TEST(CourseMenu, RefusalsThenCourseThreeReadsItsFirstHole) {
  GolfRig h;
  h.key('n');
  h.keys("ann\r10\r3");
  h.key('0');
  h.key('4');
  h.extended(golf_test::kScanRight);
  h.key('3');
  h.run_game();
  EXPECT_EQ(h.st().course, 3);
  EXPECT_EQ(h.st().current_hole, 1);
  EXPECT_EQ(h.st().par, 5);
  EXPECT_EQ(h.st().distance_to_green, 628);
  EXPECT_EQ(h.st().fairway_end_row, 6);
  EXPECT_EQ(h.g.course_reader.position(), 7 + 252 + 7);
  // Only one hole has been read, so the total equals that hole's par.
  EXPECT_EQ(h.st().total_par, 5);
  EXPECT_TRUE(h.ever_shown(20, 23, "That Is Not A Choice. Please Try Again."));
}

// ---------------------------------------------------------- state and seeds

TEST(StartUp, ProfileIsKeptAndTheFirstHoleIsSetUp) {
  GolfRig h;
  h.profile("Sam", "7", '1', '2');
  h.run_game();
  const golf_state& s = h.st();
  EXPECT_EQ(s.player_name, " SAM    ");
  EXPECT_EQ(s.handicap, 7);
  EXPECT_EQ(s.weakness, 1);
  EXPECT_EQ(s.course, 2);
  // The names are numbered from 1.
  EXPECT_EQ(s.hazard_name[1], "Fairway");
  EXPECT_EQ(s.hazard_name[7], "Out Of Bounds");
  EXPECT_EQ(s.lie, 1);
  EXPECT_EQ(s.strokes, 0);
  EXPECT_EQ(h.text_at(14, 5, 17), "Choose Your Club.");  // waiting for the first club
}

// Seeding fills bits 8 to 23 of the generator's state and leaves the low byte, which is 5 in a
// fresh generator. Second 17 thus gives 17 * 256 + 5 = 4357.
TEST(Seeding, StartUpSeedsFromTheSecondsOfTheClock) {
  GolfRig h(10, 0, 17, 0);
  // A key already waiting: the question's wait finds it at once and does not seed again.
  h.tc.terminal.push_char(0, 'n');
  h.run([&] {
    // Only the start-up steps up to the name question.
    run_golf(h.g);
  });
  EXPECT_EQ(h.tc.console.random().state(), (17u << 8) | 5u);
}

struct SeedCase {
  const char* label;
  int start_second, start_hundredths;
  // Counted from virtual time 0, when the clock shows the start time, as this is the first key of
  // the script.
  int64_t key_after_us;
  uint32_t seconds_seeded;
};

class WaitKeySeed : public ::testing::TestWithParam<SeedCase> {};

// Calls wait_key() alone on a fresh rig, so no start-up seeding takes part and the state comes
// from this wait.
TEST_P(WaitKeySeed, SeedsFromTheSecondTheKeyArrives) {
  const SeedCase& c = GetParam();
  GolfRig h(9, 59, c.start_second, c.start_hundredths);
  h.key('k', c.key_after_us);
  std::string key;
  h.run([&] { key = wait_key(h.g); });
  EXPECT_EQ(key, "k");
  EXPECT_EQ(h.tc.console.random().state(), (c.seconds_seeded << 8) | 5u);
}

// The second is rounded to the nearest whole one when the key arrives: 42.60 + 2 = 44.60 gives 45,
// and 42.10 + 2 = 44.10 gives 44. 59.40 + 0.2 = 59.60 rounds up to 60 and wraps to 0, and 95 s
// from second 0 ends at second 35.
INSTANTIATE_TEST_SUITE_P(Times, WaitKeySeed,
                         ::testing::Values(SeedCase{"same_second", 10, 0, 300'000, 10},
                                           // The first poll finds nothing: seeded, however soon the key comes.
                                           SeedCase{"key_within_milliseconds", 30, 0, 3'000, 30},
                                           SeedCase{"rounds_up", 42, 60, 2'000'000, 45},
                                           SeedCase{"rounds_down", 42, 10, 2'000'000, 44},
                                           SeedCase{"wraps_minute", 59, 40, 200'000, 0},
                                           SeedCase{"long_wait", 0, 0, 95'000'000, 35}),
                         [](const auto& info) { return std::string(info.param.label); });

// The counterpart of the case with a key after 3 ms: here the first poll succeeds, so the state
// stays at its starting value of 5.
TEST(WaitKeySeed, KeyWaitingAtTheFirstPollDoesNotSeed) {
  GolfRig h(9, 0, 30);
  h.tc.terminal.push_char(0, 'k');
  std::string key;
  h.run([&] { key = wait_key(h.g); });
  EXPECT_EQ(key, "k");
  EXPECT_EQ(h.tc.console.random().state(), 5u);
}

TEST(WaitKeySeed, LowBitsLeftByEarlierDrawsAreKept) {
  GolfRig h(9, 0, 0);
  h.tc.console.random().next();  // state 2814644 = 0x2AF2B4
  h.key('k', 12'000'000);
  h.run([&] { wait_key(h.g); });
  // Only the low byte 0xB4 survives; the 0x2A and 0xF2 above it are replaced by the seed 12,
  // giving 12 * 256 + 180 = 3252.
  EXPECT_EQ(h.tc.console.random().state(), (12u << 8) | 0xB4u);
}

TEST(WaitKey, ExtendedKeyIsTwoCharacters) {
  GolfRig h;
  h.extended(golf_test::kScanUp);
  std::string key;
  h.run([&] { key = wait_key(h.g); });
  // Built from a list of characters, because a string made from a literal would end at the leading
  // zero.
  EXPECT_EQ(key, std::string({'\0', static_cast<char>(golf_test::kScanUp)}));
}

// The rig builds its console with BreakMode::code_3, which makes Break arrive as an ordinary key
// instead of ending the run.
TEST(WaitKey, BreakKeyArrivesAsCodeThree) {
  GolfRig h;
  h.tc.terminal.push_break(100'000);
  std::string key;
  h.run([&] { key = wait_key(h.g); });
  EXPECT_EQ(key, "\x03");
}

TEST(ClearUpperRows, BlanksTheLeftHalfOfRowsOneToNine) {
  GolfRig h;
  for (int r = 1; r <= 10; ++r) {
    h.con().locate(r, 1);
    // 79 characters, so column 80 stays unwritten and the comparison below ends at column 79.
    h.con().write_text(std::string(80, 'x').substr(0, 79));
  }
  clear_upper_rows(h.g);
  for (int r = 1; r <= 9; ++r) {
    EXPECT_EQ(h.row(r, 1, 40), std::string(40, ' ')) << r;
    // Columns 41 to 79 make 39 characters, which must survive the clearing.
    EXPECT_EQ(h.row(r, 41, 79), std::string(39, 'x')) << r;
  }
  // Row 10 is the first one below the cleared area and guards against one row too many.
  EXPECT_EQ(h.row(10, 1, 40), std::string(40, 'x'));
}

}  // namespace
