// The command line of a session with its journal, read the same way by
// every program (the text programs, the launcher, the whole disk): the
// program's own options and the journal's (--record, --replay,
// --replay-speed, --fast). For a replay the line the program runs with is
// the journal's own arguments and this line's choice of display.
#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "platform/journal/session.h"

namespace console {

// Reads the line of `program` (its table without the journal's options:
// they are added here) into options, and what the session's journal is to
// be into journal. Returns the status to end with when the program is to
// end now: as cli::read_command_line, and 2 with one line on standard error
// when the journal to replay cannot be read (a truncated, a later-version
// journal, one of another program) or its arguments are not the program's.
// replay_of: the program whose journals are replayed (empty: any; the
// caller then looks at journal.replay->header.program). A game over a link
// (--host, --join) is recorded and kept as any round, its journal naming
// the side.
std::optional<int> read_session_line(const cli::Program& program, int argc, const char* const* argv,
                                     cli::Parsed& options, platform::journal::SessionJournal& journal,
                                     const std::string& help_epilogue = "");
std::optional<int> read_session_line(const cli::Program& program, const std::string& replay_of, int argc,
                                     const char* const* argv, cli::Parsed& options,
                                     platform::journal::SessionJournal& journal,
                                     const std::string& help_epilogue = "");

}  // namespace console
