// The journal's text: written and read back unchanged, and every way a
// text can be wrong refused with the line and the reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/journal/journal.h"

using namespace platform;
using namespace platform::journal;

namespace {

// Checks the text form of a journal in both directions. Journals built in memory go through
// format_journal and read_journal and must compare equal to what went in, and the text between is
// searched for the exact lines that matter. Texts written by hand go to read_journal alone, which
// either refuses them with one exact message or accepts them, with warnings where the end is
// missing. The sample built here serves several tests; its times count from a start that is not a
// whole millisecond, and it holds two events at one moment.
Journal every_kind_of_event() {
  Journal j;
  j.header.program = "sports-disk";
  j.header.arguments = {"golf", "--scale", "integer", "", "a b%c\n\t"};
  j.header.time_of_day = {23, 59, 58, 7};
  j.header.start_us = 123456789;
  j.header.screen = ScreenSize{80, 25};
  j.header.host = "terminal";
  j.header.settings = "sound=off\nshow=always\n";
  const int64_t t = j.header.start_us;
  j.entries = {
      {InputEvent::of_key({'n', 0x31}, t + 1000), 0},
      {InputEvent::of_key({0, 0x44}, t + 1000), 0},  // F10, at the same time
      {InputEvent::of_key(kCtrlBreak, t + 2'500'000), 0},
      {InputEvent::of_pointer({PointerEvent::Kind::press, PointerEvent::Place::cell, 80, 25, 2}, t + 2'600'000), 0},
      {InputEvent::of_pointer({PointerEvent::Kind::move, PointerEvent::Place::pixel, 319, 0, 1}, t + 2'600'001), 0},
      {InputEvent::of_key({'1', 0x02}, t + 3'000'000), 1},
      {InputEvent::of_key({'\r', 0x1c}, t + 3'000'007), 2},
      {InputEvent::of_end(t + 9'000'000), 0},
  };
  return j;
}

TEST(JournalFormat, EveryKindOfEventComesBackAsItWasWritten) {
  const Journal j = every_kind_of_event();
  const std::string text = format_journal(j);
  EXPECT_TRUE(text.starts_with("sports-disk journal 1\n")) << text;
  // Naming the program makes the reader compare it with the journal's own; tests that leave the
  // name out have journals of different programs accepted.
  const ReadOutcome back = read_journal(text, "sports-disk");
  ASSERT_TRUE(back.journal) << back.error;
  EXPECT_EQ(*back.journal, j);
  EXPECT_TRUE(back.warnings.empty());
  // Times are steps from the event before, in milliseconds, so a long game
  // stays short; microseconds only where there are any.
  EXPECT_NE(text.find("\nevents\n1 k 6e31\n0 k 0044\n2499 k 0000\n100 p pc 80 25 2\n0.001 p mx 319 0 1\n"),
            std::string::npos)
      << text;
  // The percent sign starts an escape, so it has to be escaped itself, as %25, or "%c" would be
  // read back as a broken one. The spaces stay as they are, because the argument runs to the end
  // of its line.
  EXPECT_NE(text.find("\narg a b%25c%0A%09\n"), std::string::npos) << text;
  // The settings are a text of several lines kept on one, so their line ends are escaped too; a
  // bare one would start a new header line.
  EXPECT_NE(text.find("\nsettings sound=off%0Ashow=always%0A\n"), std::string::npos) << text;
}

// A journal of one side of a game over a link: its keys and what the link
// brought, of every kind, in the order the game took them.
TEST(JournalFormat, AGameOverALinkComesBackWithItsLinkEvents) {
  Journal j;
  // The other sample leaves the version alone and its text starts with "journal 1"; this one sets
  // it and starts with "journal 2", the version whose header has the link line.
  j.header.version = kFormatVersion;
  j.header.program = "football";
  j.header.arguments = {"--join", "h:47811"};
  j.header.link = "join";
  const auto link = [](LinkEvent::Kind kind, std::string text, int64_t at) { return link_entry({kind, std::move(text), 0}, at); };
  // The bytes given back include a zero, so that string is built with its length, 3; a plain
  // literal would stop after the first byte. Several events share a time, so their order in the
  // list is all that tells which came first.
  j.entries = {
      link(LinkEvent::Kind::connected, "", 5000),
      link(LinkEvent::Kind::catching_up, "", 5000),
      link(LinkEvent::Kind::given_back, std::string("\x01\x00\xff", 3), 5000),
      {InputEvent::of_key({'x', 0x2d}, 6000), 0},
      link(LinkEvent::Kind::message, "\x02", 7000),
      link(LinkEvent::Kind::caught_up, "", 7000),
      link(LinkEvent::Kind::waiting, "", 8000),
      link(LinkEvent::Kind::connected, "", 9000),
      link(LinkEvent::Kind::ended, "reset 100%\n", 9500),
      {InputEvent::of_end(10'000), 0},
  };
  const std::string text = format_journal(j);
  EXPECT_TRUE(text.starts_with("sports-disk journal 2\n")) << text;
  // The start is 0, so the first event at 5000 microseconds is written as 5, and the next two at
  // the same time as 0. From 9000 to 9500 is half a millisecond, written 0.500 with all three
  // digits. Messages are in hex, 01 00 ff becoming 0100ff, while the reason for the end is text
  // with percent escapes.
  EXPECT_NE(text.find("\nlink join\nevents\n5 l c\n0 l u\n0 l g 0100ff\n1 k 782d\n1 l m 02\n0 l d\n1 l w\n1 l c\n"
                      "0.500 l e reset 100%25%0A\n0.500 end\n"),
            std::string::npos)
      << text;
  const ReadOutcome back = read_journal(text, "football");
  ASSERT_TRUE(back.journal) << back.error;
  // The journal built above knows nothing of lines in a text, while the one read back does, as the
  // next check shows. They still compare equal, so the line number takes no part in the
  // comparison.
  EXPECT_EQ(*back.journal, j);
  EXPECT_EQ(back.journal->entries[4].link->line, 13u) << "where its errors point";
}

TEST(JournalFormat, AnEmptySettingsFileIsKeptApartFromNone) {
  // The absent text and the empty one must not fall together when written, since a run without a
  // settings file is a different start from one with an empty file.
  for (const std::optional<std::string>& settings : {std::optional<std::string>(), std::optional<std::string>("")}) {
    Journal j = every_kind_of_event();
    j.header.settings = settings;
    const ReadOutcome back = read_journal(format_journal(j));
    ASSERT_TRUE(back.journal) << back.error;
    EXPECT_EQ(back.journal->header.settings, settings);
  }
}

TEST(JournalFormat, TheTimeOfDayGoesOnOverMidnight) {
  // 150,000 microseconds are 15 hundredths. 90 and 15 make 105, so 5 stay and one second is
  // carried, which runs on through the minutes and hours and past 23 to 0.
  EXPECT_EQ(time_of_day_after({23, 59, 59, 90}, 150'000), (TimeOfDay{0, 0, 0, 5}));
  // 61.25 seconds after 10:00:48.00: 48 and 61 make 109 seconds, which is one minute and 49
  // seconds, and the quarter is 25 hundredths.
  EXPECT_EQ(time_of_day_after({10, 0, 48, 0}, 61'250'000), (TimeOfDay{10, 1, 49, 25}));
}

TEST(JournalFormat, ALineEndingInCarriageReturnsIsReadAsWell) {
  std::string text = format_journal(every_kind_of_event());
  std::string crlf;
  // Each line end gets a carriage return before it, the header's and the "events" line's included,
  // so a reader that trimmed only the event lines would fail here.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const ReadOutcome back = read_journal(crlf);
  ASSERT_TRUE(back.journal) << back.error;
  EXPECT_EQ(*back.journal, every_kind_of_event());
}

constexpr const char* kHead = "sports-disk journal 1\nprogram golf\nclock 10:00:48.00\nstart 0\nevents\n";
constexpr const char* kLinked = "sports-disk journal 2\nprogram golf\nclock 10:00:48.00\nstart 0\nlink host\nevents\n";

struct Refusal {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores only.
  const char* name;
  std::string text;
  const char* error;  // what the message says
};

class JournalRefusal : public testing::TestWithParam<Refusal> {};

// A refusal gives no journal at all, even when the lines before the bad one were good. The whole
// message is compared, so a change of wording in the reader has to be made in the table too.
TEST_P(JournalRefusal, SaysTheLineAndWhy) {
  // The name is "golf" for each row, which is what makes the row with a football journal fail.
  const ReadOutcome outcome = read_journal(GetParam().text, "golf");
  EXPECT_FALSE(outcome.journal);
  EXPECT_EQ(outcome.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JournalRefusal,
    testing::Values(
        Refusal{"empty", "", "an empty file, not a journal"},
        Refusal{"not_a_journal", "golf 1\n", "line 1: not a journal of the disk (it starts \"golf 1\")"},
        Refusal{"later_version", "sports-disk journal 3\nprogram golf\n",
                "written by a later disk: version 3 (this disk reads version 2)"},
        Refusal{"version_not_a_number", "sports-disk journal one\n", "line 1: an unknown version \"one\""},
        Refusal{"truncated_header", "sports-disk journal 1\nprogram golf\nclock 10:00:48.00\n",
                "truncated header: the journal ends at line 3 before its events"},
        Refusal{"header_cut_mid_line", "sports-disk journal 1\nprogram golf\nclo",
                "truncated header: line 3 was cut off before the events"},
        Refusal{"first_line_cut", "sports-disk journal 1", "truncated header: the journal ends in its first line"},
        Refusal{"another_program", "sports-disk journal 1\nprogram football\nclock 10:00:48.00\nevents\n",
                "line 2: a journal of football, not of golf"},
        Refusal{"no_program", "sports-disk journal 1\nclock 10:00:48.00\nevents\n",
                "line 3: the events begin before the program is named"},
        Refusal{"no_clock", "sports-disk journal 1\nprogram golf\nevents\n",
                "line 3: the events begin before the clock line"},
        Refusal{"bad_clock", "sports-disk journal 1\nprogram golf\nclock 24:00:00.00\nevents\n",
                "line 3: a malformed header line \"clock 24:00:00.00\""},
        Refusal{"unknown_header_line", "sports-disk journal 1\nprogram golf\ncolour red\n",
                "line 3: a malformed header line \"colour red\""},
        Refusal{"bad_escape", "sports-disk journal 1\nprogram golf\narg 50%\n",
                "line 3: a malformed argument \"arg 50%\""},
        Refusal{"malformed_event", std::string(kHead) + "100 k 6e31\n200 k 6e3g\n",
                "line 7: a malformed event \"200 k 6e3g\""},
        Refusal{"event_with_extra_word", std::string(kHead) + "100 k 6e31 x\n",
                "line 6: a malformed event \"100 k 6e31 x\""},
        Refusal{"seat_on_the_end", std::string(kHead) + "100 s1 end\n", "line 6: a malformed event \"100 s1 end\""},
        Refusal{"key_after_the_end",
                std::string(kHead) + "1 k 6e31\n2 k 0d1c\n3 k 2039\n4 k 2039\n5 k 2039\n6 k 2039\n7 k 2039\n8 end\n9 k "
                                     "6e31\n",
                "line 14: a key after the end of the round"},
        Refusal{"pointer_after_the_end", std::string(kHead) + "8 end\n9 p pc 1 1 1\n",
                "line 7: a pointer event after the end of the round"},
        Refusal{"time_backwards", std::string(kHead) + "500 k 6e31\n-20 k 6e31\n",
                "line 7: the time goes backwards (\"-20\")"},
        Refusal{"fraction_not_three_digits", std::string(kHead) + "100.5 k 6e31\n",
                "line 6: a malformed event \"100.5 k 6e31\""},
        Refusal{"step_too_long", std::string(kHead) + "99999999999999999 k 6e31\n",
                "line 6: a malformed event \"99999999999999999 k 6e31\""},
        Refusal{"link_message_not_hex", std::string(kLinked) + "100 l m 0g\n",
                "line 7: a message of the link that is not in hex \"100 l m 0g\""},
        Refusal{"link_message_odd_digits", std::string(kLinked) + "100 l g 012\n",
                "line 7: a message of the link that is not in hex \"100 l g 012\""},
        Refusal{"link_message_empty", std::string(kLinked) + "100 l m\n",
                "line 7: a message of the link that is not in hex \"100 l m\""},
        Refusal{"link_event_unknown", std::string(kLinked) + "100 l x\n", "line 7: a malformed link event \"100 l x\""},
        Refusal{"link_catching_up_with_more", std::string(kLinked) + "100 l u 1\n",
                "line 7: a malformed link event \"100 l u 1\""},
        Refusal{"link_reason_bad_escape", std::string(kLinked) + "100 l e 5%\n",
                "line 7: a malformed link event \"100 l e 5%\""},
        Refusal{"link_event_without_link", std::string(kHead) + "100 l c\n",
                "line 6: a link event in a journal of no game over a link"},
        Refusal{"link_event_after_the_end", std::string(kLinked) + "8 end\n9 l c\n",
                "line 8: a link event after the end of the round"},
        Refusal{"link_of_another_side", "sports-disk journal 2\nprogram golf\nclock 10:00:48.00\nlink both\n",
                "line 4: a malformed header line \"link both\""},
        Refusal{"control_bytes_quoted", "sports-disk journal 1\nprogram golf\n\x1b[2J\n",
                "line 3: a malformed header line \"\\e[2J\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalFormat, ALastLineCutOffIsLeftOutWithAWarning) {
  const std::string whole = std::string(kHead) + "100 k 6e31\n200 k 0d1c\n";
  // The third cut reads like a complete event but has no line end, so nothing shows that more was
  // not to follow; it is left out like the other two.
  for (const std::string& cut : {std::string("30"), std::string("300 k 6e"), std::string("300 k 6e31")}) {
    const ReadOutcome outcome = read_journal(whole + cut);
    ASSERT_TRUE(outcome.journal) << outcome.error;
    ASSERT_EQ(outcome.journal->entries.size(), 2u) << cut;
    // 100 and 200 milliseconds from a start of 0. The 300 at the start of the cut line is a step
    // and would have led to 600,000, so it has not been added.
    EXPECT_EQ(outcome.journal->entries[1].event.time_us, 300'000);
    // Two separate warnings: one for the line cut off, one because the round has no end event.
    ASSERT_EQ(outcome.warnings.size(), 2u);
    // Five lines of head and two whole events come before it, which makes the cut line the eighth.
    EXPECT_EQ(outcome.warnings[0],
              "line 8 was cut off (the recording stopped while writing it): replaying the whole lines before it");
    EXPECT_NE(outcome.warnings[1].find("before the end of the round"), std::string::npos);
  }
  // A round that ended says nothing.
  const ReadOutcome ended = read_journal(whole + "5 end\n");
  ASSERT_TRUE(ended.journal);
  EXPECT_TRUE(ended.journal->ended());
  EXPECT_TRUE(ended.warnings.empty());
}

TEST(JournalFormat, CommentsAndBlankLinesArePassedOver) {
  // Comments and blank lines stand both in the header and among the events, one of each before
  // "events" and after it. The start line is left out as well.
  const ReadOutcome outcome =
      read_journal("sports-disk journal 1\n# recorded by hand\nprogram golf\nclock 10:00:48.00\n\nevents\n# the "
                   "name\n100 k 6e31\n\n");
  ASSERT_TRUE(outcome.journal) << outcome.error;
  EXPECT_EQ(outcome.journal->entries.size(), 1u);
  // Without a start line the time counts from 0, so the header may omit it, unlike the program and
  // the clock.
  EXPECT_EQ(outcome.journal->header.start_us, 0);
}

}  // namespace
