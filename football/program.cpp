#include "football/program.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "football/football.h"
#include "football/journal_peer.h"
#include "football/screen.h"
#include "platform/journal/journal_hosts.h"
#include "platform/printable.h"
#if SPORTS_FOOTBALL_LINK
#include "football/net_peer.h"
#include "platform/journal/recorder.h"
#include "platform/net/connection.h"
#include "platform/plain_file.h"
#endif

#include "console/poison.h"

using namespace console;

namespace football {
namespace {

[[noreturn]] void fail(const std::string& why) { throw ProgramEnd{1, "football: " + why}; }

// A browser tab has no sockets of its own, and the page stays small: a game
// over a link is neither played nor played back there.
#if SPORTS_FOOTBALL_LINK

// The wait for the other player: woken by the link (see the game's own wait).
constexpr int64_t kWaitSliceUs = 1'000'000;

// Where the other player is told to connect: on the screen, and on standard
// error when that is not the terminal the game has taken.
void start_wait_screen(TextConsole& console, const std::string& heading) {
  console.set_text_mode();
  console.set_cursor_visible(false);
  console.set_colours(7, 0, 0);
  console.clear_screen();
  console.locate(3, 3);
  console.write_text(platform::printable_name(heading).substr(0, 76));
  console.locate(23, 3);
  console.write_text("ESC ENDS THE WAIT");
}

// The journal's link taken from the host again when the game is over.
template <typename Host>
struct Attached {
  Host& host;
  ~Attached() { host.attach_link(nullptr); }
};

// How the game ended, said as the program's end.
void say_the_end(const NetworkedEnd& end, const LinkStatus& status,
                 const std::function<void(const std::string&)>& end_link) {
  switch (end.how) {
    case NetworkedEnd::How::finished:
    case NetworkedEnd::How::ended_here:
    case NetworkedEnd::How::ended_there: end_link("the game ended"); return;
    case NetworkedEnd::How::link_ended: fail("the link to the other player ended: " + status.reason);
    case NetworkedEnd::How::games_differ:
      end_link("the two games differ");
      fail("the two games differ: the game cannot go on");
    case NetworkedEnd::How::bad_peer:
      end_link("the other player's game could not take what this game sent");
      fail(status.state == LinkStatus::State::ended ? status.reason : "the other player's game sent what this game cannot take");
  }
}

// A journal of one side of a game over a link played back: the other
// side's messages and the link's status from the journal, and no link.
void replay_over_link(TextConsole& console, const cli::Parsed& parsed, FootballOptions options,
                      platform::journal::ReplayHost& replay) {
  const bool hosting = parsed.has("--host");
  if (const std::string error = link_events_error(replay.link_events()); !error.empty()) {
    throw ProgramEnd{2, "football: the journal's " + error};
  }
  ReplayPeer peer;
  replay.attach_link(&peer);
  const Attached<platform::journal::ReplayHost> attached{replay};
  start_wait_screen(console, hosting ? "GRIDMASH ON TWO SCREENS: WAITING FOR THE OTHER PLAYER"
                                     : "GRIDMASH ON TWO SCREENS: JOINING THE GAME AT " + parsed.values.at("--join"));
  if (!wait_for_link(console, peer, kWaitSliceUs)) return;
  const NetworkedEnd end = run_networked_game(console, peer, hosting ? Seat::host : Seat::guest, options);
  say_the_end(end, peer.status(), [](const std::string&) {});
}

void show_addresses(TextConsole& console, const NetPeer& peer) {
  std::vector<std::string> addresses = peer.addresses();
  if (addresses.empty()) addresses.push_back("THIS-MACHINE:" + std::to_string(peer.port()));
  start_wait_screen(console, "GRIDMASH ON TWO SCREENS: WAITING FOR THE OTHER PLAYER");
  console.locate(6, 3);
  console.write_text("THE OTHER PLAYER TYPES ONE OF:");
  int row = 8;
  std::string said = "football: waiting for the other player; they type one of:\n";
  for (const std::string& a : addresses) {
    if (row > 20) break;
    const std::string line = "sports-disk football --join " + a;
    console.locate(row++, 5);
    console.write_text(platform::printable_name(line));
    said += "  " + line + "\n";
  }
  if (isatty(STDERR_FILENO) == 0) {
    std::fputs(said.c_str(), stderr);
    std::fflush(stderr);
  }
}

// The game a joining player comes back to after a drop: "HOST[:PORT] TOKEN"
// in football-join of the disk's state folder, written once joined and
// removed when the game ends for good, so that `--join` again to the same
// host finds the token the host asks of a player coming back.
std::string join_file() {
  const std::string folder = platform::journal::state_folder();
  return folder.empty() ? "" : folder + "/football-join";
}

std::string remembered_token(const std::string& where) {
  std::string error;
  const std::string path = join_file();
  if (path.empty()) return "";
  const std::optional<std::string> text = platform::read_small_file(path, 1024, error);
  if (!text) return "";
  const size_t blank = text->rfind(' ');
  if (blank == std::string::npos || text->substr(0, blank) != where) return "";
  std::string token = text->substr(blank + 1);
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  return token;
}

void remember_token(const std::string& where, const std::string& token) {
  const std::string path = join_file();
  if (path.empty() || token.empty()) return;
  const std::string text = where + " " + token + "\n";
  std::string error;
  // Without it the game still plays; only coming back after a drop is lost.
  platform::write_own_file_atomically(path, text.data(), text.size(), error, 0600);
}

void forget_token() {
  const std::string path = join_file();
  if (!path.empty()) ::unlink(path.c_str());
}

enum class Waited { connected, ended, stopped };

// Until the other player is there, the link ends (reason says why) or Escape.
Waited wait_for_other_player(TextConsole& console, NetPeer& peer, std::string& reason) {
  for (;;) {
    const LinkStatus status = peer.status();
    if (status.state == LinkStatus::State::connected) return Waited::connected;
    if (status.state == LinkStatus::State::ended) {
      reason = status.reason;
      return Waited::ended;
    }
    if (const std::string notice = peer.take_notice(); !notice.empty()) {
      console.locate(21, 3);
      console.write_text(std::string(76, ' '));
      console.locate(21, 3);
      console.write_text(platform::printable_name(notice).substr(0, 76));
    }
    if (console.wait_for_input(kWaitSliceUs) && console.poll_key() == "\x1b") return Waited::stopped;
  }
}

void play_over_link(TextConsole& console, const cli::Parsed& parsed, FootballOptions options) {
  const bool hosting = parsed.has("--host");
  if (hosting && parsed.has("--join")) fail("--host and --join cannot go together");
  std::string error;
  // The link's thread wakes the console's wait when something arrives.
  const auto wake = [&console] { console.wake(); };
  std::unique_ptr<NetPeer> peer;
  const std::string where = hosting ? "" : parsed.values.at("--join");
  std::string token = hosting ? "" : remembered_token(where);
  if (hosting) {
    uint16_t port = platform::net::kDefaultPort;
    if (const std::string& word = parsed.values.at("--host"); !word.empty()) {
      char* end = nullptr;
      const long n = std::strtol(word.c_str(), &end, 10);
      if (word.empty() || *end != '\0' || n < 0 || n > 65535) fail("the port \"" + word + "\" is not 0-65535");
      port = static_cast<uint16_t>(n);
    }
    peer = NetPeer::host(port, wake, error);
  } else {
    peer = NetPeer::join(where, token, wake, error);
  }
  if (!peer) fail(error);
  if (hosting) {
    show_addresses(console, *peer);
  } else {
    start_wait_screen(console, "GRIDMASH ON TWO SCREENS: JOINING THE GAME AT " + parsed.values.at("--join"));
  }
  std::string reason;
  Waited waited = wait_for_other_player(console, *peer, reason);
  if (waited == Waited::ended && !token.empty() && reason.find("session token") != std::string::npos) {
    // The remembered game is over there: this join is a first one. (A host
    // not reached keeps the token, for the game may be there again.)
    forget_token();
    token.clear();
    peer = NetPeer::join(where, token, wake, error);
    if (!peer) fail(error);
    waited = wait_for_other_player(console, *peer, reason);
  }
  if (waited == Waited::ended) fail(reason);
  if (waited == Waited::stopped) {
    peer->end(hosting ? "the host stopped waiting" : "the other player stopped joining");
    return;
  }
  if (!hosting) remember_token(where, peer->token());
  const Seat seat = hosting ? Seat::host : Seat::guest;
  NetworkedEnd end;
  LinkStatus status;
  if (platform::journal::RecordingHost* recording = platform::journal::RecordingHost::current()) {
    // The round's journal keeps what the link brings, each in the wait
    // that took it.
    RecordingPeer journal_peer(*peer);
    recording->attach_link(&journal_peer);
    const Attached<platform::journal::RecordingHost> attached{*recording};
    if (!wait_for_link(console, journal_peer, kWaitSliceUs)) {
      peer->end(hosting ? "the host stopped waiting" : "the other player stopped joining");
      return;
    }
    end = run_networked_game(console, journal_peer, seat, options);
    status = journal_peer.status();
  } else {
    end = run_networked_game(console, *peer, seat, options);
    status = peer->status();
  }
  if (!hosting && end.how != NetworkedEnd::How::link_ended) forget_token();
  say_the_end(end, status, [&peer](const std::string& words) { peer->end(words); });
}

#else
void play_over_link(TextConsole&, const cli::Parsed&, FootballOptions) {
  fail("the game over a link is not played in a browser tab");
}
void replay_over_link(TextConsole&, const cli::Parsed&, FootballOptions, platform::journal::ReplayHost&) {
  fail("a game over a link is played back by sports-disk --replay, not in a browser tab");
}
#endif

}  // namespace

const TextProgram& football_program() {
  static const TextProgram program = {
      {"football",
       "[--quick] [--window | --terminal] [--scale fit|integer]\n"
       "[--quick] --host [PORT]\n"
       "--join HOST[:PORT]",
       "Gridmash, the football game of the thirteen instruction pages: two players,\n"
       "a player against the computer, or the computer against itself, four\n"
       "15-minute quarters on the PC's 80 x 25 text screen, in the terminal it is\n"
       "started from, else in a window of its own. Ctrl+Break ends it at once.\n"
       "With --host and --join two players play on two machines, each calling\n"
       "its own plays and defenses unseen by the other.",
       {{"--quick", "", "skip the game's pauses; every question is still asked"},
        {"--host", "[PORT]", "wait for the other player on PORT (47811 unless given)"},
        {"--join", "HOST[:PORT]", "join the game a player hosts there"}}},
      BreakMode::end_program,
      // A stand-alone run's command line may ask for --quick; the disk's
      // row 3 plays with every pause.
      [](TextConsole& console, const cli::Parsed& parsed) {
        football::FootballOptions options;
        options.quick = parsed.has("--quick");
        if (parsed.has("--host") || parsed.has("--join")) {
          // A replay never opens a link: the journal gives the other side.
          if (platform::journal::ReplayHost* replay = platform::journal::ReplayHost::current()) {
            if (replay->header().link.empty()) {
              throw ProgramEnd{2, "football: the journal's game over a link has no link line: it cannot be replayed"};
            }
            replay_over_link(console, parsed, options, *replay);
            return;
          }
          play_over_link(console, parsed, options);
          return;
        }
        football::run_football(console, options);
      },
      cli::keys_of("football")};
  return program;
}

}  // namespace football
