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

// The version this disk writes and the highest it reads.
inline constexpr int kFormatVersion = 1;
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
  int version = kFormatVersion;
  std::string program;                 // "golf", "sports-disk" ...
  std::vector<std::string> arguments;  // as given, without the program's name
  TimeOfDay time_of_day;               // the wall clock's, at start_us
  int64_t start_us = 0;                // the host's clock when the round began
  std::optional<ScreenSize> screen;    // where it matters to the screen
  std::string host;                    // "terminal", "desktop", "web": for the reader only
  // The settings file's text as the round read it at its start (nullopt:
  // there was none), so that a replay plays with the same settings.
  std::optional<std::string> settings;
  bool operator==(const Header&) const = default;
};

struct Entry {
  InputEvent event;
  // 0: the one player; 1 or 2: that seat of a two-player network game.
  int seat = 0;
  bool operator==(const Entry&) const = default;
};

struct Journal {
  Header header;
  std::vector<Entry> entries;  // at most one end, and that one last
  bool ended() const { return !entries.empty() && entries.back().event.kind == InputEvent::Kind::end; }
  bool operator==(const Journal&) const = default;
};

// The header's lines, down to the line that opens the events.
std::string format_header(const Header& header);
// One event's line; its time is written as the step from previous_us (the
// event before, or the header's start_us), which is never negative.
std::string format_entry(const Entry& entry, int64_t previous_us);
std::string format_journal(const Journal& journal);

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
