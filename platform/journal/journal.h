// The journal of a round: what entered a program from outside, so that the
// same program given the same events at the same times on its clock plays
// the same game again. A header (the program and its arguments, the time of
// day it started at, the screen's size where it was known, which kind of
// host it was played in) and then the events in the order they were
// delivered, each with its time on the host's clock, and the end of the
// round. docs/JOURNAL.md has the text form and its grammar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/input_event.h"

namespace platform::journal {

// The version this disk writes and the highest it reads. A journal of a
// game over a link is version 2 (its header's link line, its link events);
// every other round is written as version 1, which every disk reads.
inline constexpr int kFormatVersion = 2;
inline constexpr int kPlainVersion = 1;
// The first line is this and the version: "sports-disk journal 1".
inline constexpr std::string_view kFormatName = "sports-disk journal";
// Far above a long game (a football game of two players is about 30 KB);
// a file longer than this is not read as a journal.
inline constexpr size_t kLongestJournal = size_t{8} << 20;

struct ScreenSize {
  int columns = 0, rows = 0;
  bool operator==(const ScreenSize&) const = default;
};

struct Header {
  int version = kPlainVersion;
  std::string program;                 // "golf", "sports-disk" ...
  std::vector<std::string> arguments;  // as given, without the program's name
  TimeOfDay time_of_day;               // the wall clock's, at start_us
  int64_t start_us = 0;                // the host's clock when the round began
  std::optional<ScreenSize> screen;    // where it matters to the screen
  std::string host;                    // "terminal", "desktop", "web": for the reader only
  // The settings file's text as the round read it at its start (nullopt:
  // there was none), so that a replay plays with the same settings.
  std::optional<std::string> settings;
  // The side of a game over a link this journal is of ("host", "join");
  // empty: a round with no link.
  std::string link;
  bool operator==(const Header&) const = default;
};

// What came into a game over a link from the other side, as the game took
// it: a message (its bytes as the link carries them), one of this side's
// own messages given back while a process coming back catches up, whether
// more are to be given back, or the link's status.
struct LinkEvent {
  enum class Kind : uint8_t { message, given_back, catching_up, caught_up, connected, waiting, ended };
  Kind kind = Kind::message;
  std::string text;  // a message's bytes; a status's reason
  size_t line = 0;   // where a reader found it (for its errors); not compared
  bool operator==(const LinkEvent& other) const { return kind == other.kind && text == other.text; }
};

struct Entry {
  Entry() = default;
  Entry(InputEvent event, int seat = 0) : event(event), seat(seat) {}
  InputEvent event;
  // 0: the one player; 1 or 2: that seat of a two-player network game.
  int seat = 0;
  // An event of the link (then `event` only gives its time).
  std::optional<LinkEvent> link;
  bool operator==(const Entry&) const = default;
};

struct Journal {
  Header header;
  std::vector<Entry> entries;  // at most one end, and that one last
  bool ended() const {
    return !entries.empty() && !entries.back().link && entries.back().event.kind == InputEvent::Kind::end;
  }
  bool operator==(const Journal&) const = default;
};

// The header's lines, down to the line that opens the events.
std::string format_header(const Header& header);
// One event's line; its time is written as the step from previous_us (the
// event before, or the header's start_us), which is never negative.
std::string format_entry(const Entry& entry, int64_t previous_us);
std::string format_journal(const Journal& journal);
// A link event's entry at time_us.
Entry link_entry(LinkEvent event, int64_t time_us);

struct ReadOutcome {
  std::optional<Journal> journal;  // nullopt: error says why
  std::string error;               // "line 14: a key after the end of the round"
  // Said to the player, the journal still replayed: a last line cut off in
  // the middle (the recording stopped while writing it), a round without
  // its end.
  std::vector<std::string> warnings;
};

// Reads a journal's text; never throws. With expected_program, a journal of
// another program is refused.
ReadOutcome read_journal(std::string_view text, std::string_view expected_program = {});

// The time of day `elapsed_us` after `start` (over midnight it starts again at 0).
TimeOfDay time_of_day_after(const TimeOfDay& start, int64_t elapsed_us);

}  // namespace platform::journal
