#include "console/backend/session_line.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cli/journal_options.h"
#include "platform/journal/recorder.h"

namespace console {

namespace {

// The program's own name in a journal: "golf" for "sports-disk golf".
std::string journal_name(const std::string& called) { return called.substr(called.rfind(' ') + 1); }

int journal_error(const cli::Program& program, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.c_str());
  return 2;
}

}  // namespace

std::optional<int> read_session_line(const cli::Program& program, int argc, const char* const* argv,
                                     cli::Parsed& options, platform::journal::SessionJournal& journal,
                                     const std::string& help_epilogue) {
  return read_session_line(program, journal_name(program.name), argc, argv, options, journal, help_epilogue);
}

std::optional<int> read_session_line(const cli::Program& program, const std::string& replay_of, int argc,
                                     const char* const* argv, cli::Parsed& options,
                                     platform::journal::SessionJournal& journal, const std::string& help_epilogue) {
  const cli::Program info = cli::with_journal_options(program);
  if (auto status = cli::read_command_line(info, argc, argv, options, help_epilogue)) return *status;
  std::string error;
  const std::optional<cli::JournalChoice> choice = cli::read_journal_choice(options, error);
  if (!choice) return cli::usage_error(info, error);
  journal.program = journal_name(program.name);
  journal.arguments = cli::kept_arguments(info, argc, argv);
  // A game over a link (the football game's --host and --join) keeps what
  // the other side's link brought too; its journal names the side.
  journal.link = options.has("--host") ? "host" : options.has("--join") ? "join" : "";
  journal.record_path = choice->record;
  journal.pace.speed = choice->speed;
  journal.store_folder = platform::journal::journals_folder();
  if (const char* log = std::getenv("SPORTS_SCREEN_LOG"); log != nullptr) journal.screen_log = log;
  if (!choice->replaying()) return std::nullopt;

  const std::string line_error = cli::replay_line_error(options);
  if (!line_error.empty()) return cli::usage_error(info, line_error);
  std::vector<std::string> warnings;
#ifdef __EMSCRIPTEN__
  // The page unpacks a link itself (web/journal_link.js) and hands the
  // program the journal as a file.
  journal.replay = platform::journal::read_replay_file(choice->replay, replay_of, error, warnings);
#else
  journal.replay = platform::journal::read_replay(choice->replay, replay_of, error, warnings);
#endif
  if (!journal.replay) return journal_error(info, error);
  journal.program = journal.replay->header.program;
  journal.arguments = journal.replay->header.arguments;
  // The caller runs the journal's program, which reads it again.
  if (journal.program != journal_name(program.name)) return std::nullopt;
  for (const std::string& warning : warnings) std::fprintf(stderr, "%s: %s\n", info.name.c_str(), warning.c_str());
  // The line the round was played with, and this line's display.
  std::vector<std::string> line{argv[0]};
  for (const std::string& argument : journal.arguments) line.push_back(argument);
  for (std::string& argument : cli::display_arguments(info, argc, argv)) line.push_back(std::move(argument));
  std::vector<const char*> replay_argv;
  for (const std::string& argument : line) replay_argv.push_back(argument.c_str());
  cli::Parsed replayed;
  std::string said;
  const auto status = cli::read_command_line(
      program, static_cast<int>(replay_argv.size()), replay_argv.data(), replayed,
      [&](std::string_view text) { said += text; return true; },
      [&](std::string_view text) { said += text; return true; });
  if (status) {
    // The journal's arguments are not this program's: a journal mended by hand, or of another version.
    std::string first_line = said.substr(0, said.find('\n'));
    if (first_line.starts_with(program.name + ": ")) first_line.erase(0, program.name.size() + 2);
    return journal_error(info, choice->replay + ": the journal's arguments are refused: " + first_line);
  }
  options = std::move(replayed);
  return std::nullopt;
}

}  // namespace console
