// The journal put in front of the session's host: a round recorded to a
// file or kept in the store (unless the settings say journals=off), a
// replay that plays with the recorded settings and never saves the
// player's, and the journal a --replay names read with one clear error.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/journal/journal_link.h"
#include "platform/journal/session.h"
#include "platform/plain_file.h"
#include "tests/platform/journal/fake_host.h"
#include "tests/platform/journal/file_size_limit.h"
#include "tests/platform/testing/temp_folder.h"

using namespace platform;
using namespace platform::journal;
using journal_test::FakeHost;
namespace fs = std::filesystem;

namespace {

// Runs journal_host over a scripted fake host, in a temporary folder, and checks what reaches the
// disk and the player. A test fills in a SessionJournal, hands it over with a host made by
// player(), drains the events with play(), then closes the returned host before it looks at the
// files. Recorded text comes back through read_journal, or through read_replay when a second
// session is to play it. The fixture holds the store folder that the tests list, and dir_ refers
// into folder_, so folder_ has to stay declared first.
class Session : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_.path(name); }
  // A store folder that was never made counts as empty: the error code keeps the iterator from
  // throwing, and the loop then has nothing to visit. The names are sorted because a directory is
  // listed in no particular order.
  std::vector<std::string> kept() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_ / "journals", ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Neither record_path nor replay is set here, so a session started with this as it stands goes
  // to the store; a test sets one of the two to choose another way.
  SessionJournal golf() const {
    SessionJournal journal;
    journal.program = "golf";
    journal.arguments = {"--data", "d"};
    journal.store_folder = (dir_ / "journals").string();
    journal.host_kind = "terminal";
    return journal;
  }
  platform_test::TempFolder folder_{"journal-session"};
  const fs::path& dir_ = folder_.dir();
};

// A fake host with two keys and the window's end to give, and its settings.
std::unique_ptr<FakeHost> player(std::optional<std::string> settings) {
  // The script is three events, at 1.5, 2.25 and 3 seconds, which is where the counts of 3 in the
  // tests below come from. Settings of nullopt stand for a player without a settings file, which
  // is not the same as an empty one.
  auto host = std::make_unique<FakeHost>();
  host->fake_settings.text = std::move(settings);
  host->push_key(1'500'000, 'n', 0x31);
  host->push_key(2'250'000, '\r', 0x1c);
  host->script.push_back(InputEvent::of_end(3'000'000));
  return host;
}

// Plays the round on the session's host: every event until the end, and a
// save of the settings after the first key (the Sound row).
std::vector<InputEvent> play(Host& host) {
  std::vector<InputEvent> seen;
  while (!host.gone()) {
    // Waits at most one second of the host's own clock at a time; no event by then is no end of
    // the round, so the loop asks again.
    const auto event = host.next_event(host.now_us() + 1'000'000);
    if (!event) continue;
    seen.push_back(*event);
    std::string why_not;
    // This save replaces the whole text, so a journal whose header still shows the earlier
    // settings took them before play began.
    if (seen.size() == 1) host.settings().save("sound=off\n", why_not);
    if (event->kind == InputEvent::Kind::end) break;
  }
  return seen;
}

std::string text_of(const std::string& file) {
  std::string error;
  // A file that cannot be read gives an empty text, so the caller's comparison is what fails.
  return read_small_file(file, kLongestJournal, error).value_or("");
}

