// The top of the football game: the title, the kind of game, the teams and
// their defenses, the coin toss, then every kickoff and play until the end,
// with the statistics after each quarter.
#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "football/coach.h"
#include "football/entry.h"
#include "football/football.h"
#include "football/screen.h"
#include "instructions/title_screen.h"
#include "platform/printable.h"

#include "console/poison.h"

using namespace console;

namespace football {
namespace {

// The game's pauses, skipped by --quick.
constexpr int64_t kResultPauseUs = 2'000'000;    // a result on the information line
constexpr int64_t kMarkerStepUs = 40'000;        // the marker's run, per column
constexpr int64_t kThinkingPauseUs = 1'000'000;  // the computer's thinking
constexpr int64_t kPickShownUs = 1'500'000;      // a defensive level, shown before the other team's turn
// What --quick does not skip: a result that the next screen or line would
// replace at once (a touchdown by its extra point, a safety by its free kick,
// a quarter's last play by the statistics) stays this long to be read.
constexpr int64_t kQuickHoldUs = 1'000'000;
// Long pauses are cut into slices, so that the break key acts at once.
constexpr int64_t kPauseSliceUs = 50'000;
// The least wait that puts the screen before the player, before a question.
constexpr int64_t kShowQuestionUs = 1;

constexpr int kRefusedToneHz = 220;
constexpr double kRefusedToneTicks = 2;

struct Game {
  TextConsole& con;
  FootballOptions options;
  Mode mode = Mode::two_players;
  GameState state;
  // Off in the game on two screens: its random source is seeded only from
  // the entries both games know.
  bool seeding = true;
  // While an entry is made for the other side: the keys of its answer.
  std::vector<KeyStroke>* recording = nullptr;
  // The other player, in the game on two screens.
  Peer* peer = nullptr;
  // The keys of an entry played again, taken before the keyboard's.
  std::deque<std::string> replay{};
  // While this side's player answers a question in the game on two screens:
  // the wait for each key, which watches the link meanwhile.
  std::function<std::string()> answer_key{};
};

// A process come back to a game plays what was played without its pauses.
bool catching_up(Game& g) { return g.peer != nullptr && g.peer->catching_up(); }

// A pause that --quick does not skip.
void hold(Game& g, int64_t us) {
  if (catching_up(g)) return;
  for (int64_t left = us; left > 0; left -= kPauseSliceUs) {
    g.con.pause_us(std::min(left, kPauseSliceUs));
    g.con.write_text({});  // the break key ends the game here
  }
}

void pause(Game& g, int64_t us) {
  if (!g.options.quick) hold(g, us);
}

// A result's pause; under --quick only for a result about to be replaced.
void pause_on_result(Game& g, bool replaced_at_once) {
  if (!g.options.quick) {
    hold(g, kResultPauseUs);
  } else if (replaced_at_once) {
    hold(g, kQuickHoldUs);
  }
}

// Blocks until a key arrives; the random source is seeded from the clock at
// that moment, as golf's key wait does (on one keyboard).
std::string read_key(Game& g) {
  if (!g.replay.empty()) {
    std::string key = std::move(g.replay.front());
    g.replay.pop_front();
    return key;
  }
  if (g.answer_key) return g.answer_key();
  return wait_for_key(g.con, g.con.poll_key(), g.seeding);
}

// The keys an entry for the other side is made of are those of its answer
// alone: the characters of the entry that was taken and its Enter, or the
// key that answered. Keys refused or taken back, and entries asked again,
// change nothing the other side needs, so an entry never grows with the
// time a player takes.
void forget_keys(Game& g) {
  if (g.recording) g.recording->clear();
}
void keep_key(Game& g, char c) {
  if (g.recording) g.recording->push_back({platform::PcKey{static_cast<uint8_t>(c), 0}, g.con.now_us()});
}
void take_back_key(Game& g) {
  if (g.recording && !g.recording->empty()) g.recording->pop_back();
}

// Keys pressed while the game was busy (a result shown, the computer's
// plays) are dropped when a question starts, so that a key meant for one
// question never answers the next one unseen. The question goes to the
// screen first: whatever arrived before it could be seen is dropped.
void drop_typed_ahead(Game& g) {
  g.con.pause_us(kShowQuestionUs);
  while (!g.con.poll_key().empty()) {
  }
}

// A key wait of its own (the toss, the statistics, the end).
void wait_for_any_key(Game& g) {
  if (catching_up(g)) return;
  drop_typed_ahead(g);
  read_key(g);
}

void refuse(Game& g) { g.con.refusal_tone(kRefusedToneHz, kRefusedToneTicks); }

// A typed entry after a prompt on an information line, ended by Enter.
// Characters `accept` turns down are refused as they are typed.
std::string read_entry(Game& g, int row, std::string_view prompt, int max_length, bool (*accept)(char),
                       console::Terminal::Entry kind) {
  write_info(g.con, row, prompt);
  drop_typed_ahead(g);
  const console::EntryWanted wanted(g.con, kind);
  const int col = kInfoColumn + static_cast<int>(prompt.size());
  LineEditor editor(max_length, accept);
  forget_keys(g);
  for (;;) {
    g.con.locate(row, col + static_cast<int>(editor.text().size()));
    g.con.set_cursor_visible(true);
    const std::string key = read_key(g);
    g.con.set_cursor_visible(false);
    if (key.size() != 1) continue;
    const int size = static_cast<int>(editor.text().size());
    switch (editor.feed(key[0])) {
      case LineEditor::Step::entered:
        keep_key(g, key[0]);
        return editor.text();
      case LineEditor::Step::erased:
        take_back_key(g);
        g.con.locate(row, col + size - 1);
        g.con.write_text(" ");
        break;
      case LineEditor::Step::refused: refuse(g); break;
      case LineEditor::Step::typed:
        keep_key(g, key[0]);
        g.con.locate(row, col + size);
        g.con.write_text(key);
        break;
      case LineEditor::Step::ignored: break;
    }
  }
}

// A number from lo to hi and Enter; anything else is asked again.
int ask_number(Game& g, int row, std::string_view prompt, int lo, int hi) {
  for (;;) {
    const std::string entry = read_entry(g, row, prompt, 2, any_character, console::Terminal::Entry::digits);
    if (const std::optional<int> n = number_entered(entry, lo, hi)) return *n;
    refuse(g);
  }
}

// One key from lo to hi, taken as it is pressed; others are refused.
int ask_key(Game& g, int row, std::string_view prompt, int lo, int hi, bool blink = false) {
  write_info(g.con, row, prompt, blink);
  drop_typed_ahead(g);
  for (;;) {
    const std::string key = read_key(g);
    if (const std::optional<int> n = key_pressed(key, lo, hi)) {
      forget_keys(g);
      keep_key(g, key[0]);
      return *n;
    }
    refuse(g);
  }
}

std::string ask_name(Game& g, std::string_view prompt, std::string_view taken) {
  for (;;) {
    const std::string name = read_entry(g, kFirstInfoRow, prompt, kNameLength, not_a_comma, console::Terminal::Entry::text);
    switch (check_name(name, taken)) {
      case NameCheck::blank: refuse(g); break;
      case NameCheck::taken:
        refuse(g);
        write_info(g.con, kSecondInfoRow, kNameTaken);
        break;
      case NameCheck::ok: return name;
    }
  }
}

void set_up(Game& g) {
  draw_game_screen(g.con, g.state);
  clear_info(g.con);
  g.mode = static_cast<Mode>(ask_number(
      g, kFirstInfoRow, "KIND OF GAME? 1 TWO PLAYERS, 2 AGAINST THE COMPUTER, 3 COMPUTER ALONE: ", 1, 3));
  std::array<std::string, 2> names;
  std::array<Level, 2> levels{};
  const std::array<std::string_view, 2> whose =
      g.mode == Mode::against_computer ? std::array<std::string_view, 2>{"YOUR TEAM", "THE COMPUTER'S TEAM"}
                                       : std::array<std::string_view, 2>{"THE FIRST TEAM", "THE SECOND TEAM"};
  for (int t = 0; t < 2; ++t) {
    write_info(g.con, kSecondInfoRow, "UP TO 12 CHARACTERS, NO COMMAS, THEN ENTER");
    names[t] = ask_name(g, "NAME OF " + std::string(whose[t]) + "? ", t == 1 ? names[0] : "");
    GameState shown = g.state;
    shown.teams[0].name = names[0];
    shown.teams[1].name = t == 1 ? names[1] : "";
    draw_scoreboard(g.con, shown, false);
  }
  for (int t = 0; t < 2; ++t) {
    clear_info(g.con);
    write_info(g.con, kSecondInfoRow, "1 GOOD AGAINST THE RUN  2 GOOD AGAINST THE PASS  3 SPECIAL TEAMS  4 AVERAGE");
    levels[t] = static_cast<Level>(ask_number(g, kFirstInfoRow, "DEFENSE OF " + names[t] + "? ", 1, 4));
    // The pick is shown, then cleared before the other team chooses.
    clear_info(g.con);
    write_info(g.con, kFirstInfoRow, level_chosen_text(names[t], levels[t]));
    pause(g, kPickShownUs);
  }
  clear_info(g.con);
  const std::array<bool, 2> computer = {g.mode == Mode::computer_alone, g.mode != Mode::two_players};
  g.state = new_game(names, levels, computer);
}

const Team& team(const Game& g, int t) { return g.state.teams[static_cast<size_t>(t)]; }

void redraw(Game& g, std::optional<int> marker_abs = std::nullopt) {
  draw_scoreboard(g.con, g.state, true);
  const bool on_field = g.state.phase == Phase::scrimmage ||
                        (g.state.phase == Phase::quarter_over && g.state.after_quarter == Phase::scrimmage);
  draw_field(g.con, marker_abs ? *marker_abs
                    : on_field ? absolute_yards(g.state, g.state.offense, g.state.ball_on)
                               : -1);
}

// The marker's run along the field to the play's new spot.
void run_marker(Game& g, int from_abs, int to_abs) {
  const int from = marker_column(from_abs), to = marker_column(to_abs);
  if (!g.options.quick) {
    const int step = to > from ? 1 : -1;
    for (int col = from; col != to; col += step) {
      draw_field(g.con, -1);
      g.con.set_colours(kMarkerColour, kFieldBackground);
      g.con.locate(kMarkerRow, col);
      g.con.write_text(std::string(1, static_cast<char>(kMarkerChar)));
      pause(g, kMarkerStepUs);
    }
  }
}

void show_result(Game& g, const PlayResult& r) {
  const std::string extra = extra_point_text(r);
  // What comes next replaces the line at once: the statistics after the
  // quarter's last play or the overtime's first score, the free kick after a
  // safety.
  const bool screen_follows = r.quarter_ended || r.game_won;
  write_info(g.con, kSecondInfoRow, result_text(g.state, r));
  run_marker(g, r.start_abs, r.end_abs);
  redraw(g, r.end_abs);
  pause_on_result(g, !extra.empty() || r.safety || screen_follows);
  if (!extra.empty()) {
    write_info(g.con, kSecondInfoRow, extra);
    redraw(g);
    pause_on_result(g, screen_follows);
  }
  redraw(g);
}

void coin_toss_screen(Game& g) {
  const int winner = coin_toss(g.state, g.con.random());
  redraw(g);
  write_info(g.con, kFirstInfoRow, coin_toss_text(g.state, winner));
  write_info(g.con, kSecondInfoRow, coin_toss_prompt(g.state));
  wait_for_any_key(g);
  clear_info(g.con);
}

// The ball on the kicking team's tee before a kick.
void show_tee(Game& g, int line) {
  draw_scoreboard(g.con, g.state, true);
  draw_field(g.con, absolute_yards(g.state, g.state.kicker, line));
}

void kickoff(Game& g) {
  const Team& kicking = team(g, g.state.kicker);
  bool onside = false;
  show_tee(g, kKickoffLine);
  // The option flashes on the first line; the second keeps the last result.
  const std::string kicks = kickoff_text(g.state);
  const std::string option = kicks + std::string(kKickoffOption);
  if (kicking.computer) {
    write_info(g.con, kFirstInfoRow, option, true);
    pause(g, kThinkingPauseUs);
    onside = choose_onside(g.state);
    write_info(g.con, kFirstInfoRow, kicks + (onside ? "ON-SIDE KICK" : "NORMAL KICKOFF"));
    pause(g, kThinkingPauseUs);
  } else {
    onside = ask_key(g, kFirstInfoRow, option, 1, 2, true) == 2;
    write_info(g.con, kFirstInfoRow, kicks + (onside ? "ON-SIDE KICK" : "NORMAL KICKOFF"));
  }
  const PlayResult r = kick_off(g.state, onside, g.con.random());
  show_result(g, r);
}

void safety_kick(Game& g) {
  show_tee(g, kFreeKickLine);
  write_info(g.con, kFirstInfoRow, free_kick_text(g.state));
  write_info(g.con, kSecondInfoRow, "");
  pause(g, kThinkingPauseUs);
  const PlayResult r = free_kick(g.state, g.con.random());
  show_result(g, r);
}

std::string possession_line(const Game& g) { return possession_text(g.state); }

// A field goal is called only within range.
bool play_allowed(const GameState& state, int play) {
  return static_cast<Play>(play) != Play::field_goal || field_goal_in_range(state);
}

Play ask_play(Game& g) {
  for (;;) {
    const int play = ask_number(g, kFirstInfoRow, possession_line(g) + "PLAY? ", 1, kPlayCount);
    if (play_allowed(g.state, play)) return static_cast<Play>(play);
    write_info(g.con, kSecondInfoRow, "TOO FAR FOR A FIELDGOAL: WITHIN 50 YARDS OF THE GOAL ONLY");
  }
}

void scrimmage(Game& g) {
  const Team& offense = team(g, g.state.offense);
  const Team& defense_team = team(g, 1 - g.state.offense);
  Defense defense = Defense::all_round;
  Play play = Play::short_dive;
  if (!offense.computer) {
    if (defense_team.computer) defense = choose_defense(g.state, g.con.random());
    play = ask_play(g);
  } else {
    write_info(g.con, kFirstInfoRow, possession_line(g));
    if (!defense_team.computer) {
      // Asked on the first line, so that the last result stays on the second.
      draw_defense_legend(g.con, true);
      defense = static_cast<Defense>(
          ask_key(g, kFirstInfoRow, possession_line(g) + "YOUR DEFENSE?", 1, kDefenseCount));
      draw_defense_legend(g.con, false);
      write_info(g.con, kSecondInfoRow, "DEFENSE: " + std::string(defense_name(defense)));
    } else {
      defense = choose_defense(g.state, g.con.random());
    }
    pause(g, kThinkingPauseUs);
    play = choose_play(g.state, g.con.random());
    write_info(g.con, kFirstInfoRow, possession_line(g) + "PLAY: " + std::string(play_name(play)));
    pause(g, kThinkingPauseUs);
  }
  const PlayResult r = run_play(g.state, play, defense, g.con.random());
  show_result(g, r);
}

std::string quarter_heading(const GameState& state) {
  if (state.quarter == kOvertime) return "END OF OVERTIME";
  if (state.quarter == 2) return "END OF THE FIRST HALF";
  if (state.quarter == 4) return "END OF THE FOURTH QUARTER";
  return "END OF QUARTER " + std::to_string(state.quarter);
}

void quarter_over(Game& g) {
  draw_statistics(g.con, g.state, quarter_heading(g.state));
  wait_for_any_key(g);
  start_next_quarter(g.state);
  if (g.state.phase != Phase::game_over) {
    draw_game_screen(g.con, g.state);
    redraw(g);
    clear_info(g.con);
  }
}

void the_end(Game& g) {
  draw_game_screen(g.con, g.state);
  redraw(g);
  write_info(g.con, kFirstInfoRow, final_score_text(g.state));
  write_info(g.con, kSecondInfoRow, winner_text(g.state));
  wait_for_any_key(g);
}

void play_football(TextConsole& console, const FootballOptions& options) {
  Game g{console, options, Mode::two_players, GameState{}};
  // The game takes the whole text screen as golf does: selecting the mode
  // has the console give the mode back at the end, which clears the screen,
  // so the shell's own screen comes back as it was.
  console.set_text_mode();
  console.show_key_line(false);
  console.set_cursor_visible(false);
  instructions::show_title_screen(console);
  read_key(g);
  set_up(g);
  draw_game_screen(console, g.state);
  for (;;) {
    switch (g.state.phase) {
      case Phase::coin_toss: coin_toss_screen(g); break;
      case Phase::kickoff: kickoff(g); break;
      case Phase::free_kick: safety_kick(g); break;
      case Phase::scrimmage: scrimmage(g); break;
      case Phase::quarter_over: quarter_over(g); break;
      case Phase::game_over:
        the_end(g);
        console.set_colours(7, 0, 0);
        console.clear_screen();
        return;
    }
  }
}


// The game on two screens: each side plays its own team from its own
// keyboard, and the two games take the other side's entries from the link.

// A wait for the other side: the link wakes the console's wait when a
// message or a change of status arrives (Peer's side of the program), so the
// wait is long; it is renewed each second like a key wait, which bounds what a
// wake taken by the console's own look for keys could delay.
constexpr int64_t kLinkSliceUs = 1'000'000;
constexpr std::string_view kEscapeKey = "\x1b";
constexpr std::string_view kWaitingLine = "WAITING FOR THE OTHER PLAYER";
constexpr std::string_view kLinkDownLine = "THE LINK IS DOWN: WAITING FOR THE OTHER PLAYER (ESC ENDS THE GAME)";

struct LinkedGameOver {
  NetworkedEnd end;
};

struct Link {
  Peer& peer;
  Seat mine;
  bool joined = false;  // the other side has been there: a wait since is a drop
  int plays = 0;        // kickoffs, free kicks and plays from scrimmage so far
  // Messages taken while this side's player answered, looking for a bye;
  // the game takes them, in order, before the link's next.
  std::deque<Message> ahead{};
  int me() const { return mine == Seat::host ? 0 : 1; }
  std::optional<Message> receive() {
    if (ahead.empty()) return peer.receive();
    Message m = std::move(ahead.front());
    ahead.pop_front();
    return m;
  }
};

// The game ends on both screens: the line says why, and a key goes on.
[[noreturn]] void end_linked_game(Game& g, Link& l, NetworkedEnd::How how, const std::string& line) {
  // The key wait below is no answer's. An answer's own wait that ends the
  // game here is kept whole until the game is left.
  [[maybe_unused]] const auto answering = std::exchange(g.answer_key, nullptr);
  if (how != NetworkedEnd::How::ended_there && how != NetworkedEnd::How::link_ended) l.peer.send(Message::of_bye());
  draw_game_screen(g.con, g.state);
  redraw(g);
  write_info(g.con, kFirstInfoRow, line);
  write_info(g.con, kSecondInfoRow, "PRESS ANY KEY");
  wait_for_any_key(g);
  throw LinkedGameOver{{how, line}};
}

[[noreturn]] void link_ended(Game& g, Link& l, const LinkStatus& status) {
  end_linked_game(g, l, NetworkedEnd::How::link_ended,
                  "THE LINK TO THE OTHER PLAYER ENDED: " + platform::printable_name(status.reason));
}

[[noreturn]] void bad_peer(Game& g, Link& l) {
  end_linked_game(g, l, NetworkedEnd::How::bad_peer, "THE OTHER PLAYER'S GAME SENT WHAT THIS GAME CANNOT TAKE");
}

// The next message from the other side, which must be of this kind. While
// it is awaited the second line says so, the link's drop pauses the game,
// and Escape ends it.
Message await_message(Game& g, Link& l, Message::Kind kind) {
  std::string_view shown;
  for (;;) {
    // One at a time: what the other side sends ahead waits in the link.
    if (std::optional<Message> m = l.receive()) {
      l.joined = true;
      if (m->kind == Message::Kind::bye) {
        end_linked_game(g, l, NetworkedEnd::How::ended_there, "THE OTHER PLAYER ENDED THE GAME");
      }
      if (m->kind != kind) bad_peer(g, l);
      // What the wait said goes with it: the next question has the line.
      if (!shown.empty()) {
        const int row = g.con.screen().cursor_row, col = g.con.screen().cursor_col;
        write_info(g.con, kSecondInfoRow, "");
        g.con.locate(row, col);
      }
      return std::move(*m);
    }
    const LinkStatus status = l.peer.status();
    if (status.state == LinkStatus::State::ended) link_ended(g, l, status);
    if (status.state == LinkStatus::State::connected) l.joined = true;
    const bool dropped = l.joined && status.state == LinkStatus::State::waiting;
    const std::string_view line = dropped ? kLinkDownLine : kWaitingLine;
    if (line != shown) {
      write_info(g.con, kSecondInfoRow, line);
      shown = line;
    }
    if (g.con.wait_for_input(kLinkSliceUs) && g.con.poll_key() == kEscapeKey) {
      end_linked_game(g, l, NetworkedEnd::How::ended_here, "YOU ENDED THE GAME");
    }
  }
}

// The next of this side's own messages the other side gave back, while
// this process catches up.
Message await_given_back(Game& g, Link& l) {
  for (;;) {
    if (std::optional<Message> m = l.peer.given_back()) return std::move(*m);
    const LinkStatus status = l.peer.status();
    if (status.state == LinkStatus::State::ended) link_ended(g, l, status);
    if (g.con.wait_for_input(kLinkSliceUs) && g.con.poll_key() == kEscapeKey) {
      end_linked_game(g, l, NetworkedEnd::How::ended_here, "YOU ENDED THE GAME");
    }
  }
}

// While this side's player answers a question the link is watched: a drop
// is shown at once on the second line, over what that line said, which
// comes back with the link; the keys typed meanwhile go on making the
// answer, and Escape ends the game, as the line says. The other player's
// leaving, and an end of the link for good, end the game there and then.
struct LinkWatch {
  bool down = false;
  std::string covered;  // the second line under the link-down line
};

std::string info_line(const TextConsole& con, int row) {
  std::string text = con.screen().row_text(row, kInfoColumn, kInfoColumn + kInfoWidth - 1);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void watch_link(Game& g, Link& l, LinkWatch& w) {
  // What the other side sent meanwhile waits, in order, for the game to take it.
  while (std::optional<Message> m = l.peer.receive()) {
    l.joined = true;
    const bool bye = m->kind == Message::Kind::bye;
    l.ahead.push_back(std::move(*m));
    if (bye) end_linked_game(g, l, NetworkedEnd::How::ended_there, "THE OTHER PLAYER ENDED THE GAME");
  }
  const LinkStatus status = l.peer.status();
  if (status.state == LinkStatus::State::ended) link_ended(g, l, status);
  if (status.state == LinkStatus::State::connected) l.joined = true;
  const bool down = l.joined && status.state == LinkStatus::State::waiting;
  const std::string shown = info_line(g.con, kSecondInfoRow);
  // The question may have written its own words over the line meanwhile
  // (a name taken, a field goal out of range): those are what comes back.
  if (down == w.down && (!down || shown == kLinkDownLine)) return;
  const int row = g.con.screen().cursor_row, col = g.con.screen().cursor_col;
  if (down) {
    w.covered = shown;
    write_info(g.con, kSecondInfoRow, kLinkDownLine);
  } else {
    write_info(g.con, kSecondInfoRow, w.covered);
  }
  w.down = down;
  g.con.locate(row, col);
}

// A key of this side's own answer. The wait is woken by the link as the
// waits for the other side are.
std::string await_answer_key(Game& g, Link& l, LinkWatch& w) {
  for (;;) {
    watch_link(g, l, w);
    if (std::string key = g.con.poll_key(); !key.empty()) {
      // With the link up, Escape is a key of the answer as ever (refused).
      if (w.down && key == kEscapeKey) end_linked_game(g, l, NetworkedEnd::How::ended_here, "YOU ENDED THE GAME");
      return key;
    }
    g.con.wait_for_input(kLinkSliceUs);
  }
}

[[noreturn]] void own_history_differs(Game& g, Link& l) {
  end_linked_game(g, l, NetworkedEnd::How::games_differ,
                  "WHAT THE OTHER SIDE GAVE BACK IS NOT THIS GAME: THE GAME CANNOT GO ON");
}

// The other side's entry for this play, as the keys its player typed.
Message await_entry(Game& g, Link& l, EntryKind kind, int play) {
  Message m = await_message(g, l, Message::Kind::entry);
  if (m.entry != kind || m.play != play || m.keys.size() > kMostEntryKeys || m.seconds > 59) bad_peer(g, l);
  return m;
}

EntryKeys keys_of(const Message& m) {
  EntryKeys keys;
  for (const KeyStroke& k : m.keys) {
    keys.push_back(k.key.ch != 0 ? std::string(1, static_cast<char>(k.key.ch))
                                 : std::string{'\0', static_cast<char>(k.key.scan)});
  }
  return keys;
}

// The seconds of the time of day, as the random source is seeded from it.
uint8_t day_seconds(TextConsole& con) {
  const std::string t = con.time_of_day();
  return static_cast<uint8_t>((t[6] - '0') * 10 + (t[7] - '0'));
}

// One question of this side's player, its keys kept and sent when it is
// answered. Returns the answer and the seconds sent with it.
template <typename Ask>
auto ask_and_send(Game& g, Link& l, EntryKind kind, int play, Ask ask) {
  if (l.peer.catching_up()) {
    // Asked again with the keys this player typed before, sent then.
    const Message m = await_given_back(g, l);
    if (m.kind != Message::Kind::entry || m.entry != kind || m.play != play || m.seconds > 59) {
      own_history_differs(g, l);
    }
    const EntryKeys keys = keys_of(m);
    g.replay.assign(keys.begin(), keys.end());
    auto answer = ask();
    g.replay.clear();
    return std::pair{answer, m.seconds};
  }
  std::vector<KeyStroke> keys;
  LinkWatch watch;
  struct Recording {
    Game& g;
    ~Recording() {
      g.recording = nullptr;
      g.answer_key = nullptr;
    }
  } recording{g};
  g.recording = &keys;
  g.answer_key = [&g, &l, &watch] { return await_answer_key(g, l, watch); };
  auto answer = ask();
  g.recording = nullptr;
  g.answer_key = nullptr;
  const uint8_t seconds = day_seconds(g.con);
  l.peer.send(Message::of_entry(kind, std::move(keys), seconds, play));
  return std::pair{answer, seconds};
}

// A name as both games keep it: printable, and no longer than a name.
std::string kept_name(std::string_view name) { return platform::printable_name(name).substr(0, kNameLength); }

void linked_set_up(Game& g, Link& l, uint16_t& seed) {
  draw_game_screen(g.con, g.state);
  clear_info(g.con);
  if (l.mine == Seat::host) {
    const std::string t = g.con.time_of_day();
    seed = static_cast<uint16_t>(std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 +
                                 std::stoi(t.substr(6, 2)));
    l.peer.send(Message::of_setup(seed, g.options.quick));
  } else {
    const Message m = await_message(g, l, Message::Kind::setup);
    if (m.version != kLinkVersion) {
      end_linked_game(g, l, NetworkedEnd::How::bad_peer, "THE OTHER PLAYER'S GAME IS ANOTHER VERSION OF THIS ONE");
    }
    seed = m.seed;
    g.options.quick = m.quick;
  }
  const int me = l.me(), other = 1 - me;
  std::array<std::string, 2> names;
  GameState shown = g.state;
  // Each names its own team; the second team's name must differ from the first's.
  for (bool first = true; first || name_key(names[0]) == name_key(names[1]); first = false) {
    const std::string taken = first ? "" : names[0];
    if (first || me == 1) {
      clear_info(g.con);
      write_info(g.con, kSecondInfoRow, first ? "UP TO 12 CHARACTERS, NO COMMAS, THEN ENTER" : kNameTaken);
      names[me] = kept_name(ask_and_send(g, l, EntryKind::name, 0, [&] {
                              return ask_name(g, "NAME OF YOUR TEAM? ", taken);
                            }).first);
      shown.teams[me].name = names[me];
      draw_scoreboard(g.con, shown, false);
      write_info(g.con, kFirstInfoRow, "YOUR TEAM: " + names[me]);
    }
    if (first || me == 0) {
      const std::optional<std::string> name = replay_name(keys_of(await_entry(g, l, EntryKind::name, 0)), taken);
      if (!name) bad_peer(g, l);
      names[other] = kept_name(*name);
    }
  }
  shown.teams[other].name = names[other];
  draw_scoreboard(g.con, shown, false);
  // Each picks its own level, unseen by the other.
  std::array<Level, 2> levels{};
  clear_info(g.con);
  write_info(g.con, kSecondInfoRow, "1 GOOD AGAINST THE RUN  2 GOOD AGAINST THE PASS  3 SPECIAL TEAMS  4 AVERAGE");
  levels[me] = static_cast<Level>(ask_and_send(g, l, EntryKind::level, 0, [&] {
                                    return ask_number(g, kFirstInfoRow, "DEFENSE OF " + names[me] + "? ", 1, 4);
                                  }).first);
  clear_info(g.con);
  write_info(g.con, kFirstInfoRow, level_chosen_text(names[me], levels[me]));
  const std::optional<int> level = replay_number(keys_of(await_entry(g, l, EntryKind::level, 0)), 1, 4);
  if (!level) bad_peer(g, l);
  levels[other] = static_cast<Level>(*level);
  clear_info(g.con);
  g.state = new_game(names, levels, {false, false});
}

// Both games have played the same play (or tossed the same coin: the plays
// so far), or the game ends here.
void check_play(Game& g, Link& l, int play, bool toss = false) {
  l.plays = play;
  const uint64_t hash = state_hash(g.state);
  const uint32_t random_state = g.con.random().state();
  if (l.peer.catching_up()) {
    const Message mine = await_given_back(g, l);
    if (mine != Message::of_check(play, hash, random_state)) own_history_differs(g, l);
  } else {
    l.peer.send(Message::of_check(play, hash, random_state));
  }
  const Message m = await_message(g, l, Message::Kind::check);
  if (m.play != play) bad_peer(g, l);
  if (m.state_hash != hash || m.random_state != random_state) {
    const std::string after = toss ? "THE COIN TOSS" : "PLAY " + std::to_string(play);
    end_linked_game(g, l, NetworkedEnd::How::games_differ, "THE TWO GAMES DIFFER AFTER " + after + ": THE GAME CANNOT GO ON");
  }
}

void linked_kickoff(Game& g, Link& l) {
  const int play = l.plays + 1;
  show_tee(g, kKickoffLine);
  const std::string kicks = kickoff_text(g.state);
  bool onside = false;
  uint8_t seconds = 0;
  if (g.state.kicker == l.me()) {
    const auto [choice, at] = ask_and_send(g, l, EntryKind::kickoff, play, [&] {
      return ask_key(g, kFirstInfoRow, kicks + std::string(kKickoffOption), 1, 2, true);
    });
    onside = choice == 2;
    seconds = at;
  } else {
    write_info(g.con, kFirstInfoRow, kicks);
    const Message m = await_entry(g, l, EntryKind::kickoff, play);
    const std::optional<int> choice = replay_key(keys_of(m), 1, 2);
    if (!choice) bad_peer(g, l);
    onside = *choice == 2;
    seconds = m.seconds;
  }
  g.con.random().seed(seconds);
  write_info(g.con, kFirstInfoRow, kicks + (onside ? "ON-SIDE KICK" : "NORMAL KICKOFF"));
  const PlayResult r = kick_off(g.state, onside, g.con.random());
  show_result(g, r);
  check_play(g, l, play);
}

void linked_free_kick(Game& g, Link& l) {
  const int play = l.plays + 1;
  safety_kick(g);
  check_play(g, l, play);
}

// Deviation: The defending player calls a defense in secret
void linked_scrimmage(Game& g, Link& l) {
  const int number = l.plays + 1;
  Play play = Play::short_dive;
  Defense defense = Defense::all_round;
  uint8_t offense_s = 0, defense_s = 0;
  if (g.state.offense == l.me()) {
    std::tie(play, offense_s) = ask_and_send(g, l, EntryKind::play, number, [&] { return ask_play(g); });
    write_info(g.con, kFirstInfoRow, possession_line(g) + "PLAY: " + std::string(play_name(play)));
    const Message m = await_entry(g, l, EntryKind::defense, number);
    const std::optional<int> called = replay_key(keys_of(m), 1, kDefenseCount);
    if (!called) bad_peer(g, l);
    defense = static_cast<Defense>(*called);
    defense_s = m.seconds;
  } else {
    draw_defense_legend(g.con, true);
    std::tie(defense, defense_s) = ask_and_send(g, l, EntryKind::defense, number, [&] {
      return static_cast<Defense>(ask_key(g, kFirstInfoRow, possession_line(g) + "YOUR DEFENSE?", 1, kDefenseCount));
    });
    draw_defense_legend(g.con, false);
    write_info(g.con, kFirstInfoRow, possession_line(g) + "DEFENSE: " + std::string(defense_name(defense)));
    const Message m = await_entry(g, l, EntryKind::play, number);
    const std::optional<int> called = replay_number(keys_of(m), 1, kPlayCount,
                                                    [&](int p) { return play_allowed(g.state, p); });
    if (!called) bad_peer(g, l);
    play = static_cast<Play>(*called);
    offense_s = m.seconds;
  }
  // Both calls are in: both screens show them, and the seconds of both
  // players' times seed the play.
  g.con.random().seed(static_cast<uint16_t>(offense_s * 60 + defense_s));
  write_info(g.con, kFirstInfoRow, possession_line(g) + "PLAY: " + std::string(play_name(play)));
  write_info(g.con, kSecondInfoRow, "DEFENSE: " + std::string(defense_name(defense)));
  pause(g, kThinkingPauseUs);
  const PlayResult r = run_play(g.state, play, defense, g.con.random());
  show_result(g, r);
  check_play(g, l, number);
}

void play_linked(Game& g, Link& l) {
  g.con.set_text_mode();
  g.con.show_key_line(false);
  g.con.set_cursor_visible(false);
  instructions::show_title_screen(g.con);
  if (!catching_up(g)) read_key(g);
  uint16_t seed = 0;
  linked_set_up(g, l, seed);
  draw_game_screen(g.con, g.state);
  // The toss and every draw after it come from the same numbers on both sides.
  g.con.random() = console::RandomSource{};
  g.con.random().seed(seed);
  for (;;) {
    switch (g.state.phase) {
      case Phase::coin_toss:
        coin_toss_screen(g);
        check_play(g, l, l.plays, true);
        break;
      case Phase::kickoff: linked_kickoff(g, l); break;
      case Phase::free_kick: linked_free_kick(g, l); break;
      case Phase::scrimmage: linked_scrimmage(g, l); break;
      case Phase::quarter_over: quarter_over(g); break;
      case Phase::game_over:
        the_end(g);
        l.peer.send(Message::of_bye());
        g.con.set_colours(7, 0, 0);
        g.con.clear_screen();
        return;
    }
  }
}

}  // namespace

int run_football(TextConsole& console, const FootballOptions& options) {
  try {
    play_football(console, options);
  } catch (const ProgramEnd& end) {
    // The break key ends the game quietly; anything with words to say goes on up.
    if (!end.message.empty()) throw;
    return end.status;
  }
  return 0;
}

NetworkedEnd run_networked_game(TextConsole& console, Peer& peer, Seat mine, const FootballOptions& options) {
  Game g{console, options, Mode::two_players, GameState{}};
  g.seeding = false;
  g.peer = &peer;
  Link l{peer, mine};
  try {
    play_linked(g, l);
  } catch (const LinkedGameOver& over) {
    console.set_colours(7, 0, 0);
    console.clear_screen();
    return over.end;
  } catch (const ProgramEnd& end) {
    // The break key: the other side learns that this player left.
    peer.send(Message::of_bye());
    if (!end.message.empty()) throw;
    return {NetworkedEnd::How::ended_here, {}};
  }
  return {NetworkedEnd::How::finished, {}};
}

}  // namespace football
