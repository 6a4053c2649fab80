// The settings file: where it is, what counts in it, and writing it whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "disk/settings.h"

using namespace disk;

namespace {

namespace fs = std::filesystem;

// The first path is used only when it is absolute; a relative, empty or unset one falls back to
// the home. An unset and an empty home both give an empty path, which save_settings refuses.
TEST(SettingsPath, AnAbsoluteConfigHomeElseTheHomeElseNone) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string path;
  } cases[] = {
      {"/x/config", "/home/p", "/x/config/sports-disk/settings"},
      {"relative/path", "/home/p", "/home/p/.config/sports-disk/settings"},
      {"", "/home/p", "/home/p/.config/sports-disk/settings"},
      {nullptr, "/home/p", "/home/p/.config/sports-disk/settings"},
      {nullptr, nullptr, ""},
      {"relative", "", ""},
  };
  // Streaming a null char pointer is undefined, hence the substitute text for the unset case.
  for (const Case& c : cases) EXPECT_EQ(settings_path(c.xdg, c.home), c.path) << (c.xdg ? c.xdg : "(unset)");
}

// A line counts only if it matches exactly, so other case or added spaces leave the default. A
// line with an unknown value doesn't cancel an earlier good one: always followed by sometimes
// stays always. The last line counts even without a newline.
TEST(SettingsText, TheLastWholeLineOfEachSettingCounts) {
  struct Case {
    std::string text;
    bool sound_on;
    ShowWhen show;
  } cases[] = {
      {"", true, ShowWhen::first},
      {"garbage\n", true, ShowWhen::first},
      {"sound=OFF\n", true, ShowWhen::first},
      {"sound = off\n", true, ShowWhen::first},
      {" sound=off\n", true, ShowWhen::first},
      {"sound=off\nsound=on\n", true, ShowWhen::first},
      {"sound=on\nsound=off", false, ShowWhen::first},
      {"\x01\xff junk\nsound=off\n", false, ShowWhen::first},
      {"show=always\n", true, ShowWhen::always},
      {"show=always\nshow=sometimes\n", true, ShowWhen::always},
      {"sound=off\nshow=always\nshow=first\n", false, ShowWhen::first},
  };
  for (const Case& c : cases) {
    const DiskSettings s = parse_settings(c.text);
    EXPECT_EQ(s.sound_on, c.sound_on) << c.text;
    EXPECT_EQ(s.show, c.show) << c.text;
  }
}

// The window's scale choice: fit or integer, the last line of them; written
// back only once chosen, so a file without it stays without it.
TEST(SettingsText, TheScaleChoiceRoundTrips) {
  // An empty scale means none was chosen, which is also what an unknown value gives when no good
  // line came before it.
  const struct {
    const char* text;
    const char* scale;
  } cases[] = {
      {"", ""},
      {"scale=fit\n", "fit"},
      {"scale=integer\n", "integer"},
      {"scale=integer\nscale=fit\n", "fit"},
      {"scale=integer\nscale=sharp\n", "integer"},
      {"scale=Integer\n", ""},
      {"scale=\n", ""},
  };
  for (const auto& c : cases) {
    const DiskSettings s = parse_settings(c.text);
    EXPECT_EQ(s.scale, c.scale) << c.text;
    EXPECT_EQ(parse_settings(format_settings(s)).scale, c.scale) << c.text;
  }
  EXPECT_EQ(format_settings(parse_settings("sound=off\n")), "sound=off\n");
  // The output order is fixed, sound before scale, whatever order the input had.
  EXPECT_EQ(format_settings(parse_settings("scale=integer\nsound=off\n")), "sound=off\nscale=integer\n");
}