TEST_F(Session, ARecordedRoundKeepsItsArgumentsAndSettingsAndReplaysWithThemAlone) {
  SessionJournal journal = golf();
  journal.record_path = path("round.journal");
  std::string error;
  auto recorded = journal_host(player("sound=on\nshow=always\n"), journal, error);
  ASSERT_TRUE(recorded) << error;
  const std::vector<InputEvent> round = play(*recorded);
  // Closes the recording before read_replay opens the same file.
  recorded.reset();
  EXPECT_TRUE(kept().empty()) << "a round recorded to a file is not kept in the store too";

  std::vector<std::string> warnings;
  SessionJournal replay = golf();
  replay.replay = read_replay(path("round.journal"), "golf", error, warnings);
  ASSERT_TRUE(replay.replay) << error;
  EXPECT_EQ(replay.replay->header.arguments, (std::vector<std::string>{"--data", "d"}));
  EXPECT_EQ(replay.replay->header.settings, "sound=on\nshow=always\n");
  EXPECT_EQ(replay.replay->header.host, "terminal");
  replay.pace.speed = 0;

  // The viewer's own settings differ, and the viewer types nothing.
  auto viewer_owned = std::make_unique<FakeHost>();
  // Taken before the pointer is moved away. The replaying host owns the viewer from then on, so
  // the viewer may be looked at only until replayed is reset.
  FakeHost& viewer = *viewer_owned;
  viewer.fake_settings.text = "sound=off\njournals=off\n";
  auto replayed = journal_host(std::move(viewer_owned), replay, error);
  ASSERT_TRUE(replayed) << error;
  EXPECT_EQ(replayed->settings().load(), "sound=on\nshow=always\n");
  std::vector<InputEvent> again = play(*replayed);
  // Stops the test on a different length, since the loop indexes both lists. Kinds and keys are
  // compared, times are not.
  ASSERT_EQ(again.size(), round.size());
  for (size_t i = 0; i < round.size(); ++i) {
    EXPECT_EQ(again[i].kind, round[i].kind) << i;
    EXPECT_EQ(again[i].key, round[i].key) << i;
  }
  // The save went to the replay's own store, not to the viewer's file.
  EXPECT_EQ(replayed->settings().load(), "sound=off\n");
  // The save made during play() would count here had it been passed on to the viewer's settings.
  EXPECT_EQ(viewer.fake_settings.saves, 0);
  EXPECT_EQ(viewer.fake_settings.text, "sound=off\njournals=off\n");
  replayed.reset();
  EXPECT_TRUE(kept().empty()) << "a replay is not kept as a round of its own";
}

