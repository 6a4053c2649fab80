// The built-in content against its layout rules: titles as the disk has them,
// thirteen lines a page at the paragraph columns, nothing past column 79.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "instructions/pages.h"

using namespace instructions;

namespace {

using instructions::kPages;

// One page's expected layout. The number counts from 1, so the tests index kPages with number - 1.
// The paragraph rows are screen rows, not line indices: row 9 is lines[0].
struct PageCase {
  int number;
  const char* title;
  int title_column;
  std::vector<int> paragraph_rows;  // rows whose line opens in column 7
};

// Written out by hand rather than derived from kPages, so an edit to a title or a paragraph break
// has to be made here too. The leading blanks are part of the compared title.
const std::vector<PageCase> kPageCases = {
    {1, "                     Welcome to Gridmash!", 7, {9, 17, 20}},
    {2, "                      Basics of Gridmash", 7, {9}},
    {3, "                 Basics of Gridmash (Continued)", 7, {9, 17}},
    {4, "                        How to Start the Game", 4, {9, 13, 16}},
    {5, "                  How to Start the Game (Continued)", 4, {9, 17, 20}},
    {6, "                        How to Play the Game", 4, {9, 12}},
    {7, "                        How to Play the Game", 4, {9, 12, 14, 15, 16, 17, 18, 19, 20, 21}},
    {8, "                        The Scoreboard", 7, {9, 14, 18}},
    {9, "                      The Playing Field", 7, {9, 14}},
    {10, "                  The Player Information Area", 7, {9, 15}},
    {11, "                   Play Selections Available", 7, {9, 13, 18}},
    {12, "                  Play Selections (Continued)", 7, {9, 12, 17}},
    {13, "                  Play Selections (Continued)", 7, {9, 17, 19}},
};

class PageLayout : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageLayout, TitleIsExactAndInItsColumn) {
  const PageCase& c = GetParam();
  const auto& page = kPages[c.number - 1];
  EXPECT_EQ(page.title, c.title);
  EXPECT_EQ(page.title_column, c.title_column);
  // Columns count from 1 and the last one is inclusive: ten characters from column 70 end at 70 +
  // 10 - 1 = 79.
  EXPECT_LE(page.title_column + static_cast<int>(page.title.size()) - 1, 79);
}

TEST_P(PageLayout, BodyLinesOpenParagraphsInColumn7AndContinueIn4) {
  const PageCase& c = GetParam();
  const auto& page = kPages[c.number - 1];
  const std::set<int> opens(c.paragraph_rows.begin(), c.paragraph_rows.end());
  for (int k = 0; k < instructions::kBodyLineCount; ++k) {
    const int row = 9 + k;
    // For page 1, rows 9, 17 and 20 want column 7 and the rows between them want column 4.
    const int want = opens.count(row) ? 7 : 4;
    EXPECT_EQ(page.lines[k].column, want) << "row " << row;
  }
}

TEST_P(PageLayout, EveryLineHasTextAndEndsByColumn79) {
  const PageCase& c = GetParam();
  const auto& page = kPages[c.number - 1];
  for (int k = 0; k < instructions::kBodyLineCount; ++k) {
    const auto& line = page.lines[k];
    SCOPED_TRACE("row " + std::to_string(9 + k));
    // The search gives npos for an empty text and for one of blanks alone, so both fail here.
    EXPECT_NE(line.text.find_first_not_of(' '), std::string_view::npos) << "empty line";
    EXPECT_LE(line.column + static_cast<int>(line.text.size()) - 1, 79);
    // Bytes above 127 fail whether char is signed (negative, below 32) or unsigned (not below
    // 127).
    EXPECT_TRUE(std::all_of(line.text.begin(), line.text.end(),
                            [](char ch) { return ch >= 32 && ch < 127; }))
        << "plain printable ASCII only";
    EXPECT_NE(line.text.back(), ' ') << "a trailing blank would fake the full width";
  }
}

TEST_P(PageLayout, LongestLineUsesTheFullWidth) {
  // Each page's longest line runs right up to column 79.
  const auto& page = kPages[GetParam().number - 1];
  int last_column = 0;
  for (const auto& line : page.lines)
    last_column = std::max(last_column, line.column + static_cast<int>(line.text.size()) - 1);
  // Equality catches a page whose lines all stop short as well as one that runs over. A line in
  // column 4 needs 76 characters to end at 79, one in column 7 needs 73.
  EXPECT_EQ(last_column, 79);
}

// The page number becomes the test's name, and gtest requires these to be unique, so no number may
// appear twice in the table.
INSTANTIATE_TEST_SUITE_P(AllPages, PageLayout, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return "Page" + std::to_string(info.param.number); });

TEST(Pages, SharedTitlesAreOnPages6And7And12And13Only) {
  for (int a = 0; a < instructions::kPageCount; ++a)
    for (int b = a + 1; b < instructions::kPageCount; ++b) {
      // Indices count from 0: 5 and 6 are pages 6 and 7, 11 and 12 are pages 12 and 13.
      const bool shared = (a == 5 && b == 6) || (a == 11 && b == 12);
      EXPECT_EQ(kPages[a].title == kPages[b].title, shared) << "pages " << a + 1 << " and " << b + 1;
    }
}

