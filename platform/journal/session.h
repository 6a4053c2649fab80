// The journal of a session, put in front of the host opened for it: the
// round recorded to the file asked for, or kept in the store of last
// rounds, or a journal replayed. One place for every program, so that a
// program never knows whether it is recorded or replayed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/journal/journal.h"
#include "platform/journal/journal_hosts.h"

namespace platform::journal {

// The settings of a replay: the text the round started with, kept in
// memory. What the replayed program saves (the Sound row, F12) stays here
// and never reaches the player's own file.
class RecordedSettings : public SettingsStore {
 public:
  explicit RecordedSettings(std::optional<std::string> text) : text_(std::move(text)) {}
  std::optional<std::string> load() override { return text_; }
  bool save(const std::string& text, std::string&) override {
    text_ = text;
    return true;
  }

 private:
  std::optional<std::string> text_;
};

// Whether the settings text lets the store keep the last rounds: yes unless
// its last journals= line is journals=off.
bool journals_kept(const std::optional<std::string>& settings_text);

// Whether the settings text leaves the sound on: yes unless its last
// sound= line is sound=off (no file: on).
bool sound_on_in(const std::optional<std::string>& settings_text);

// What the session's journal is to be.
struct SessionJournal {
  // The round's program and its arguments as the journal keeps them
  // (without the journal's options and those choosing the display).
  std::string program;
  std::vector<std::string> arguments;
  std::string record_path;       // --record FILE; empty: the store
  std::optional<Journal> replay;  // --replay: the journal read
  ReplayPace pace;
  std::string store_folder;      // the store of last rounds; empty: none
  std::string host_kind;         // "terminal", "desktop", "web"
  std::string who;               // the name the program's messages start with
  std::optional<ScreenSize> screen;
  // The side of a game over a link ("host", "join"); empty: none.
  std::string link;
  // A file every distinct screen shown is appended to (a test's hook);
  // empty: none.
  std::string screen_log;
};

// The journal a --replay names (a file or a link's text), read for
// `expected_program` (empty: any). nullopt with a one-line error; the
// reader's warnings (a last line cut off) in warnings.
std::optional<Journal> read_replay(const std::string& file_or_link, std::string_view expected_program,
                                   std::string& error, std::vector<std::string>& warnings);
// The same for a file alone (the browser's page unpacks links itself).
std::optional<Journal> read_replay_file(const std::string& path, std::string_view expected_program,
                                        std::string& error, std::vector<std::string>& warnings);
// A journal's text read for `expected_program`; `source` names it in the error.
std::optional<Journal> read_replay_text(const std::string& text, const std::string& source,
                                        std::string_view expected_program, std::string& error,
                                        std::vector<std::string>& warnings);

// The host the session's programs are lent: `inner` behind the journal's
// hosts (and the screen log when one is asked). nullptr with a one-line
// error when the file to record to cannot be written (a link of another
// user, a folder that cannot be made); the store failing only means the
// round is not kept. A --record whose writes fail during the round (a full
// disk) lets the round go on, and says once on standard error, as the host
// is closed and the terminal is the player's again, that the journal
// stopped, at which line and why; a kept round that stops says nothing (its
// whole lines still replay).
std::unique_ptr<Host> journal_host(std::unique_ptr<Host> inner, const SessionJournal& journal, std::string& error);

}  // namespace platform::journal