// Keeping the last rounds: on unless the file says off, the last line of
// them counting; written back only once chosen.
TEST(SettingsText, TheJournalsChoiceRoundTrips) {
  const struct {
    const char* text;
    const char* journals;
    bool kept;
  } cases[] = {
      {"", "", true},
      {"journals=off\n", "off", false},
      {"journals=keep\n", "keep", true},
      {"journals=off\njournals=keep\n", "keep", true},
      {"journals=keep\njournals=none\n", "keep", true},
      {"journals=Off\n", "", true},
      {"journals=off", "off", false},
  };
  for (const auto& c : cases) {
    const DiskSettings s = parse_settings(c.text);
    EXPECT_EQ(s.journals, c.journals) << c.text;
    EXPECT_EQ(keeps_journals(s), c.kept) << c.text;
    EXPECT_EQ(parse_settings(format_settings(s)).journals, c.journals) << c.text;
  }
  EXPECT_EQ(format_settings(parse_settings("journals=off\nsound=off\nscale=fit\n")),
            "sound=off\nscale=fit\njournals=off\n");
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("disk-settings-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    path = (dir / "sports-disk" / "settings").string();
  }
  // Owner rights are added back first, since a folder without them could not be emptied. The
  // error_code overloads keep a missing folder from throwing here.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::string read() {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
  std::string path;
};

TEST_F(SettingsFile, SavedWholeInAFolderMadeForIt) {
  DiskSettings s;
  s.sound_on = false;
  std::string why_not;
  // SetUp leaves no folder behind, so this save has to create both levels above the file.
  ASSERT_TRUE(save_settings(path, s, why_not)) << why_not;
  EXPECT_EQ(read(), "sound=off\n");
  EXPECT_FALSE(read_settings(path).sound_on);
  // A show named in the file stays named when the sound is saved.
  s = parse_settings("show=always\n");
  ASSERT_TRUE(save_settings(path, s, why_not)) << why_not;
  EXPECT_EQ(read(), "sound=on\nshow=always\n");
  // Nothing left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sports-disk"), fs::directory_iterator()), 1);
}

TEST_F(SettingsFile, WhatCannotBeWrittenOrReadLeavesTheDefaults) {
  std::string why_not;
  // Makes a folder at the file's own path, which can't be written as a file whatever the user's
  // rights are.
  fs::create_directories(path);
  EXPECT_FALSE(save_settings(path, DiskSettings{}, why_not));
  // The failed save must also leave alone what was in the way.
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(read_settings(path).sound_on);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "sports-disk") << "a file where the folder should be";
  EXPECT_FALSE(save_settings(path, DiskSettings{}, why_not));
  EXPECT_FALSE(save_settings("", DiskSettings{}, why_not));
  EXPECT_EQ(why_not, "no home folder");
  // A pipe in the file's place is not read (it would never end).
  fs::remove_all(dir);
  fs::create_directories(dir / "sports-disk");
  // Opening a pipe for reading normally blocks until a writer comes, so a reader that didn't check
  // the file type would hang this test rather than fail it.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_TRUE(read_settings(path).sound_on);
}

TEST_F(SettingsFile, OnlyTheStartOfAHugeFileIsRead) {
  fs::create_directories(dir / "sports-disk");
  {
    std::ofstream out(path);
    // The setting starts after 70000 filler bytes and a newline, beyond what is read. If the whole
    // file were read, the sound would come back off and the check below would fail.
    out << std::string(70000, 'x') << "\nsound=off\n";
  }
  EXPECT_TRUE(read_settings(path).sound_on);
}

// The superuser with another user's home: the folders and a link at the
// settings file theirs, the link leading to a file of the superuser's. The
// Sound row's choice is not kept, and the reason names the link; the
// superuser's own link there is written through.
TEST_F(SettingsFile, AnotherUsersLinkIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make a link of another user";
  constexpr uid_t kOther = 4242;
  fs::create_directories(dir / "sports-disk");
  fs::create_directories(dir / "root");
  const fs::path victim = dir / "root" / "passwd";
  std::ofstream(victim) << "root:x:0:0::/root:/bin/sh\n";
  fs::create_symlink(victim, path);
  for (const fs::path& p : {fs::path(path), dir / "sports-disk"}) ASSERT_EQ(::lchown(p.c_str(), kOther, kOther), 0);
  DiskSettings s;
  s.sound_on = false;
  std::string why_not;
  EXPECT_FALSE(save_settings(path, s, why_not));
  EXPECT_EQ(why_not, "a link of another user");
  {
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "root:x:0:0::/root:/bin/sh\n");
  }
  ASSERT_EQ(::lchown(path.c_str(), 0, 0), 0);
  ASSERT_TRUE(save_settings(path, s, why_not)) << why_not;
  EXPECT_EQ(read(), "sound=off\n");
  EXPECT_TRUE(fs::is_symlink(path));
}

}  // namespace
