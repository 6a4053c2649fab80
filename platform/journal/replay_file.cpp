// The journal a --replay names, where links are not read: the web page
// unpacks a link itself and hands the program the journal as a file.
#include "platform/journal/session.h"
#include "platform/plain_file.h"

namespace platform::journal {

std::optional<Journal> read_replay(const std::string& file, std::string_view expected_program, std::string& error,
                                   std::vector<std::string>& warnings) {
  const std::optional<std::string> text = read_small_file(file, kLongestJournal, error);
  if (!text) return std::nullopt;
  ReadOutcome outcome = read_journal(*text, expected_program);
  if (!outcome.journal) {
    error = file + ": " + outcome.error;
    return std::nullopt;
  }
  warnings = std::move(outcome.warnings);
  return std::move(outcome.journal);
}

}  // namespace platform::journal
