/*
 * Reads the journal to be replayed from a link or a file: journal_text_of fetches the text and
 * read_journal parses it for the expected program.
 */
#include "platform/journal/journal_link.h"
#include "platform/journal/session.h"

namespace platform::journal {

std::optional<Journal> read_replay(const std::string& file_or_link, std::string_view expected_program,
                                   std::string& error, std::vector<std::string>& warnings) {
  const std::optional<std::string> text = journal_text_of(file_or_link, error);
  if (!text) return std::nullopt;
  ReadOutcome outcome = read_journal(*text, expected_program);
  if (!outcome.journal) {
    // A link is not repeated in the message, while a file is named.
    error = (looks_like_link(file_or_link) ? std::string("the link") : file_or_link) + ": " + outcome.error;
    return std::nullopt;
  }
  warnings = std::move(outcome.warnings);
  return std::move(outcome.journal);
}

}  // namespace platform::journal
