// The options every program of the disk takes to record a round or play one
// back (--record, --replay, --replay-speed, --fast), read in one place, and
// the arguments a journal keeps of the line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace cli {

// The four options, for a program's table.
std::vector<Option> journal_options();
// The program with them added to its options.
Program with_journal_options(Program program);

// What the line asks of the journal.
struct JournalChoice {
  std::string record;  // --record FILE; empty: none asked
  std::string replay;  // --replay FILE|LINK; empty: no replay
  double speed = 1;    // --replay-speed N; 0: --fast
  bool replaying() const { return !replay.empty(); }
};

// The choice on a parsed line; nullopt with the reason (for usage_error)
// when the options do not go together.
std::optional<JournalChoice> read_journal_choice(const Parsed& parsed, std::string& error);

// The options that choose where a round is shown, not what happens in it: a
// journal does not keep them, and a replay takes them from its own line.
bool chooses_the_display(const std::string& option_name);

// The arguments of the line (argv[1] on) that a journal keeps: all but the
// journal's options and those that choose the display, each with its value.
// An option is known by the program's table; "--" ends the options.
std::vector<std::string> kept_arguments(const Program& program, int argc, const char* const* argv);
// Those of the line that choose the display (each with its value), which a
// replay adds to the journal's own arguments.
std::vector<std::string> display_arguments(const Program& program, int argc, const char* const* argv);

// The reason a replay's line is wrong: an option other than the journal's
// and the display's, which the journal's own arguments give. Empty: none.
std::string replay_line_error(const Parsed& parsed);

}  // namespace cli
