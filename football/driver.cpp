// The top of the football game: the title, the kind of game, the teams and
// their defenses, the coin toss, then every kickoff and play until the end,
// with the statistics after each quarter.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "football/coach.h"
#include "football/football.h"
#include "football/screen.h"
#include "instructions/title_screen.h"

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

constexpr char kEnter = 13, kBackspace = 8;
constexpr int kRefusedToneHz = 220;
constexpr double kRefusedToneTicks = 2;
constexpr int kNameLength = 12;

struct Game {
  TextConsole& con;
  FootballOptions options;
  Mode mode = Mode::two_players;
  GameState state;
};

// A pause that --quick does not skip.
void hold(Game& g, int64_t us) {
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
// that moment, as golf's key wait does.
std::string read_key(Game& g) { return wait_for_key(g.con, g.con.poll_key(), true); }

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
  std::string entry;
  for (;;) {
    g.con.locate(row, col + static_cast<int>(entry.size()));
    g.con.set_cursor_visible(true);
    const std::string key = read_key(g);
    g.con.set_cursor_visible(false);
    if (key.size() != 1) continue;
    const char c = key[0];
    if (c == kEnter) return entry;
    if (c == kBackspace) {
      if (!entry.empty()) {
        entry.pop_back();
        g.con.locate(row, col + static_cast<int>(entry.size()));
        g.con.write_text(" ");
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) continue;
    if (!accept(c) || static_cast<int>(entry.size()) >= max_length) {
      refuse(g);
      continue;
    }
    entry += c;
    g.con.locate(row, col + static_cast<int>(entry.size()) - 1);
    g.con.write_text(std::string(1, c));
  }
}

bool any_character(char) { return true; }
bool not_a_comma(char c) { return c != ','; }

// A number from lo to hi and Enter; anything else is asked again.
int ask_number(Game& g, int row, std::string_view prompt, int lo, int hi) {
  for (;;) {
    const std::string entry = read_entry(g, row, prompt, 2, any_character, console::Terminal::Entry::digits);
    if (entry.size() == 1 && entry[0] >= '0' + lo && entry[0] <= '0' + hi) return entry[0] - '0';
    refuse(g);
  }
}

// One key from lo to hi, taken as it is pressed; others are refused.
int ask_key(Game& g, int row, std::string_view prompt, int lo, int hi, bool blink = false) {
  write_info(g.con, row, prompt, blink);
  drop_typed_ahead(g);
  for (;;) {
    const std::string key = read_key(g);
    if (key.size() == 1 && key[0] >= '0' + lo && key[0] <= '0' + hi) return key[0] - '0';
    refuse(g);
  }
}

// A name as the players would tell it apart: without its outer blanks, in
// capitals.
std::string name_key(std::string_view name) {
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string key(name.substr(first, name.find_last_not_of(' ') - first + 1));
  for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return key;
}

// A name of blanks only is asked again, and so is the other team's name:
// two teams of one name would make every line of the game ambiguous.
std::string ask_name(Game& g, std::string_view prompt, std::string_view taken) {
  for (;;) {
    const std::string name = read_entry(g, kFirstInfoRow, prompt, kNameLength, not_a_comma, console::Terminal::Entry::text);
    if (name_key(name).empty()) {
      refuse(g);
    } else if (!taken.empty() && name_key(name) == name_key(taken)) {
      refuse(g);
      write_info(g.con, kSecondInfoRow, kNameTaken);
    } else {
      return name;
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

void scrimmage(Game& g) {
  const Team& offense = team(g, g.state.offense);
  const Team& defense_team = team(g, 1 - g.state.offense);
  Defense defense = Defense::all_round;
  Play play = Play::short_dive;
  if (!offense.computer) {
    if (defense_team.computer) defense = choose_defense(g.state, g.con.random());
    for (;;) {
      play = static_cast<Play>(ask_number(g, kFirstInfoRow, possession_line(g) + "PLAY? ", 1, kPlayCount));
      if (play != Play::field_goal || field_goal_in_range(g.state)) break;
      write_info(g.con, kSecondInfoRow, "TOO FAR FOR A FIELDGOAL: WITHIN 50 YARDS OF THE GOAL ONLY");
    }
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

}  // namespace football
