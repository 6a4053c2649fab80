// The one table of keys as --help shows it and as the manual page holds it.
#include "disk/keys.h"
#include "disk/programs.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace disk;

namespace {

std::string roff_text(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      if (s[i + 1] == '&') {
        ++i;
        continue;
      }
      out += s[++i];
      continue;
    }
    out += s[i];
  }
  return out;
}

TEST(Keys, HelpAndManualPageSayTheSame) {
  const disk::DiskTable& table = disk::disk_programs(nullptr);
  const std::string text = keys_as_text(table), roff = keys_as_roff(table);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  // The window's own keys are in the table, and so is every program.
  for (const char* title : {"The menu", "Golf", "The instructions", "Football", "In a window"}) {
    EXPECT_NE(text.find(std::string("\n") + title + "\n"), std::string::npos) << title;
    EXPECT_NE(roff.find(std::string(".SS ") + title + "\n"), std::string::npos) << title;
  }
  const std::string plain = roff_text(roff);
  for (const KeySection& section : disk_keys(table)) {
    for (const KeyLine& line : section.lines) {
      EXPECT_NE(plain.find(".B " + line.keys + "\n" + line.what + "\n"), std::string::npos) << line.keys;
      // Wrapped for --help, the words are all there in order.
      std::istringstream words(line.what);
      size_t at = text.find("  " + line.keys);
      ASSERT_NE(at, std::string::npos) << line.keys;
      for (std::string word; words >> word;) {
        at = text.find(word, at);
        ASSERT_NE(at, std::string::npos) << line.keys << ": " << word;
      }
    }
  }
  for (const char* key : {"Alt+Enter", "F12", "F1", "Ctrl+Pause", "F10", "the mouse"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  // roff: the minus signs escaped, no line starting with a control character.
  EXPECT_EQ(roff.find("yes-or"), std::string::npos);
  EXPECT_NE(roff.find("yes\\-or\\-no"), std::string::npos);
}

}  // namespace
