// The journal's writer: line by line as the round goes, so that a process
// killed in the middle leaves a journal that replays to its last key; and
// the store of last rounds, bounded per program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/journal/recorder.h"
#include "tests/platform/journal/file_size_limit.h"
#include "tests/platform/testing/temp_folder.h"

using namespace platform;
using namespace platform::journal;
namespace fs = std::filesystem;

namespace {

class Store : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_.path(name); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_ / "journals")) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  platform_test::TempFolder folder_{"journal-store"};
  const fs::path& dir_ = folder_.dir();
};

Header golf_header() {
  Header h;
  h.program = "golf";
  h.time_of_day = {10, 0, 48, 0};
  return h;
}

TEST_F(Store, AJournalKilledInTheMiddleReplaysToItsLastKey) {
  // A child records a key at a time and says so on a pipe; it is killed
  // after its fifth key, with no chance to end the round or close the file.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string file = path("killed.journal");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    std::string error;
    auto recorder = JournalRecorder::open(file, OwnOpen::create_new, error);
    if (!recorder || !recorder->write_header(golf_header())) ::_exit(1);
    for (int k = 0;; ++k) {
      recorder->write(Entry{InputEvent::of_key({static_cast<uint8_t>('a' + k % 26), 0x1e}, 1000 * (k + 1))});
      if (::write(ready[1], "k", 1) != 1) ::_exit(1);
      if (k == 4) ::pause();
    }
  }
  ::close(ready[1]);
  char got[5];
  size_t have = 0;
  while (have < sizeof got) {
    const ssize_t n = ::read(ready[0], got + have, sizeof got - have);
    ASSERT_GT(n, 0) << "the recorder ended before its fifth key";
    have += static_cast<size_t>(n);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  std::string error;
  const auto text = read_small_file(file, kLongestJournal, error);
  ASSERT_TRUE(text) << error;
  const ReadOutcome outcome = read_journal(*text, "golf");
  ASSERT_TRUE(outcome.journal) << outcome.error;
  ASSERT_EQ(outcome.journal->entries.size(), 5u);
  EXPECT_EQ(outcome.journal->entries.back().event.key.ch, 'e');
  EXPECT_EQ(outcome.journal->entries.back().event.time_us, 5000);
  EXPECT_FALSE(outcome.journal->ended());
}

TEST_F(Store, AJournalThatCannotBeWrittenStopsAndSaysAtWhichLineAndWhy) {
  // Room for the header, two keys and part of a third: the third stops the
  // journal, and nothing is written after it.
  const Header header = golf_header();
  const auto key = [](int k) { return Entry{InputEvent::of_key({static_cast<uint8_t>('a' + k), 0x1e}, 1000 * (k + 1))}; };
  const std::string head = format_header(header);
  const size_t room = head.size() + format_entry(key(0), 0).size() + format_entry(key(1), 1000).size() + 3;
  const auto header_lines = std::count(head.begin(), head.end(), '\n');
  const std::string file = path("full.journal");
  const journal_test::LimitedRun run = journal_test::with_file_size_limit(room, [&] {
    std::string error;
    auto recorder = JournalRecorder::open(file, OwnOpen::create_new, error);
    if (!recorder) return 10;
    if (!recorder->write_header(header) || !recorder->error().empty()) return 11;
    if (!recorder->write(key(0)) || !recorder->write(key(1))) return 12;
    if (recorder->write(key(2))) return 13;
    const std::string first = recorder->error();
    if (recorder->write(key(3)) || recorder->error() != first) return 14;
    std::fprintf(stderr, "%s", first.c_str());
    return 0;
  });
  ASSERT_EQ(run.status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error,
            "the journal stopped at line " + std::to_string(header_lines + 3) + ": " + std::strerror(EFBIG));

  // What was written replays: the two whole keys, the third left out.
  std::string error;
  const auto text = read_small_file(file, kLongestJournal, error);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(text->size(), room);
  const ReadOutcome outcome = read_journal(*text, "golf");
  ASSERT_TRUE(outcome.journal) << outcome.error;
  EXPECT_EQ(outcome.journal->entries.size(), 2u);
}

TEST_F(Store, TheFolderFollowsTheStateHome) {
  EXPECT_EQ(journals_folder("/state", "/home/ann"), "/state/sports-disk/journals");
  EXPECT_EQ(journals_folder("state", "/home/ann"), "/home/ann/.local/state/sports-disk/journals");
  EXPECT_EQ(journals_folder(nullptr, "/home/ann"), "/home/ann/.local/state/sports-disk/journals");
  EXPECT_EQ(journals_folder("", ""), "");
  // A relative home would put the store under whatever folder the program was started in.
  EXPECT_EQ(journals_folder("state", "home"), "");
  EXPECT_EQ(journals_folder(nullptr, nullptr), "");
}

TEST_F(Store, EachProgramKeepsItsLastRoundsAndTheOldestGo) {
  const std::string folder = path("journals");
  std::tm at{};
  at.tm_year = 127;
  at.tm_mon = 0;
  at.tm_mday = 3;
  at.tm_hour = 0;
  at.tm_min = 37;
  std::vector<std::string> first_made;
  for (int round = 0; round < kRoundsKept + 3; ++round) {
    at.tm_sec = round % 2 == 0 ? round : round - 1;  // two rounds in one second now and then
    std::string error;
    auto recorder = open_in_store(folder, "golf", at, error);
    ASSERT_TRUE(recorder) << error;
    if (round < 3) first_made.push_back(fs::path(recorder->path()).filename().string());
    ASSERT_TRUE(recorder->write_header(golf_header()));
    // Each round written a little later than the one before.
    const struct timespec times[2] = {{1'800'000'000 + round, 0}, {1'800'000'000 + round, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, recorder->path().c_str(), times, 0), 0);
  }
  // Another program's rounds and other files are not counted or touched.
  std::string error;
  ASSERT_TRUE(open_in_store(folder, "football", at, error)) << error;
  std::ofstream(path("journals/notes.txt")) << "mine";
  std::ofstream(path("journals/golf-notes.journal")) << "mine";

  const std::vector<std::string> kept = names();
  EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const std::string& n) { return n.starts_with("golf-2"); }),
            kRoundsKept);
  EXPECT_EQ(first_made[0], "golf-20270103-003700.journal");
  EXPECT_EQ(first_made[1], "golf-20270103-003700-2.journal");
  for (const std::string& gone : first_made)
    EXPECT_EQ(std::count(kept.begin(), kept.end(), gone), 0) << gone << " was among the oldest";
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "football-20270103-003712.journal"), 1);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "notes.txt"), 1);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "golf-notes.journal"), 1);
}

TEST_F(Store, TheStoreKeepsToItsBytesToo) {
  const std::string folder = path("journals");
  fs::create_directories(folder);
  // Three large rounds: only the newest two fit in the bound.
  for (int round = 0; round < 3; ++round) {
    const std::string name = folder + "/golf-20270103-00370" + std::to_string(round) + ".journal";
    std::ofstream(name) << std::string(kBytesKeptPerProgram / 2 - 10, 'x');
    const struct timespec times[2] = {{1'800'000'000 + round, 0}, {1'800'000'000 + round, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  }
  prune_store(folder, "golf", kRoundsKept, kBytesKeptPerProgram);
  EXPECT_EQ(names(), (std::vector<std::string>{"golf-20270103-003701.journal", "golf-20270103-003702.journal"}));
}

}  // namespace
