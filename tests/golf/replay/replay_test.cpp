// The recorded sessions replayed through the whole game on the virtual clock:
// every recorded screen must come back cell for cell, and the run must end as
// it was recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/golf/replay/session.h"

using namespace platform;
using namespace console;

namespace {

using golf_replay::Item;

// Every session in the folder, by name, in order.
std::vector<std::string> recorded_sessions() {
  // The directory iterator gives entries in no fixed order, so the names are sorted before use and
  // the tests run in the same order everywhere.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(GOLF_REPLAY_SESSIONS_DIR)) {
    // The stem is kept without folder or extension because it serves three purposes: session_path
    // turns it back into a path, it names the -actual.txt file, and it becomes the last part of
    // the test's name.
    if (entry.is_regular_file() && entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string session_path(const std::string& name) { return std::string(GOLF_REPLAY_SESSIONS_DIR) + "/" + name + ".txt"; }

// The parameter is a file stem such as "profile_and_first_hole".
class RecordedSession : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedSession, replays_every_screen_and_the_ending) {
  // Passing true makes the parser refuse a screen block without rows, so a session whose screens
  // were not recorded fails here and does not count as a match.
  const golf_replay::Session session = golf_replay::load_session(session_path(GetParam()), true);
  const golf_replay::Run run = golf_replay::play_session(session);
  const std::string difference = golf_replay::first_difference(session, run);
  // On a mismatch the full run is written out in the session format, so it can be compared with
  // the recorded file line by line. ADD_FAILURE does not stop the test, so the check on leftover
  // keys still runs.
  if (!difference.empty()) {
    const std::string actual = std::string(GOLF_REPLAY_OUT_DIR) + "/" + GetParam() + "-actual.txt";
    std::ofstream(actual, std::ios::binary) << golf_replay::format_session(session, run);
    ADD_FAILURE() << difference << "the whole run is in " << actual;
  }
  // first_difference does not look at keys_left, so a run that ends as recorded with presses still
  // queued is caught only here.
  EXPECT_EQ(run.keys_left, 0u) << "the run ended before every key was taken";
}

// Each call to play_session builds its own clock, terminal, console and game, so anything that
// differs between the two runs comes from state outside them.
TEST_P(RecordedSession, replays_the_same_twice) {
  const golf_replay::Session session = golf_replay::load_session(session_path(GetParam()), true);
  const golf_replay::Run first = golf_replay::play_session(session);
  const golf_replay::Run second = golf_replay::play_session(session);
  // The sizes are asserted first because the loop indexes both lists with one counter. The tones
  // below follow the same pattern.
  ASSERT_EQ(first.shots.size(), second.shots.size());
  for (size_t i = 0; i < first.shots.size(); ++i) EXPECT_TRUE(first.shots[i] == second.shots[i]) << "screen " << i;
  EXPECT_EQ(first.ending, second.ending);
  ASSERT_EQ(first.tones.size(), second.tones.size());
  // The first hole's session holes out, so its run has the tune to compare.
  if (GetParam() == "profile_and_first_hole") {
    // Two empty tone lists would compare equal, so at least one session has to prove that tones
    // are being compared.
    EXPECT_FALSE(first.tones.empty());
  }
  for (size_t i = 0; i < first.tones.size(); ++i) {
    EXPECT_EQ(first.tones[i].divisor, second.tones[i].divisor) << "tone " << i;
    EXPECT_EQ(first.tones[i].start_us, second.tones[i].start_us) << "tone " << i;
    EXPECT_EQ(first.tones[i].duration_us, second.tones[i].duration_us) << "tone " << i;
  }
  EXPECT_EQ(first.stops, second.stops);
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique, so
// session files have to be named accordingly.
INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSession, ::testing::ValuesIn(recorded_sessions()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The comparison must see a change anywhere it looks: a character, an
// attribute, the cursor, the ending.
struct Tamper {
  // Becomes the last part of the test's name.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and work only on
  // the session passed in.
  void (*change)(golf_replay::Session&);
  // Text that the report from first_difference must contain once the change is made.
  const char* reported;
};

// Returns a reference into the session, so a tamper function edits the recorded screen in place.
Item& first_screen_with_attrs(golf_replay::Session& s) {
  for (Item& it : s.items)
    if (it.kind == Item::Kind::screen && it.screen.with_attrs) return it;
  throw std::runtime_error("the session keeps no attributes");
}

// Indexes here count from 0 and reports count from 1: a change in rows[12] shows up as ">13|",
// where '>' marks a differing row.
const Tamper kTampers[] = {
    {"character", [](golf_replay::Session& s) { first_screen_with_attrs(s).screen.rows[12][5] = 'X'; }, ">13|"},
    {"attribute", [](golf_replay::Session& s) { first_screen_with_attrs(s).screen.attrs[24][0] = 'E'; }, "attrs"},
    {"cursor", [](golf_replay::Session& s) { first_screen_with_attrs(s).screen.cursor = "1 1 shown"; }, "cursor expected 1 1 shown"},
    {"ending",
     [](golf_replay::Session& s) {
       for (Item& it : s.items)
         if (it.kind == Item::Kind::ending) it.ending = "program 7";
     },
     "ends 'program 7'"},
};

class TamperedSession : public ::testing::TestWithParam<Tamper> {};

TEST_P(TamperedSession, is_reported_with_the_difference_marked) {
  golf_replay::Session session = golf_replay::load_session(session_path("profile_and_first_hole"), true);
  const golf_replay::Run run = golf_replay::play_session(session);
  // The untouched session must match its run first; otherwise a difference found after the change
  // could have been there already.
  ASSERT_EQ(golf_replay::first_difference(session, run), "");
  GetParam().change(session);
  const std::string difference = golf_replay::first_difference(session, run);
  EXPECT_NE(difference.find(GetParam().reported), std::string::npos) << difference;
}

INSTANTIATE_TEST_SUITE_P(Changes, TamperedSession, ::testing::ValuesIn(kTampers),
                         [](const ::testing::TestParamInfo<Tamper>& info) { return std::string(info.param.name); });

// A broken session file is refused with its line, never replayed as if it
// checked something.
struct BadFile {
  const char* name;
  // A std::string because the short_screen entry joins its text at run time around a row of 80
  // blanks.
  std::string text;
  const char* reported;
};

// The expected texts begin with the line number, so the position is checked as well as the reason.
// A wrong row count is reported at the "screen" line, 2 in short_screen, while a row of the wrong
// width is reported at its own line, 3 in narrow_row.
const BadFile kBadFiles[] = {
    {"no_time_of_day", "at 100 key n\n", ":1: the time of day must come first"},
    {"bad_time_of_day", "time 25:00:00.00\n", ":1: the time of day is"},
    {"time_goes_back", "time 10:00:00.00\nat 500 key n\nat 400 key y\n", ":3: key times must not go back"},
    {"unknown_key_name", "time 10:00:00.00\nat 500 key Return\n", ":2: a key is one printable"},
    {"unknown_line", "time 10:00:00.00\npress n\n", ":2: no line starts with 'press'"},
    {"short_screen", "time 10:00:00.00\nscreen\n|" + std::string(80, ' ') + "|\n", ":2: a screen has 25 rows"},
    {"narrow_row", "time 10:00:00.00\nscreen\n|  |\n", ":3: a screen row is 80 characters"},
    {"screen_not_recorded", "time 10:00:00.00\nat 500 key n\nscreen\n", ":3: a screen with no rows recorded"},
    {"bad_ending", "time 10:00:00.00\nends soon\n", ":2: ends script, or ends program"},
};

class BadSessionFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSessionFile, is_refused_naming_the_line) {
  try {
    // Returning normally is the failure here. An exception of another type is not caught below,
    // and gtest reports it as a failure too.
    golf_replay::parse_session(GetParam().text, "bad.txt", true);
    ADD_FAILURE() << "read without complaint";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reported), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BadSessionFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
