// Where the launcher takes its four files from: --data, SPORTS_DISK_DATA,
// the current folder, the installed data folder, and none of them.
#include "launcher/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace launcher;

namespace fs = std::filesystem;

namespace {

// Folders under a fresh temporary one: "full" holds the four files,
// "partial" lacks rnd.dat, "dir_as_file" has a folder called sports.cpr,
// "empty" holds nothing, and "gone" does not exist.
class DataFolder : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/data_folder_test.XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    for (const char* folder : {"full", "partial", "dir_as_file", "empty"}) fs::create_directory(root_ / folder);
    for (const char* name : kLauncherDataFiles) {
      std::ofstream(root_ / "full" / name) << "x";
      if (std::string(name) != "rnd.dat") std::ofstream(root_ / "partial" / name) << "x";
      if (std::string(name) != "sports.cpr") std::ofstream(root_ / "dir_as_file" / name) << "x";
    }
    fs::create_directory(root_ / "dir_as_file" / "sports.cpr");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string at(const std::string& folder) const { return folder.empty() ? "" : (root_ / folder).string(); }

  fs::path root_;
};

struct PlacesCase {
  const char* name;
  const char* option;  // nullptr: no --data
  const char* environment, *current, *installed;
  const char* chosen;  // the folder expected, nullptr for none
};

class Chooses : public DataFolder, public testing::WithParamInterface<PlacesCase> {};

TEST_P(Chooses, TheFirstPlaceThatHoldsAllFour) {
  const PlacesCase& c = GetParam();
  DataPlaces places;
  if (c.option) places.option = at(c.option);
  places.environment = at(c.environment);
  places.current = at(c.current);
  places.installed = at(c.installed);
  std::string error;
  const auto found = find_data_folder(places, error);
  if (c.chosen) {
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(*found, at(c.chosen));
  } else {
    EXPECT_FALSE(found) << *found;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DataFolder, Chooses,
    testing::Values(
        // --data is the only place when given, even one that lacks the files:
        // the loading then names the file it could not read.
        PlacesCase{"data_option_first", "full", "full", "full", "full", "full"},
        PlacesCase{"data_option_even_when_empty", "empty", "full", "full", "full", "empty"},
        PlacesCase{"environment_before_the_current_folder", nullptr, "full", "partial", "full", "full"},
        PlacesCase{"environment_lacking_a_file_is_passed_over", nullptr, "partial", "full", "empty", "full"},
        PlacesCase{"current_folder_when_it_holds_all", nullptr, "", "full", "empty", "full"},
        PlacesCase{"current_folder_holding_three_is_passed_over", nullptr, "", "partial", "full", "full"},
        PlacesCase{"a_folder_is_not_a_file", nullptr, "", "dir_as_file", "full", "full"},
        PlacesCase{"installed_folder_last", nullptr, "gone", "empty", "full", "full"},
        PlacesCase{"none", nullptr, "partial", "empty", "gone", nullptr},
        PlacesCase{"none_and_no_installed_folder_known", nullptr, "", "dir_as_file", "", nullptr}),
    [](const testing::TestParamInfo<PlacesCase>& info) { return std::string(info.param.name); });

TEST_F(DataFolder, WhenNoneHoldsThemEveryPlaceIsNamedWithWhatItLacked) {
  DataPlaces places;
  places.environment = at("partial");
  places.current = at("dir_as_file");
  places.installed = at("gone");
  std::string error;
  ASSERT_FALSE(find_data_folder(places, error));
  EXPECT_EQ(error,
            "cannot find the menu's files (emblem.cpr, starburs.cpr, sports.cpr, rnd.dat); looked in:\n"
            "  SPORTS_DISK_DATA " + at("partial") + ": no rnd.dat\n"
            "  the current folder " + at("dir_as_file") + ": no sports.cpr\n"
            "  the installed data folder " + at("gone") + ": no such folder\n"
            "Name their folder with --data DIR or SPORTS_DISK_DATA.");
}

// A name from outside never reaches the terminal with its controls: a
// newline could forge a line of the message, an escape sequence could
// drive the terminal.
TEST_F(DataFolder, ControlCharactersInFolderNamesAreShownEscaped) {
  DataPlaces places;
  places.environment = at("two\nlines\x1b[2J");
  std::string error;
  ASSERT_FALSE(find_data_folder(places, error));
  EXPECT_NE(error.find(at("two") + "\\nlines\\e[2J: no such folder"), std::string::npos) << error;
  EXPECT_EQ(error.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 2);
}

TEST_F(DataFolder, TheCurrentFolderIsNamedInFull) {
  const fs::path before = fs::current_path();
  fs::current_path(root_ / "empty");
  DataPlaces places;
  places.current = ".";
  std::string error;
  const bool found = find_data_folder(places, error).has_value();
  fs::current_path(before);
  EXPECT_FALSE(found);
  EXPECT_NE(error.find("  the current folder " + at("empty") + ": no emblem.cpr, starburs.cpr, sports.cpr, rnd.dat\n"),
            std::string::npos)
      << error;
}

}  // namespace