TEST_F(Session, WithoutRecordTheRoundIsKeptUnlessTheSettingsSayOff) {
  struct Case {
    std::optional<std::string> settings;
    bool kept;
  };
  // The last journals line wins, a final line needs no newline, and a value that is not exactly
  // "off", such as "offf", still keeps the round.
  const std::vector<Case> cases = {
      {std::nullopt, true},
      {"sound=on\n", true},
      {"journals=keep\n", true},
      {"journals=off\n", false},
      {"sound=on\njournals=off", false},
      {"journals=off\njournals=keep\n", true},
      {"journals=offf\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.value_or("(no file)"));
    std::error_code ec;
    // Each case starts without a store, so a journal kept by the case before is not counted again.
    fs::remove_all(dir_ / "journals", ec);
    std::string error;
    auto host = journal_host(player(c.settings), golf(), error);
    ASSERT_TRUE(host) << error;
    play(*host);
    host.reset();
    const std::vector<std::string> names = kept();
    ASSERT_EQ(names.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    EXPECT_TRUE(names[0].starts_with("golf-") && names[0].ends_with(".journal")) << names[0];
    const ReadOutcome back = read_journal(text_of((dir_ / "journals" / names[0]).string()), "golf");
    ASSERT_TRUE(back.journal) << back.error;
    EXPECT_TRUE(back.journal->ended());
    EXPECT_EQ(back.journal->entries.size(), 3u);
    // Compared as optionals, so a round played without a settings file must come back as nullopt
    // and not as an empty text.
    EXPECT_EQ(back.journal->header.settings, c.settings);
  }
}

TEST_F(Session, AStoreThatCannotBeWrittenOnlyMeansTheRoundIsNotKept) {
  // A plain file holding the folder's name keeps the folder from being made. The unnamed stream
  // closes at the end of the statement, so the file is there before the host starts.
  std::ofstream(path("journals")) << "a file where the folder would be\n";
  SessionJournal journal = golf();
  std::string error;
  auto host = journal_host(player(std::nullopt), journal, error);
  ASSERT_TRUE(host) << error;
  EXPECT_EQ(play(*host).size(), 3u);
}

TEST_F(Session, AFileThatCannotBeRecordedToIsRefusedWithOneLine) {
  std::ofstream(path("plain")) << "x\n";
  SessionJournal journal = golf();
  // A path that goes through a plain file cannot be opened, whatever rights the user running the
  // test has.
  journal.record_path = path("plain") + "/round.journal";
  std::string error;
  EXPECT_FALSE(journal_host(player(std::nullopt), journal, error));
  EXPECT_NE(error.find(journal.record_path), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST_F(Session, AJournalThatStopsLetsTheRoundGoOnAndARecordSaysSoOnceAtTheEnd) {
  // Files of 30 bytes at most: the journal's first line fits, not its
  // second. The round gets every event all the same.
  struct Case {
    const char* name;
    bool record;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"--record", true,
       "golf: --record " + path("round.journal") + ": the journal stopped at line 2: " + std::strerror(EFBIG) + "\n"},
      {"the store", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionJournal journal = golf();
    if (c.record) journal.record_path = path("round.journal");
    // The first line takes 22 bytes with its newline, which leaves 8 of the 30: just "program "
    // out of "program golf". The results 10 and 11 tell a refused host from a round that lost
    // events.
    const journal_test::LimitedRun run = journal_test::with_file_size_limit(30, [&] {
      std::string error;
      auto host = journal_host(player(std::nullopt), journal, error);
      if (!host) return 10;
      if (play(*host).size() != 3) return 11;
      // Marks the end of play in the captured output; a complaint made any earlier would stand
      // before it and fail the comparison below.
      std::fprintf(stderr, "[round over]\n");
      host.reset();
      return 0;
    });
    ASSERT_EQ(run.status, 0) << run.standard_error;
    // Said once, as the host closes: after the round, before the program's
    // own last words.
    EXPECT_EQ(run.standard_error, "[round over]\n" + c.said);
  }
  // Each file as far as the limit let it grow: its first line and a part.
  EXPECT_EQ(text_of(path("round.journal")), "sports-disk journal 1\nprogram ");
  // Two rounds were played but one journal is here: the --record round left nothing in the store,
  // and the stopped one stays there cut short.
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_EQ(text_of((dir_ / "journals" / kept()[0]).string()), "sports-disk journal 1\nprogram ");
}

TEST_F(Session, TheJournalAReplayNamesIsReadOrRefusedWithOneLine) {
  // Version 1 is older than the version 2 named in the errors below, and is still read.
  const std::string head = "sports-disk journal 1\nprogram golf\nclock 10:00:48.00\nevents\n";
  std::ofstream(path("cut")) << "sports-disk journal 1\nprogram golf\n";
  std::ofstream(path("later")) << "sports-disk journal 3\nprogram golf\n";
  std::ofstream(path("football")) << "sports-disk journal 1\nprogram football\nclock 10:00:48.00\nevents\n";
  std::ofstream(path("good")) << head << "100 k 6e31\n";
  struct Case {
    std::string source, expected_program, error;  // error empty: read
  };
  // An empty expected program accepts a journal of any program, so the football file is refused
  // for golf and read for "". A link carries the journal's text itself, so its errors say "the
  // link" where a file's give the path. The last link has no header beyond its first line, yet the
  // version is what gets reported.
  const std::vector<Case> cases = {
      {path("cut"), "golf", path("cut") + ": truncated header: the journal ends at line 2 before its events"},
      {path("later"), "golf", path("later") + ": written by a later disk: version 3 (this disk reads version 2)"},
      {path("football"), "golf", path("football") + ": line 2: a journal of football, not of golf"},
      {path("football"), "", ""},
      {path("good"), "golf", ""},
      {link_of_journal(head + "100 k 6e31\n"), "golf", ""},
      {link_of_journal("sports-disk journal 3\n"), "golf",
       "the link: written by a later disk: version 3 (this disk reads version 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string error;
    std::vector<std::string> warnings;
    const auto journal = read_replay(c.source, c.expected_program, error, warnings);
    EXPECT_EQ(journal.has_value(), c.error.empty());
    // The text is compared only for a refusal; what a successful read leaves in error is not
    // checked.
    if (!c.error.empty()) {
      EXPECT_EQ(error, c.error);
    }
  }
  std::string error;
  std::vector<std::string> warnings;
  // Only the path and the single line are held to here, not the exact wording as in the cases
  // above.
  EXPECT_FALSE(read_replay(path("missing"), "golf", error, warnings));
  EXPECT_NE(error.find(path("missing")), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
