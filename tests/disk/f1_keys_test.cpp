// F1 in a window and `sports-disk --help` list a program's keys from the one
// table: each program's entry hands down its own section of it, and the
// window's summary holds every key and every word of that section.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/keys.h"
#include "disk/keys.h"
#include "disk/programs.h"
#include "football/program.h"
#include "golf/program.h"
#include "instructions/program.h"
#include "launcher/program.h"
#include "platform/window/window.h"

namespace {

struct Entry {
  const char* name;
  const cli::KeySection* handed;  // what the program's entry hands to the display
  const char* help_title;         // its section's heading in --help
};

std::vector<Entry> entries() {
  return {{"launcher", launcher::launcher_keys(), "The menu"},
          {"golf", golf::golf_program().keys, "Golf"},
          {"instructions", instructions::instructions_program().keys, "The instructions"},
          {"football", football::football_program().keys, "Football"}};
}

// The words of `what` in order in `text` from `at` on; npos when one is missing.
size_t find_words(const std::string& text, const std::string& what, size_t at) {
  std::istringstream words(what);
  for (std::string word; words >> word && at != std::string::npos;) at = text.find(word, at);
  return at;
}

TEST(F1Keys, EachEntryHandsDownItsSectionOfTheHelpTable) {
  const disk::DiskTable& table = disk::disk_programs(nullptr);
  const std::string help = disk::keys_as_text(table);
  ASSERT_EQ(table.size(), entries().size());
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.handed, nullptr);
    // The very section of the disk's table that its --help prints.
    EXPECT_EQ(e.handed, cli::keys_of(e.name));
    const disk::DiskProgram* row = disk::program_named(table, e.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(e.handed, row->keys);
    EXPECT_EQ(e.handed->title, e.help_title);
    const size_t section = help.find(std::string("\n") + e.help_title + "\n");
    ASSERT_NE(section, std::string::npos);
    size_t at = section;
    for (const cli::KeyLine& line : e.handed->lines) {
      at = help.find("  " + line.keys, at);
      ASSERT_NE(at, std::string::npos) << line.keys;
      ASSERT_NE(find_words(help, line.what, at), std::string::npos) << line.keys;
    }
  }
}

TEST(F1Keys, TheSummaryListsTheRunningProgramsKeysAndTheWindows) {
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.name);
    const auto lines = platform::window_help_lines(*e.handed, platform::ScaleMode::fit);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    ASSERT_EQ(lines.at(0), e.handed->title);
    size_t at = 0;
    for (const cli::KeyLine& line : e.handed->lines) {
      // Each key at the start of a line, its meaning after it.
      at = text.find("\n" + line.keys + " ", at);
      ASSERT_NE(at, std::string::npos) << line.keys;
      ASSERT_NE(find_words(text, line.what, at), std::string::npos) << line.keys;
    }
    for (const char* own : {"Alt+Enter", "F12", "F1"}) EXPECT_NE(text.find("\n" + std::string(own) + " ", at), std::string::npos) << own;
  }
  // The keys golf's player looks for, and the break key in each game.
  const auto golf_lines = platform::window_help_lines(*golf::golf_program().keys,
                                                      platform::ScaleMode::fit);
  std::string golf_text;
  for (const std::string& l : golf_lines) golf_text += l + "\n";
  EXPECT_NE(golf_text.find("\nF10 "), std::string::npos);
  EXPECT_NE(golf_text.find("\nCtrl+C "), std::string::npos);
}

// A program added through the table alone: F1 in its window lists the
// section its row names, then the window's own keys.
TEST(F1Keys, AScratchProgramsRowIsItsF1List) {
  static const cli::KeySection scratch{"Scratch", {{"Q", "throws the scratch ball"}}, ""};
  disk::DiskProgram row;
  row.name = "scratch";
  row.menu_row = 6;
  row.keys = &scratch;
  disk::DiskTable table = disk::disk_programs(nullptr);
  table.push_back(row);
  const disk::DiskProgram* found = disk::program_named(table, "scratch");
  ASSERT_NE(found, nullptr);
  const auto lines = platform::window_help_lines(*found->keys, platform::ScaleMode::fit);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  ASSERT_EQ(lines.at(0), "Scratch");
  EXPECT_NE(find_words(text, "throws the scratch ball", text.find("\nQ ")), std::string::npos) << text;
  for (const char* own : {"Alt+Enter", "F12", "F1"}) EXPECT_NE(text.find("\n" + std::string(own) + " "), std::string::npos) << own;
  // --help lists it beside the real programs.
  EXPECT_NE(keys_as_text(table).find("\nScratch\n  Q "), std::string::npos);
}

// The summary fits the smallest window each program shows it in: the menu's
// 640 x 480, the text screen's 720 x 540.
TEST(F1Keys, TheSummaryFitsTheSmallestWindow) {
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.name);
    const bool menu = std::string(e.name) == "launcher";
    const int w = menu ? 640 : 720, h = menu ? 480 : 540;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr);
    const SDL_Rect box = platform::draw_window_help(
        surface, platform::window_help_lines(*e.handed, platform::ScaleMode::integer));
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.w, w);
    EXPECT_LE(box.y + box.h, h);
    SDL_FreeSurface(surface);
  }
}

}  // namespace
