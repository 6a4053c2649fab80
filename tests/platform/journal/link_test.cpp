// A journal in a link and back, and what --replay makes of its argument.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/journal/journal.h"
#include "platform/journal/journal_link.h"
#include "tests/platform/testing/temp_folder.h"

using namespace platform::journal;
namespace fs = std::filesystem;

namespace {

// The tests compare this text byte for byte after its trip through a link or a file; none of them
// parses it as a journal.
constexpr const char* kJournal =
    "sports-disk journal 1\nprogram golf\nclock 10:00:48.00\nstart 0\nevents\n1000000 k 6e31\n500000 k 0d1c\n";

TEST(JournalLink, AJournalComesBackFromItsLinkWhateverSurroundsIt) {
  const std::string link = link_of_journal(kJournal);
  ASSERT_TRUE(link.starts_with("#replay="));
  // The search starts at 8, the length of "#replay=", because the prefix's own '#' and '=' are
  // outside the alphabet.
  EXPECT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 8),
            std::string::npos)
      << "only the URL-safe alphabet, no padding: " << link;
  const std::string encoded = link.substr(8);
  std::string wrapped = encoded;
  // A line break and indent in the middle, as when a long link is wrapped in a message: decoding
  // has to skip white space.
  wrapped.insert(wrapped.size() / 2, "\n  ");
  for (const std::string& given : {link, "https://example.org/disk/" + link, "replay=" + encoded, encoded,
                                   "https://example.org/#replay=" + wrapped, link + "&from=chat"}) {
    std::string error;
    const auto text = journal_of_link(given, error);
    ASSERT_TRUE(text) << given << ": " << error;
    EXPECT_EQ(*text, kJournal);
  }
}

TEST(JournalLink, Base64urlOfEveryLength) {
  // RFC 4648's own examples, in the URL-safe alphabet without padding.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"}};
  // The last pair reaches the two characters that differ from plain base64: fb ff splits into 62,
  // 63 and 60, which are '-', '_' and '8'.
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64url(bytes), text);
    EXPECT_EQ(from_base64url(text), bytes) << text;
  }
  EXPECT_EQ(from_base64url("Zm9vYg=="), "foob") << "padding is let through";
  // Four characters give three bytes and the fifth adds only 6 bits, which are dropped without an
  // error. A cut link can therefore pass this decoder, and journal_of_link has to notice the
  // damage.
  EXPECT_EQ(from_base64url("Zm9vY"), "foo") << "a lone sixth of a byte is no byte";
  EXPECT_EQ(from_base64url("Zm9v!"), std::nullopt);
}

TEST(JournalLink, ADamagedOrOversizedLinkIsRefused) {
  const std::string link = link_of_journal(kJournal);
  struct Case {
    std::string given;
    const char* error;
  };
  // A bomb: far more than the longest journal from a few hundred bytes.
  const std::string bomb = link_of_journal(std::string(kLongestJournal + 1, '0'));
  // The link itself is small, so its refusal below has to come from the unpacked size, one byte
  // over the limit.
  ASSERT_LT(bomb.size(), 40000u);
  // An empty text is valid base64url for no bytes, yet is refused as a link. The forty 'A's decode
  // cleanly to thirty zero bytes, so that case fails only at unpacking.
  for (const Case& c : {Case{"#replay=", "the link holds no journal: its text is not base64url"},
                        Case{"#replay=a*b", "the link holds no journal: its text is not base64url"},
                        Case{link.substr(0, link.size() - 6), "is cut off or damaged"},
                        Case{"#replay=" + std::string(40, 'A'), "is cut off or damaged"},
                        Case{bomb, "longer than 8 MB"}}) {
    std::string error;
    EXPECT_FALSE(journal_of_link(c.given, error)) << c.given;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(JournalLink, ReplayTakesAFileOrALink) {
  const platform_test::TempFolder folder("journal-link");
  const std::string pattern = folder.dir().string();
  const std::string file = pattern + "/round.journal";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read back.
  std::ofstream(file) << kJournal;
  // Even a file whose name reads like a link is the file.
  const std::string odd = pattern + "/#replay=x";
  // Its text differs from kJournal, so the result shows that the file was read and "x" was not
  // decoded.
  std::ofstream(odd) << "sports-disk journal 1\n";
  std::string error;
  EXPECT_EQ(journal_text_of(file, error), kJournal) << error;
  EXPECT_EQ(journal_text_of(link_of_journal(kJournal), error), kJournal) << error;
  EXPECT_EQ(journal_text_of(odd, error), "sports-disk journal 1\n") << error;
  EXPECT_FALSE(journal_text_of(pattern + "/none", error));
  EXPECT_EQ(error, "cannot read " + pattern + "/none: No such file or directory");
}

}  // namespace
