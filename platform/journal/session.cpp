#include "platform/journal/session.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/journal/recorder.h"
#include "platform/journal/screen_log.h"
#include "platform/printable.h"

namespace platform::journal {

namespace {

// A host in front of another whose settings are its own.
class SettingsInFront : public HostFilter {
 public:
  SettingsInFront(Host& inner, std::optional<std::string> text) : HostFilter(inner), settings_(std::move(text)) {}
  SettingsStore& settings() override { return settings_; }

 private:
  RecordedSettings settings_;
};

// The pieces, owned in the order they stand: the opened host at the back.
struct Chain {
  std::unique_ptr<Host> opened;
  std::unique_ptr<JournalRecorder> recorder;
  // Where a --record that stops is said: "WHO: --record FILE: ..."; empty
  // for the store, which only keeps what it can.
  std::string said_as;
  std::vector<std::unique_ptr<Host>> filters;  // each in front of the one before
  Host& front() { return filters.empty() ? *opened : *filters.back(); }
};

// The session's host: everything goes to the front of the chain, which it
// owns.
class SessionHost : private Chain, public HostFilter {
 public:
  explicit SessionHost(Chain chain) : Chain(std::move(chain)), HostFilter(Chain::front()) {}
  ~SessionHost() override {
    // The filters go first, front to back, then the opened host.
    while (!filters.empty()) filters.pop_back();
    opened.reset();
    // A --record whose journal stopped says so once, on the player's own
    // screen again: the round went on without it, and its status is the
    // round's.
    if (recorder && !recorder->error().empty() && !said_as.empty())
      std::fprintf(stderr, "%s: --record %s: %s\n", said_as.c_str(), printable_name(recorder->path()).c_str(),
                   recorder->error().c_str());
  }
};

}  // namespace

namespace {

// The last of the settings text's lines "KEY=yes_word" and "KEY=no_word"
// (otherwise when there is none).
bool last_choice(const std::optional<std::string>& settings_text, std::string_view yes_line, std::string_view no_line,
                 bool otherwise) {
  if (!settings_text) return otherwise;
  bool choice = otherwise;
  const std::string& text = *settings_text;
  for (size_t from = 0; from < text.size();) {
    const size_t end = std::min(text.find('\n', from), text.size());
    const std::string_view line(text.data() + from, end - from);
    if (line == no_line) choice = false;
    if (line == yes_line) choice = true;
    from = end + 1;
  }
  return choice;
}

}  // namespace

bool journals_kept(const std::optional<std::string>& settings_text) {
  return last_choice(settings_text, "journals=keep", "journals=off", true);
}

bool sound_on_in(const std::optional<std::string>& settings_text) {
  return last_choice(settings_text, "sound=on", "sound=off", true);
}

std::unique_ptr<Host> journal_host(std::unique_ptr<Host> inner, const SessionJournal& journal, std::string& error) {
  Chain chain;
  chain.opened = std::move(inner);
  if (journal.replay) {
    chain.filters.push_back(std::make_unique<ReplayHost>(chain.front(), *journal.replay, journal.pace));
    chain.filters.push_back(std::make_unique<SettingsInFront>(chain.front(), journal.replay->header.settings));
  } else {
    const std::optional<std::string> settings = chain.opened->settings().load();
    if (!journal.record_path.empty()) {
      chain.recorder = JournalRecorder::open(journal.record_path, OwnOpen::replace, error);
      if (!chain.recorder) return nullptr;
      chain.said_as = journal.who.empty() ? journal.program : journal.who;
    } else if (!journal.store_folder.empty() && journals_kept(settings)) {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      std::string why_not;
      // A store that cannot be written only means the round is not kept.
      chain.recorder = open_in_store(journal.store_folder, journal.program, local, why_not);
    }
    if (chain.recorder) {
      Header header;
      header.program = journal.program;
      header.arguments = journal.arguments;
      header.screen = journal.screen;
      header.host = journal.host_kind;
      header.settings = settings;
      header.link = journal.link;
      chain.filters.push_back(std::make_unique<RecordingHost>(chain.front(), *chain.recorder, std::move(header)));
    }
  }
  if (!journal.screen_log.empty()) {
    std::string why_not;
    auto log = std::make_unique<ScreenLog>(chain.front(), journal.screen_log, why_not);
    if (!why_not.empty()) {
      error = why_not;
      return nullptr;
    }
    chain.filters.push_back(std::move(log));
  }
  return std::make_unique<SessionHost>(std::move(chain));
}

std::optional<Journal> read_replay_text(const std::string& text, const std::string& source,
                                        std::string_view expected_program, std::string& error,
                                        std::vector<std::string>& warnings) {
  ReadOutcome outcome = read_journal(text, expected_program);
  if (!outcome.journal) {
    error = source + ": " + outcome.error;
    return std::nullopt;
  }
  warnings = std::move(outcome.warnings);
  return std::move(outcome.journal);
}

std::optional<Journal> read_replay_file(const std::string& path, std::string_view expected_program,
                                        std::string& error, std::vector<std::string>& warnings) {
  const std::optional<std::string> text = read_small_file(path, kLongestJournal, error);
  if (!text) return std::nullopt;
  return read_replay_text(*text, path, expected_program, error, warnings);
}

}  // namespace platform::journal
