// Hostile files where a small one is expected, and hostile names in messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/plain_file.h"
#include "platform/printable.h"

using namespace platform;

namespace fs = std::filesystem;

namespace {

// Exercises reading a small file, replacing a file whole, opening a file that is written on, and
// escaping odd names for messages. Each file test gets a fresh temporary folder, lays out plain
// files, links, pipes and folders in it with direct library calls, and then hands a path to the
// function under test. It judges the outcome by the return value, by the error text and by what is
// on disk afterwards. The fixture's own helpers stay apart from the functions under test, so a
// fault there cannot hide itself in the check.
class Folder : public ::testing::Test {
 protected:
  // mkdtemp fills in the X's in place, so the pattern has to be a writable string, and dir_ can be
  // taken from it only after the call.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "files-test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // A folder without write permission keeps an ordinary user from removing what is in it, so
  // "locked" gets its permissions back before the tree goes. Both calls take an error code because
  // a test that made no "locked" would otherwise end in an exception here.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // A file that cannot be opened gives an empty string, the same as an empty file, so a comparison
  // with some expected text also proves that the file exists.
  static std::string contents(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Follows links and empties an existing file. The stream is a temporary, closed at the end of
  // the statement, so the bytes are in the file before the next line runs. Inside the fixture this
  // name hides the system call, which is why a test that wants that one writes ::write.
  static void write(const std::string& p, const std::string& text) { std::ofstream(p) << text; }
  // Counts the top level only, links included; what lies inside subfolders does not add to it.
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(Folder, ReadingTakesOnlyAPlainFileOfBoundedSize) {
  write(path("place"), "10 20 640 400\n");
  // 300 bytes against the limit of 256 passed below: the file must be refused, not cut to its
  // first 256 bytes.
  write(path("long"), std::string(300, '1'));
  // Nobody writes to this pipe, so an ordinary blocking open for reading would wait without end.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  // The device never reports an end of file, so a reader that waits for one would never finish.
  fs::create_symlink("/dev/zero", path("zero"));
  fs::create_symlink(path("place"), path("link"));
  fs::create_directory(path("folder"));
  struct Case {
    const char* name;
    bool read;
    const char* why;  // a part of the error
  };
  // "link" and "zero" are both links, yet only the first may be read: the kind that counts is that
  // of the file a link leads to, not of the link itself.
  for (const Case& c : {Case{"place", true, ""}, Case{"link", true, ""}, Case{"long", false, "too long"},
                        Case{"fifo", false, "a pipe"}, Case{"zero", false, "a device"},
                        Case{"folder", false, "directory"}, Case{"missing", false, "No such file"}}) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const auto text = read_small_file(path(c.name), 256, error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(text.has_value(), c.read);
    if (c.read) {
      EXPECT_EQ(*text, "10 20 640 400\n");
    } else {
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
  }
}

TEST_F(Folder, ReplacingWritesAFreshFileAndRenamesIt) {
  std::string error;
  // The mode is passed here and left out of the second call, so the replacing of an existing file
  // is also tried with the default argument.
  ASSERT_TRUE(write_file_atomically(path("place"), "1 2 3 4\n", 8, error, 0600)) << error;
  EXPECT_EQ(contents(path("place")), "1 2 3 4\n");
  struct stat info {};
  ASSERT_EQ(stat(path("place").c_str(), &info), 0);
  // The process's umask can only be read by setting it, so the lambda sets 0 and at once puts the
  // old value back. The file should have the mode asked for less the masked bits: with a umask of
  // 022, 0600 stays 0600.
  EXPECT_EQ(info.st_mode & 0777, 0600u & ~[] { mode_t m = umask(0); umask(m); return m; }());
  ASSERT_TRUE(write_file_atomically(path("place"), "5 6 7 8\n", 8, error)) << error;
  EXPECT_EQ(contents(path("place")), "5 6 7 8\n");
  // Only "place" may remain after two writes; a temporary file that was not renamed over it would
  // make the count 2 or more.
  EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";
}

TEST_F(Folder, ATemporaryNameAsALinkElsewhereIsNeverWrittenThrough) {
  // Whatever fixed temporary names a writer might use, linked to a victim.
  write(path("victim"), "keep me");
  // A writer that opened one of these names without insisting on a new file would follow the link
  // and put "new" into the victim.
  for (const char* name : {"place.part", ".place.tmp", "place.tmp", "place~"})
    fs::create_symlink(path("victim"), path(name));
  std::string error;
  ASSERT_TRUE(write_file_atomically(path("place"), "new", 3, error)) << error;
  EXPECT_EQ(contents(path("victim")), "keep me");
  EXPECT_EQ(contents(path("place")), "new");
}

TEST_F(Folder, LinksStayAndWhatIsNotAPlainWritableFileIsRefused) {
  write(path("target"), "old");
  fs::create_symlink(path("target"), path("link"));
  // The target is relative, so it is resolved from the folder that holds the link, and the file
  // made through it has to appear beside the link.
  fs::create_symlink("dangling-target", path("dangling"));
  std::string error;
  // Renaming a fresh file over the link's own name would turn the link into a plain file and leave
  // "old" in the target. The target has to be found first and replaced in its own folder.
  ASSERT_TRUE(write_file_atomically(path("link"), "via link", 8, error)) << error;
  EXPECT_TRUE(fs::is_symlink(path("link")));
  EXPECT_EQ(contents(path("target")), "via link");
  ASSERT_TRUE(write_file_atomically(path("dangling"), "made", 4, error)) << error;
  EXPECT_TRUE(fs::is_symlink(path("dangling")));
  EXPECT_EQ(contents(path("dangling-target")), "made");

  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  write(path("read-only"), "ro");
  // A rename needs write permission on the folder, not on the file it replaces. Without a check of
  // the file's own mode, this file would be replaced although nobody may write to it.
  fs::permissions(path("read-only"), fs::perms::owner_read);
  fs::create_directory(path("locked"));
  // Read and search but no write: the folder can be entered, but no new name may be made in it.
  fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  // Refused by the mode bits as a shell's redirection would refuse anyone,
  // root too.
  struct Case {
    std::string name;
    bool refused;
  };
  for (const Case& c : {Case{"fifo", true}, Case{"folder", true}, Case{"read-only", true},
                        Case{"locked/file", true}, Case{"missing-folder/file", true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_file_atomically(path(c.name), "x", 1, error), !c.refused) << error;
  }
  EXPECT_EQ(contents(path("read-only")), "ro");
}

TEST_F(Folder, ANameOfTheLongestLengthIsWritten) {
  // A temporary name longer than the file's own would not fit.
  const std::string name(254, 'n');
  std::string error;
  // Common Linux file systems allow 255 bytes in a name. With 254 taken, adding a suffix of four
  // characters would give 258 and the open would fail.
  EXPECT_TRUE(write_file_atomically(path(name), "x", 1, error)) << error;
  EXPECT_EQ(entries(), 1u);
}

// A file the program keeps for itself: the player's own links are written
// through, missing folders are made.
TEST_F(Folder, AKeptFileGoesThroughThePlayersOwnLinks) {
  fs::create_directory(path("dots"));
  write(path("dots/settings"), "old");
  fs::create_directories(path("home/.config"));
  // Resolved from home/.config, the two steps up lead to the test's folder and from there into
  // dots.
  fs::create_symlink("../../dots/settings", path("home/.config/settings"));
  fs::create_symlink(path("dots"), path("home/linked-folder"));
  fs::create_symlink(path("dots/new"), path("home/dangling"));
  struct Case {
    std::string name, written;  // where the bytes must land
  };
  // The four cases are a relative link to a file, a link in the place of a folder, a link to a
  // file that does not exist yet, and a path whose folders are all missing below home.
  for (const Case& c : {Case{"home/.config/settings", "dots/settings"}, Case{"home/linked-folder/place", "dots/place"},
                        Case{"home/dangling", "dots/new"}, Case{"home/made/on/the/way/file", "home/made/on/the/way/file"}}) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(write_own_file_atomically(path(c.name), "new", 3, error), OwnWrite::written) << error;
    EXPECT_EQ(contents(path(c.written)), "new");
  }
  EXPECT_TRUE(fs::is_symlink(path("home/.config/settings")));
  EXPECT_TRUE(fs::is_symlink(path("home/dangling")));
  // The same refusals as any replacement.
  fs::create_directory(path("home/folder"));
  std::string error;
  EXPECT_EQ(write_own_file_atomically(path("home/folder"), "x", 1, error), OwnWrite::failed);
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  // "settings" is a plain file, so making the missing folders has to stop there with an error and
  // not replace it by a folder.
  EXPECT_EQ(write_own_file_atomically(path("dots/settings/below"), "x", 1, error), OwnWrite::failed);
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

// A file kept open and written on: made new, emptied or added to, and only
// ever a plain file.
TEST_F(Folder, AFileWrittenOnIsOpenedAsAskedAndOnlyAsAPlainFile) {
  // Returns whether the open succeeded and leaves the reason in error. A short write fails the
  // test by itself but does not change the result.
  auto write_through = [&](const std::string& name, OwnOpen how, const std::string& text, std::string& error) {
    const int fd = open_own_file(path(name), how, error);
    if (fd < 0) return false;
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    return true;
  };
  std::string error;
  // Its folders are made on the way.
  ASSERT_TRUE(write_through("state/journals/a", OwnOpen::create_new, "one\n", error)) << error;
  EXPECT_FALSE(write_through("state/journals/a", OwnOpen::create_new, "two\n", error));
  EXPECT_EQ(error, "cannot write " + path("state/journals/a") + ": File exists");
  ASSERT_TRUE(write_through("state/journals/a", OwnOpen::append, "two\n", error)) << error;
  // One "two" only: the refused create_new just before must not have written its text, or the line
  // would stand here twice.
  EXPECT_EQ(contents(path("state/journals/a")), "one\ntwo\n");
  ASSERT_TRUE(write_through("state/journals/a", OwnOpen::replace, "new\n", error)) << error;
  EXPECT_EQ(contents(path("state/journals/a")), "new\n");
  // A link of one's own is followed, and stays a link.
  fs::create_symlink(path("state/journals/a"), path("mine"));
  ASSERT_TRUE(write_through("mine", OwnOpen::append, "more\n", error)) << error;
  EXPECT_EQ(contents(path("state/journals/a")), "new\nmore\n");
  EXPECT_TRUE(fs::is_symlink(path("mine")));
  // Neither a pipe (opened without waiting for a reader) nor a folder.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(write_through("pipe", OwnOpen::append, "x", error));
  // The whole message is compared, so the refusal must name the kind of file and not whatever
  // error the system gives for a pipe without a reader.
  EXPECT_EQ(error, "cannot write " + path("pipe") + ": a pipe, not a plain file");
  EXPECT_FALSE(write_through("state", OwnOpen::replace, "x", error));
  EXPECT_EQ(error, "cannot write " + path("state") + ": Is a directory");
  EXPECT_EQ(open_own_file("", OwnOpen::append, error), -1);
}

// Run by the superuser with another user's home: that user's links lead
// nowhere, and nothing of the superuser's is replaced through a link unless
// the link and the file are the superuser's own. "Another user" is a number
// with no name; the folder is removed at the end like every other.
TEST_F(Folder, AKeptFileIsNeverWrittenThroughAnotherUsersLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make a link of another user";
  constexpr uid_t kOther = 4242;
  // lchown changes the link itself. A chown would follow it and give away the superuser's victim
  // file, and the cases below would no longer test what they say.
  auto theirs = [](const std::string& p) { ASSERT_EQ(::lchown(p.c_str(), kOther, kOther), 0) << p; };
  fs::create_directory(path("root"));
  write(path("root/victim"), "root's own");
  fs::create_directories(path("home/.config/sports-disk"));
  write(path("home/their-file"), "theirs");
  theirs(path("home/their-file"));
  std::vector<std::string> links;
  // Each link's place is remembered, so that the loop after the refusals can check that none was
  // replaced by a plain file.
  auto link = [&](const std::string& to, const std::string& at, bool of_other) {
    links.push_back(at);
    fs::create_symlink(to, path(at));
    if (of_other) theirs(path(at));
  };
  link(path("root/victim"), "home/.config/sports-disk/their-link", true);
  link(path("root/victim"), "home/.config/sports-disk/my-link", false);
  link(path("home/their-file"), "home/.config/sports-disk/my-link-to-theirs", false);
  // The first link is the superuser's own but leads to another user's link, so looking at the
  // owner of the first link alone would not be enough.
  link("their-link", "home/.config/sports-disk/my-link-to-their-link", false);
  link(path("root/none-yet"), "home/.config/sports-disk/their-dangling", true);
  link(path("root"), "home/their-folder", true);
  link(path("home/their-folder/victim"), "home/my-link-through-their-folder", false);
  theirs(path("home/.config/sports-disk"));
  theirs(path("home/.config"));
  theirs(path("home"));
  struct Case {
    std::string name;
    OwnWrite outcome;
    std::string why;  // a part of the error
  };
  const std::string victim = path("root/victim");
  // The cases put the foreign link at the end of the path, behind one of the superuser's own
  // links, and in the place of a folder. One names missing folders below such a link: the refusal
  // has to come before they are made, which the check of root/new confirms.
  for (const Case& c :
       {Case{"home/.config/sports-disk/their-link", OwnWrite::refused_for_a_link, ": a link of another user"},
        Case{"home/.config/sports-disk/my-link-to-theirs", OwnWrite::refused_for_a_link,
             ": a link to a file of another user"},
        Case{"home/.config/sports-disk/my-link-to-their-link", OwnWrite::refused_for_a_link,
             ": a link of another user"},
        Case{"home/.config/sports-disk/their-dangling", OwnWrite::refused_for_a_link, ": a link of another user"},
        Case{"home/their-folder/victim", OwnWrite::refused_for_a_link,
             "its folder " + path("home/their-folder") + " is a link of another user"},
        Case{"home/their-folder/new/file", OwnWrite::refused_for_a_link, "is a link of another user"},
        Case{"home/my-link-through-their-folder", OwnWrite::refused_for_a_link, "is a link of another user"}}) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(write_own_file_atomically(path(c.name), "sound=off\n", 10, error), c.outcome) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the message begins with the path as the caller gave it, not as the links resolve it.
    EXPECT_EQ(error.rfind("cannot write " + path(c.name), 0), 0u) << error;
    // A file written line by line (a journal) follows the same walk.
    for (OwnOpen how : {OwnOpen::create_new, OwnOpen::replace, OwnOpen::append}) {
      bool for_a_link = false;
      std::string why;
      EXPECT_EQ(open_own_file(path(c.name), how, why, &for_a_link), -1);
      EXPECT_TRUE(for_a_link) << why;
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
  for (const std::string& at : links) EXPECT_TRUE(fs::is_symlink(path(at))) << at << " is no longer a link";
  EXPECT_EQ(contents(victim), "root's own");
  EXPECT_EQ(contents(path("home/their-file")), "theirs");
  EXPECT_FALSE(fs::exists(path("root/none-yet")));
  EXPECT_FALSE(fs::exists(path("root/new")));

  // The superuser's own link to its own file is written through, keeping
  // the link, the file's mode and its owner.
  ASSERT_EQ(::chmod(victim.c_str(), 0640), 0);
  std::string error;
  EXPECT_EQ(write_own_file_atomically(path("home/.config/sports-disk/my-link"), "sound=off\n", 10, error),
            OwnWrite::written)
      << error;
  EXPECT_EQ(contents(victim), "sound=off\n");
  EXPECT_TRUE(fs::is_symlink(path("home/.config/sports-disk/my-link")));
  struct stat info {};
  ASSERT_EQ(::stat(victim.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(info.st_uid, 0u);
  // cprtool's rule is unchanged: a file the user names is written through
  // any link.
  EXPECT_TRUE(write_file_atomically(path("home/.config/sports-disk/their-link"), "named", 5, error)) << error;
  EXPECT_EQ(contents(victim), "named");
}

TEST(PrintableName, ControlCharactersAreEscaped) {
  struct Case {
    std::string name, shown;
  };
  // The nul case passes its length, 5, since a plain literal would end at the zero byte. The
  // literal with \x9b is split because the digits 31 would otherwise be read as part of the hex
  // number. Bytes c2 9b are U+009B, a control character although encoded in two bytes, so it is
  // escaped while the ü of c3 bc passes unchanged. A backslash is doubled to keep a name that
  // holds one apart from an escape.
  for (const Case& c : {Case{"plain.cpr", "plain.cpr"}, Case{"two\nlines", "two\\nlines"},
                        Case{"\x1b]0;title\x07", "\\e]0;title\\x07"}, Case{"tab\tcr\r", "tab\\tcr\\r"},
                        Case{std::string("nul\0x", 5), "nul\\x00x"}, Case{"del\x7f", "del\\x7F"},
                        Case{"back\\slash", "back\\\\slash"}, Case{"\xc2\x9b" "31m", "\\u009B31m"},
                        Case{"gr\xc3\xbcn", "gr\xc3\xbcn"}}) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(printable_name(c.name), c.shown);
  }
}

}  // namespace
