/*
 * Turns the game state and the results of plays into what the players see on the text console. One
 * group of functions paints fixed rows and columns, the other builds message strings and leaves
 * the console alone; both read the rules' state without changing it. draw_game_screen clears the
 * screen and then lays down the scoreboard, field and play list, which can afterwards be repainted
 * one by one. The console's current colours are shared by all the painting code, so a function
 * sets its colours before it writes and may leave them changed.
 */
#include "football/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console/poison.h"

using namespace console;

namespace football {
namespace {

constexpr uint8_t kDoubleRule = 205, kYardLine = 179;

// Cuts or fills to exactly `width` characters, so the text covers whatever stood in its field
// before. BEARS in 12 becomes five letters and seven spaces. `width` must not be negative, since
// it is cast to size_t.
std::string padded(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<size_t>(width)));
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

// Pads on the left and never cuts: 7 in width 3 gives two spaces and the 7, while a number wider
// than the field keeps all its digits and runs on to the right.
std::string number_right(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

// Writes in whatever colours were set last, so the caller sets them first. Column 1 is the left
// edge.
void put(TextConsole& console, int row, int col, std::string_view text) {
  console.locate(row, col);
  console.write_text(text);
}

// The sign chooses the word and the number is printed without it: -1 gives LOSS OF 1 YARD, 4 gives
// GAIN OF 4 YARDS.
std::string yards_phrase(int yards) {
  if (yards == 0) return "NO GAIN";
  const int n = std::abs(yards);
  return std::string(yards > 0 ? "GAIN OF " : "LOSS OF ") + std::to_string(n) + (n == 1 ? " YARD" : " YARDS");
}

std::string yards_count(int n) { return std::to_string(n) + (n == 1 ? " YARD" : " YARDS"); }

// What follows a play that moved the ball: a score, a first down, the ball
// over. A scorer the line has named already is not named again.
std::string sequel(const GameState& after, const PlayResult& r, bool scorer_named = false) {
  // The first match wins, so a score hides a first down flagged on the same result. Where the
  // scorer is named, r.scorer must be 0 or 1; its default of -1 would index outside the teams.
  if (r.touchdown) return scorer_named ? " - TOUCHDOWN!" : " - TOUCHDOWN " + after.teams[r.scorer].name + "!";
  if (r.safety) return " - SAFETY! 2 POINTS FOR " + after.teams[r.scorer].name;
  // r.offense is the team that had the ball when the play began, so the other index is the side
  // taking over, whatever after.offense says by now.
  if (r.turnover_on_downs) return " - ON DOWNS, " + after.teams[1 - r.offense].name + " TAKES OVER";
  if (r.first_down) return " - FIRST DOWN";
  return "";
}

}  // namespace

// Converts yards from the offense's own goal line to the way a field is marked: 20 is OWN 20, 65
// is OPP 35, and midfield belongs to neither side.
std::string ball_position(int ball_on) {
  if (ball_on == 50) return "50";
  return ball_on < 50 ? "OWN " + std::to_string(ball_on) : "OPP " + std::to_string(100 - ball_on);
}

// The 100 yards span 60 columns, 0.6 of a column to the yard, rounded to the nearest: 33 yards is
// 19.8, so 20 columns right of the goal line. Ten yards is exactly 6 columns, which draw_field
// relies on for its yard lines. Places off the field are held at the goal lines.
int marker_column(int absolute_yards) {
  const int yards = std::clamp(absolute_yards, 0, 100);
  return kLeftGoalColumn + static_cast<int>(std::lround(yards * 0.6));
}

// Minutes and seconds get two digits each: 65 gives 01:05. A time below zero shows as 00:00. It
// serves the game clock and the time of possession alike.
std::string clock_text(int seconds) {
  const int s = std::max(seconds, 0);
  std::string t = std::to_string(s / 60);
  if (t.size() < 2) t.insert(0, 1, '0');
  return t + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

// With in_play false it stops after the frame and the two names.
void draw_scoreboard(TextConsole& console, const GameState& state, bool in_play) {
  console.set_colours(kBoardFrame, kBoardBackground);
  const std::string rule(kScreenCols, static_cast<char>(kDoubleRule));
  put(console, kScoreboardTop, 1, rule);
  // Blanking the rows between the rules removes the old values, so a 7 written where a 10 stood
  // leaves no stray 0.
  for (int row = kScoreboardTop + 1; row < kScoreboardBottom; ++row) put(console, row, 1, std::string(kScreenCols, ' '));
  put(console, kScoreboardBottom, 1, rule);

  console.set_colours(kBoardText, kBoardBackground);
  put(console, kNameRow, 4, padded(state.teams[0].name, 12));
  // Right-aligned to end at column 77, mirroring the first team's name at the left. The min keeps
  // the unsigned subtraction from wrapping when a name is longer than 12; such a name is cut.
  put(console, kNameRow, 66, std::string(12 - std::min<size_t>(12, state.teams[1].name.size()), ' ') +
                                 std::string(state.teams[1].name.substr(0, 12)));
  if (!in_play) return;
  put(console, kNameRow, 19, number_right(state.teams[0].score, 3));
  put(console, kNameRow, 59, number_right(state.teams[1].score, 3));
  // The digital clock in the middle, the quarter indicators below it.
  console.set_colours(kBoardLabels, kBoardBackground);
  put(console, kNameRow, 36, "[");
  put(console, kNameRow, 44, "]");
  console.set_colours(14, 0);
  put(console, kNameRow, 38, clock_text(state.clock_s));
  for (int q = 1; q <= 4; ++q) {
    // In quarter 3 the first three indicators are lit. In sudden death all four are lit and blink,
    // the added 16 being the blink.
    const bool lit = state.sudden_death || q <= state.quarter;
    const int colour = lit ? (state.sudden_death ? 14 + 16 : 14) : 8;
    console.set_colours(colour, kBoardBackground);
    console.locate(kIndicatorRow, 36 + 2 * q);
    console.write_text(std::string(1, static_cast<char>(kIndicatorChar)));
  }
  // The blinking possession marker beside the team with the ball, pointing
  // the way it plays.
  const bool kicking = state.phase == Phase::kickoff || state.phase == Phase::free_kick;
  if (kicking || state.phase == Phase::scrimmage || state.phase == Phase::quarter_over) {
    // Before a kick state.offense is the receiving team, so the marker has to come from
    // state.kicker.
    const int team = kicking ? state.kicker : state.offense;
    const char arrow = static_cast<char>(attacks_right(state, team) ? kPointsRight : kPointsLeft);
    console.set_colours(14 + 16, kBoardBackground);
    // Columns 2 and 79 lie outside both name fields, which cover 4 to 15 and 66 to 77.
    put(console, kNameRow, team == 0 ? 2 : 79, std::string(1, arrow));
  }
  console.set_colours(kBoardLabels, kBoardBackground);
  put(console, kDownRow, 4, "[DWN:]");
  put(console, kDownRow, 29, "[BALL ON:]");
  put(console, kDownRow, 61, "[TOGO:]");
  console.set_colours(kBoardText, kBoardBackground);
  // Down, spot and distance describe a scrimmage play; in other phases a dash stands in for the
  // numbers left in the state.
  const bool scrimmage = state.phase == Phase::scrimmage;
  put(console, kDownRow, 11, scrimmage ? std::to_string(state.down) : "-");
  put(console, kDownRow, 40, scrimmage ? ball_position(state.ball_on) : "-");
  put(console, kDownRow, 69, scrimmage ? std::to_string(state.to_go) : "-");
}

// marker_abs counts yards from the left goal line of the screen, as absolute_yards returns them,
// not from the offense's own goal. A negative value draws the field without a marker.
void draw_field(TextConsole& console, int marker_abs) {
  console.set_colours(kFieldLines, kInfoBackground);
  put(console, kYardNumberRow, 1, std::string(kScreenCols, ' '));
  static constexpr std::array<int, 9> numbers = {10, 20, 30, 40, 50, 40, 30, 20, 10};
  put(console, kYardNumberRow, kLeftGoalColumn, "G");
  put(console, kYardNumberRow, kRightGoalColumn, "G");
  for (size_t k = 0; k < numbers.size(); ++k) {
    // Starting one column early puts the second digit right on the yard line: the line for 50 is
    // 30 columns from the goal, and its digits take columns 29 and 30.
    put(console, kYardNumberRow, marker_column(10 * static_cast<int>(k + 1)) - 1, std::to_string(numbers[k]));
  }
  // Column 0 means no marker, which is free for this use because screen columns start at 1.
  const int marker_col = marker_abs < 0 ? 0 : marker_column(marker_abs);
  for (int row = kFieldTop; row <= kFieldBottom; ++row) {
    std::string line;
    console.set_colours(kFieldLines, kEndZoneBackground);
    // Six columns are ten yards at the field's scale, the depth of an end zone.
    put(console, row, kLeftGoalColumn - 6, std::string(6, ' '));
    put(console, row, kRightGoalColumn + 1, std::string(6, ' '));
    console.set_colours(kFieldLines, kFieldBackground);
    console.locate(row, kLeftGoalColumn);
    for (int col = kLeftGoalColumn; col <= kRightGoalColumn; ++col) {
      // Offset 0 is the left goal line, and every sixth column after it is ten yards further on.
      const bool yard_line = (col - kLeftGoalColumn) % 6 == 0;
      line += static_cast<char>(yard_line ? kYardLine : ' ');
    }
    console.write_text(line);
    // The marker goes on after the row's text, which would otherwise overwrite it. Its colour does
    // not spread, as the next row sets its own first.
    if (row == kMarkerRow && marker_col > 0) {
      console.set_colours(kMarkerColour, kFieldBackground);
      put(console, row, marker_col, std::string(1, static_cast<char>(kMarkerChar)));
    }
  }
}

void draw_play_selection(TextConsole& console) {
  console.set_colours(kBoardFrame, kInfoBackground);
  put(console, kPlayRowTop - 1, 1, std::string(kScreenCols, static_cast<char>(196)));
  for (int p = 1; p <= kPlayCount; ++p) {
    // Three plays to a row, 25 columns apart: play 5 lands in the second row at column 31. The
    // number shown is also the value of the Play, so the cast in the loop depends on the enum
    // running from 1 without gaps.
    const int row = kPlayRowTop + (p - 1) / 3, col = 6 + 25 * ((p - 1) % 3);
    console.set_colours(kPlayNumbers, kInfoBackground);
    put(console, row, col, std::to_string(p));
    console.set_colours(kPlayText, kInfoBackground);
    put(console, row, col + 2, play_name(static_cast<Play>(p)));
  }
}

// The row is blanked in either case, so calling with shown false erases the legend.
void draw_defense_legend(TextConsole& console, bool shown) {
  console.set_colours(kPlayNumbers, kInfoBackground);
  put(console, kLegendRow, kInfoColumn, std::string(kInfoWidth, ' '));
  // Half the length is taken off the middle column: a text of 20 characters would start at column
  // 31.
  if (shown) put(console, kLegendRow, 41 - static_cast<int>(kDefenseLegend.size()) / 2, kDefenseLegend);
}

// Replaces the whole line, so an empty text clears it, and text beyond kInfoWidth is cut. The
// blanks are written without blink, and the last call turns blink off again so that later writing
// does not inherit it.
void write_info(TextConsole& console, int row, std::string_view text, bool blink) {
  console.set_colours(kInfoText, kInfoBackground);
  put(console, row, kInfoColumn, std::string(kInfoWidth, ' '));
  console.set_colours(kInfoText + (blink ? 16 : 0), kInfoBackground);
  put(console, row, kInfoColumn, text.substr(0, kInfoWidth));
  console.set_colours(kInfoText, kInfoBackground);
}

void clear_info(TextConsole& console) {
  write_info(console, kFirstInfoRow, "");
  write_info(console, kSecondInfoRow, "");
}

void draw_game_screen(TextConsole& console, const GameState& state) {
  console.set_cursor_visible(false);
  console.set_colours(kInfoText, kInfoBackground, 0);
  console.clear_screen();
  // The toss before overtime comes in a later quarter than the first, so there the score and clock
  // stay up; before the opening toss the board shows the names alone.
  draw_scoreboard(console, state, state.phase != Phase::coin_toss || state.quarter > 1);
  // The marker is drawn at scrimmage alone; -1 leaves it out in the other phases.
  draw_field(console, state.phase == Phase::scrimmage ? absolute_yards(state, state.offense, state.ball_on) : -1);
  draw_play_selection(console);
}

// Takes over the entire screen and returns without waiting for the key it asks for. Going back to
// the game needs draw_game_screen, since the field and scoreboard are wiped.
void draw_statistics(TextConsole& console, const GameState& state, std::string_view heading) {
  console.set_cursor_visible(false);
  console.set_colours(kBoardText, kBoardBackground, kBoardFrame);
  console.clear_screen();
  console.set_colours(14, kBoardBackground);
  put(console, 2, 41 - static_cast<int>(heading.size()) / 2, heading);
  console.set_colours(kBoardLabels, kBoardBackground);
  put(console, 4, 6, "TEAM STATISTICS");
  // The names end at columns 49 and 69, the same columns where the figures below them end.
  put(console, 4, 38, std::string(12 - std::min<size_t>(12, state.teams[0].name.size()), ' ') +
                          std::string(state.teams[0].name.substr(0, 12)));
  put(console, 4, 58, std::string(12 - std::min<size_t>(12, state.teams[1].name.size()), ' ') +
                          std::string(state.teams[1].name.substr(0, 12)));
  // A row of the table is a label and a plain function from a team to its text, so the lambdas may
  // not capture anything.
  struct Line {
    std::string_view label;
    std::string (*value)(const Team&);
  };
  // A new row needs the array size raised too. The 13 rows end on screen row 19, and the key
  // prompt stands on row 23.
  static const std::array<Line, 13> lines = {{
      {"SCORE", [](const Team& t) { return std::to_string(t.score); }},
      {"FIRST DOWNS", [](const Team& t) { return std::to_string(t.stats.first_downs); }},
      {"RUSHES - YARDS", [](const Team& t) { return std::to_string(t.stats.rushes) + " - " + std::to_string(t.stats.rushing_yards); }},
      {"PASSES COMPLETED / THROWN", [](const Team& t) { return std::to_string(t.stats.completions) + " / " + std::to_string(t.stats.passes); }},
      {"PASSING YARDS", [](const Team& t) { return std::to_string(t.stats.passing_yards); }},
      {"TOTAL YARDS", [](const Team& t) { return std::to_string(t.stats.rushing_yards + t.stats.passing_yards); }},
      {"TIMES SACKED", [](const Team& t) { return std::to_string(t.stats.sacks); }},
      {"INTERCEPTIONS THROWN", [](const Team& t) { return std::to_string(t.stats.interceptions_thrown); }},
      {"FUMBLES LOST", [](const Team& t) { return std::to_string(t.stats.fumbles_lost); }},
      {"PUNTS - AVERAGE", [](const Team& t) {
         // A team without punts shows an average of 0 instead of dividing by zero. The division
         // drops the fraction: 85 yards on 2 punts gives 42.
         return std::to_string(t.stats.punts) + " - " + std::to_string(t.stats.punts ? t.stats.punt_yards / t.stats.punts : 0);
       }},
      {"FIELD GOALS MADE / TRIED", [](const Team& t) { return std::to_string(t.stats.field_goals) + " / " + std::to_string(t.stats.field_goal_tries); }},
      {"PENALTIES - YARDS", [](const Team& t) { return std::to_string(t.stats.penalties) + " - " + std::to_string(t.stats.penalty_yards); }},
      {"TIME OF POSSESSION", [](const Team& t) { return clock_text(t.stats.possession_s); }},
  }};
  for (size_t k = 0; k < lines.size(); ++k) {
    // The extra 1 after the first row leaves a blank line under the score: row 6, then 8, 9 and
    // on.
    const int row = 6 + static_cast<int>(k) + (k > 0 ? 1 : 0);
    console.set_colours(kBoardLabels, kBoardBackground);
    put(console, row, 6, lines[k].label);
    console.set_colours(kBoardText, kBoardBackground);
    for (int t = 0; t < 2; ++t) {
      const std::string v = lines[k].value(state.teams[static_cast<size_t>(t)]);
      // Subtracting the length right-aligns the figure, so its last character falls in column 49
      // or 69.
      put(console, row, (t == 0 ? 50 : 70) - static_cast<int>(v.size()), v);
    }
  }
  console.set_colours(14, kBoardBackground);
  put(console, 23, 28, "PRESS ANY KEY TO CONTINUE");
}

// Expects the state as it is after the play, but takes the sides from r.offense, because
// possession may have changed hands since.
std::string result_text(const GameState& after, const PlayResult& r) {
  // Despite its name, this is the team that had the ball on any play; the penalty line uses it for
  // the offense.
  const std::string kicker = after.teams[r.offense].name;
  const std::string other = after.teams[1 - r.offense].name;
  const std::string play(play_name(r.play));
  switch (r.outcome) {
    case Outcome::gain: return play + ": " + yards_phrase(r.yards) + sequel(after, r);
    case Outcome::incomplete: return play + ": INCOMPLETE" + sequel(after, r);
    case Outcome::sack: return play + ": SACKED, " + yards_phrase(r.yards) + sequel(after, r);
    case Outcome::fumble:
      return play + ": " + yards_phrase(r.yards) + ", FUMBLE! " + other + " RECOVERS";
    case Outcome::interception:
      // The touchback text is complete in itself, so it returns before the runback and sequel are
      // added.
      if (r.touchback) return play + ": INTERCEPTED BY " + other + " IN THE END ZONE, TOUCHBACK";
      // The intercepting team is already in the line, so a runback for a score ends in a bare
      // TOUCHDOWN! without repeating the name.
      return play + ": INTERCEPTED BY " + other + "! RUNBACK " + yards_count(r.return_yards) + sequel(after, r, true);
    case Outcome::penalty: {
      const bool on_defense = penalty_on_defense(r.penalty);
      const std::string on = "PENALTY: " + std::string(penalty_name(r.penalty)) + " ON " + (on_defense ? other : kicker);
      // At the 1 half the distance leaves nothing to walk off.
      if (r.penalty_yards == 0) return on + " AT THE 1 - REPEAT THE DOWN";
      // A penalty words its own ending instead of using sequel, because without a first down the
      // down is played again.
      return on + ", " + yards_count(r.penalty_yards) + (r.first_down ? " - FIRST DOWN" : " - REPEAT THE DOWN");
    }
    case Outcome::punt:
      if (r.touchback) return "PUNT: " + yards_count(r.kick_yards) + ", TOUCHBACK";
      // The returning team has not been named here, so sequel keeps its default and a touchdown
      // names the scorer.
      return "PUNT: " + yards_count(r.kick_yards) + ", RUNBACK " + yards_count(r.return_yards) + sequel(after, r);
    case Outcome::punt_blocked: return "PUNT: BLOCKED! " + other + " TAKES OVER";
    case Outcome::field_goal_good: return "FIELDGOAL FROM " + std::to_string(r.kick_distance) + " YARDS: GOOD! 3 POINTS";
    case Outcome::field_goal_missed:
      return "FIELDGOAL FROM " + std::to_string(r.kick_distance) + " YARDS: NO GOOD, BACK TO THE LINE OF SCRIMMAGE";
    case Outcome::field_goal_blocked:
      return "FIELDGOAL FROM " + std::to_string(r.kick_distance) + " YARDS: BLOCKED! " + other + " TAKES OVER";
    case Outcome::kickoff:
    case Outcome::free_kick: {
      const std::string what = r.outcome == Outcome::kickoff ? "KICKOFF: " : "FREE KICK: ";
      if (r.touchback) return what + yards_count(r.kick_yards) + ", TOUCHBACK";
      return what + yards_count(r.kick_yards) + ", RUNBACK " + yards_count(r.return_yards) + sequel(after, r);
    }
    case Outcome::onside_recovered:
      return "ON-SIDE KICK: " + yards_count(r.kick_yards) + ", RECOVERED BY " + kicker + "!";
    case Outcome::onside_lost: return "ON-SIDE KICK: " + yards_count(r.kick_yards) + ", " + other + " RECOVERS";
  }
  // Every listed outcome returns inside the switch; this covers a value outside the enum.
  return "";
}

// Empty when no kick was tried, so the result can be tested for whether there is anything to show.
// A block is reported ahead of the good or no good flag.
std::string extra_point_text(const PlayResult& r) {
  if (!r.extra_point_tried) return "";
  if (r.extra_point_blocked) return "EXTRA POINT: BLOCKED";
  return r.extra_point_good ? "EXTRA POINT: GOOD" : "EXTRA POINT: NO GOOD";
}

std::string level_chosen_text(std::string_view name, Level level) {
  const std::string team(name);
  switch (level) {
    case Level::against_run: return team + " PLAYS A DEFENSE THAT IS GOOD AGAINST THE RUN";
    case Level::against_pass: return team + " PLAYS A DEFENSE THAT IS GOOD AGAINST THE PASS";
    case Level::special_teams: return team + " PLAYS WITH GOOD SPECIAL TEAMS";
    // Average leaves the switch for the shared return below, which also serves any value outside
    // the enum.
    case Level::average: break;
  }
  return team + " PLAYS AN AVERAGE DEFENSE";
}

// `winner` is the team index that coin_toss returns.
std::string coin_toss_text(const GameState& state, int winner) {
  const std::string toss = "COIN TOSS: " + state.teams[static_cast<size_t>(winner)].name + " WINS AND RECEIVES";
  return state.sudden_death ? "OVERTIME, FIRST SCORE WINS. " + toss : toss;
}

std::string coin_toss_prompt(const GameState& state) {
  return state.sudden_death ? "PRESS ANY KEY TO START THE OVERTIME" : "PRESS ANY KEY TO START THE GAME";
}

// Ends in a colon and a space so that more can follow on the same line.
std::string kickoff_text(const GameState& state) {
  return state.teams[static_cast<size_t>(state.kicker)].name + " KICKS OFF TO " +
         state.teams[static_cast<size_t>(1 - state.kicker)].name + ": ";
}

std::string free_kick_text(const GameState& state) {
  // The 20 is spelled out in the text and has to be changed together with kFreeKickLine.
  return state.teams[static_cast<size_t>(state.kicker)].name + " FREE KICKS FROM ITS OWN 20";
}

// Reads like BALL ON OWN 20, DOWN 1 AND 10 after the team's name. It makes sense in the scrimmage
// phase, when offense, ball_on and down describe the next play.
std::string possession_text(const GameState& state) {
  const std::string where =
      state.teams[static_cast<size_t>(state.offense)].name + " BALL ON " + ball_position(state.ball_on) + ", DOWN " +
      std::to_string(state.down);
  // The line to gain is the goal line: the yards to go are the yards to the goal.
  if (goal_to_go(state)) return where + ", GOAL TO GO. ";
  return where + " AND " + std::to_string(state.to_go) + ". ";
}

std::string final_score_text(const GameState& state) {
  return "FINAL SCORE: " + state.teams[0].name + " " + std::to_string(state.teams[0].score) + ", " +
         state.teams[1].name + " " + std::to_string(state.teams[1].score);
}

std::string winner_text(const GameState& state) {
  const int winner = leader(state);
  // A tie comes back from leader as -1 and must be caught before it is used as a team index.
  return (winner < 0 ? std::string("THE GAME ENDS IN A TIE.")
                     : state.teams[static_cast<size_t>(winner)].name + " WINS THE GAME!") +
         "  PRESS ANY KEY";
}

}  // namespace football
