// Recorded golf sessions: the time of day at the start, key presses at their
// virtual times, and the screens the game must show at chosen points. A
// session is read from a plain text file, played through run_golf on the
// virtual clock, and written back out with the screens of a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/testing/test_platform.h"

namespace golf_replay {

// What a checkpoint must show: the 25 rows of characters, and the attribute
// bytes and cursor when the session keeps them.
struct ExpectedScreen {
  std::vector<std::string> rows;  // 25 rows of 80 code page 437 codes; empty: not yet recorded
  bool with_attrs = false;        // the attribute block is part of the check
  std::vector<std::string> attrs;  // 25 rows of 160 hex digits
  std::optional<std::string> cursor;  // "row col shown|hidden"
};

struct Item {
  enum class Kind { comment, time_of_day, press, text, ext, brk, screen, ending };
  Kind kind = Kind::comment;
  int line = 0;          // where it stands in the file
  std::string text;      // comment text; the typed text; the key's name
  int64_t at_ms = 0;     // presses
  console::KeyPress key{};        // press and ext
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;  // time_of_day
  ExpectedScreen screen;  // screen
  std::string ending;     // "script" or "program <status>"
};

struct Session {
  std::string name;
  std::vector<Item> items;
};

// Throws std::runtime_error naming the line for anything it cannot read.
// With recorded_screens, every screen block must hold its 25 rows.
Session parse_session(const std::string& text, const std::string& name, bool recorded_screens);
Session load_session(const std::string& path, bool recorded_screens);

// The screen of a run at one checkpoint, and how the run ended.
struct Run {
  std::vector<console::ScreenModel> shots;  // one per screen item, in order
  std::string ending;              // "script" or "program <status>"
  std::vector<console::Tone> tones;
  std::vector<int64_t> stops;
  size_t keys_left = 0;            // presses never delivered
};

Run play_session(const Session& session);

ExpectedScreen screen_of(const console::ScreenModel& model, bool with_attrs);
std::string utf8_row(const std::string& cp437_row);

// The session as a file, its screens and ending taken from the run.
std::string format_session(const Session& session, const Run& run);

// Empty when the run shows every recorded screen and ends as recorded;
// otherwise a report of the first difference, the screens side by side.
std::string first_difference(const Session& session, const Run& run);

}  // namespace golf_replay