TEST(Pages, Page7ListEntriesNameADivisionAndIndentTheirContinuations) {
  const auto& page = kPages[6];
  int entries = 0;
  // Every one of these rows opens in column 7, continuations included, so the column cannot tell
  // an entry from its continuation; the leading blanks inside the text do.
  for (int row = 14; row <= 21; ++row) {
    const std::string_view text = page.lines[row - 9].text;
    SCOPED_TRACE("row " + std::to_string(row));
    if (text.substr(0, 12) == std::string(12, ' ')) {
      ASSERT_GT(entries, 0) << "continuation before the first entry";
      EXPECT_NE(text[12], ' ') << "exactly twelve leading blanks";
      continue;
    }
    // " NAME:  text": a blank, the name in capitals, a colon and two blanks.
    ASSERT_EQ(text[0], ' ');
    const auto colon = text.find(':');
    ASSERT_NE(colon, std::string_view::npos);
    // The blank asserted at position 0 keeps the colon at 1 or later, so colon - 1 cannot wrap.
    // With the colon at 5, the name is the four characters at 1 to 4.
    const std::string_view name = text.substr(1, colon - 1);
    EXPECT_FALSE(name.empty());
    // An empty name would pass all_of, hence the separate check before it. The cast is needed
    // because isupper is undefined for negative char values.
    EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                            [](char ch) { return std::isupper(static_cast<unsigned char>(ch)) || ch == ' '; }))
        << name;
    EXPECT_EQ(text.substr(colon, 3), ":  ");
    EXPECT_NE(text[colon + 3], ' ');
    ++entries;
  }
  // Four entries over eight rows leave four continuation rows.
  EXPECT_EQ(entries, 4);
}

// Page 10 and page 13 tell one order, the game's: against the computer's
// offense the defense is asked first, and then the computer's play is shown.
TEST(Pages, Page10AndPage13TellTheOrderInWhichTheGameAsks) {
  // Joins the lines with a blank so that a phrase broken across two lines can still be found.
  const auto joined = [](int number) {
    std::string text;
    for (const auto& line : kPages[number - 1].lines) text += std::string(line.text) + " ";
    return text;
  };
  const std::string page10 = joined(10), page13 = joined(13);
  const size_t asks = page10.find("first asks for your defense");
  const size_t shows = page10.find("shows the play that the computer has chosen");
  // Both phrases must be found before their positions are compared, since npos is the largest
  // size_t and would distort the order.
  ASSERT_NE(asks, std::string::npos) << page10;
  ASSERT_NE(shows, std::string::npos) << page10;
  EXPECT_LT(asks, shows);
  EXPECT_EQ(page10.find("before you choose a defense"), std::string::npos) << "the old order";
  EXPECT_LT(page13.find("you first pick one of five defenses"), page13.find("then picks its own play"));
}

TEST(TitleScreen, EntriesAsTheDiskShowsThem) {
  const auto& t = instructions::kTitleScreen;
  struct Fixed { int row, column; const char* text; };
  const Fixed fixed[] = {{10, 32, "Gridmash"}, {11, 32, "Ver. 1.2"},
                         {13, 27, "Brightfold Software"}, {24, 24, "Press any key to Continue."}};
  for (const auto& f : fixed) {
    // Looked up by row, so this test does not depend on the order of the entries; the loop below
    // checks that order.
    const auto it = std::find_if(t.begin(), t.end(), [&](const auto& e) { return e.row == f.row; });
    ASSERT_NE(it, t.end()) << "row " << f.row;
    EXPECT_EQ(it->column, f.column);
    EXPECT_EQ(it->text, f.text);
  }
  // The entries of rows 10 to 15 follow one another, one a row; the prompt stands alone.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(t[i].row, 10 + static_cast<int>(i));
    EXPECT_TRUE(t[i].line_end);
  }
  EXPECT_FALSE(t[6].line_end);
}

TEST(TitleScreen, OurOwnTextsFitTheScreenAndTheFrame) {
  const auto& t = instructions::kTitleScreen;
  EXPECT_EQ(t[2].text, instructions::kCopyrightLine);
  // The title screen puts this line in column 32, one column left of where the page frame has it.
  EXPECT_EQ(t[2].column, 32);
  // The frame writes the copyright line from column 33 and must not reach column 80.
  EXPECT_LE(33 + static_cast<int>(instructions::kCopyrightLine.size()) - 1, 79);
  // Indices 3 to 5 are rows 13 to 15. The title screen has no frame, so these texts may use column
  // 80: from column 27 that allows 54 characters.
  for (size_t i : {3, 4, 5}) {
    EXPECT_EQ(t[i].column, 27);
    EXPECT_FALSE(t[i].text.empty());
    EXPECT_LE(27 + static_cast<int>(t[i].text.size()) - 1, 80);
  }
}

}  // namespace
