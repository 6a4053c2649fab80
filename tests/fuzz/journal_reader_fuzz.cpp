// Any text given as a journal (or as a journal's link) never crashes the
// reader; a journal it accepts is written back to a text that reads as the
// same journal, so nothing read is lost or changed on the way to a replay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/journal/journal.h"
#include "platform/journal/journal_link.h"

using namespace platform::journal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ReadOutcome outcome = read_journal(text);
  if (outcome.journal) {
    if (!outcome.error.empty()) std::abort();
    const ReadOutcome again = read_journal(format_journal(*outcome.journal));
    if (!again.journal || !(*again.journal == *outcome.journal)) std::abort();
  } else if (outcome.error.empty()) {
    std::abort();
  }
  if (looks_like_link(text)) {
    std::string error;
    const auto unpacked = journal_of_link(text, error);
    if (unpacked ? unpacked->size() > kLongestJournal : error.empty()) std::abort();
  }
  return 0;
}
