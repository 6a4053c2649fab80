// The rules of Gridmash as free functions on one plain state record: plays
// and their odds, downs, scoring, kickoffs, the clock, quarters and overtime,
// and each team's statistics. Nothing here draws or waits; every random draw
// comes from the RandomSource it is given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/text_console.h"

namespace football {

// The nine plays, numbered as the player calls them.
enum class Play { short_dive = 1, power_sweep, off_tackle, flair_pass, long_pass, short_pass, razzle_dazzle,
                  field_goal, punt };
constexpr int kPlayCount = 9;
std::string_view play_name(Play play);
bool is_run(Play play);   // the dive, the sweep, off tackle, the razzle-dazzle
bool is_pass(Play play);  // the flair, long and short passes

// The defensive level a team picks before the game (1 to 4).
enum class Level { against_run = 1, against_pass, special_teams, average };
std::string_view level_name(Level level);

// The defense called for one play (1 to 5).
enum class Defense { run = 1, pass, blitz, special_teams, all_round };
constexpr int kDefenseCount = 5;
std::string_view defense_name(Defense defense);

enum class Mode { two_players = 1, against_computer, computer_alone };

struct TeamStats {
  int plays = 0;
  int first_downs = 0;
  int rushes = 0, rushing_yards = 0;
  int passes = 0, completions = 0, passing_yards = 0;
  int sacks = 0;  // times this team's passer was caught
  int interceptions_thrown = 0, fumbles_lost = 0;
  int punts = 0, punt_yards = 0;
  int field_goals = 0, field_goal_tries = 0;
  int touchdowns = 0, safeties = 0;
  int penalties = 0, penalty_yards = 0;
  int possession_s = 0;
  bool operator==(const TeamStats&) const = default;
};

// The plays a team called last, newest first (0: none yet), as the other
// side's coach remembers them: part of the game's state, so a game replays
// the same from its keys and times.
constexpr int kRememberedCalls = 6;
using CallMemory = std::array<int8_t, kRememberedCalls>;

struct Team {
  std::string name;
  int score = 0;
  Level level = Level::average;
  bool computer = false;
  TeamStats stats;
  CallMemory last_calls{};  // runs and passes only; kicks are not remembered
};

// What the game is doing next.
enum class Phase {
  coin_toss,     // before the opening kickoff and before overtime
  kickoff,       // the kicking team may try the on-side kick
  free_kick,     // the team scored upon by a safety kicks from its own 20
  scrimmage,     // the offense calls a play
  quarter_over,  // the statistics of the quarter are shown
  game_over,
};

constexpr int kQuarterSeconds = 15 * 60;
constexpr int kKickoffLine = 35;   // a kickoff is made from the kicking team's 35
constexpr int kFreeKickLine = 20;  // the free kick after a safety, from its own 20
constexpr int kOvertime = 5;  // the quarter number of sudden death

struct GameState {
  std::array<Team, 2> teams;
  int offense = 0;  // the team with the ball, or the receiving team before a kick
  int kicker = 0;   // the kicking team of the next kickoff or free kick
  int ball_on = 20; // yards from the offense's own goal line, 0 to 100
  int down = 1;
  int to_go = 10;
  int quarter = 1;
  int clock_s = kQuarterSeconds;
  Phase phase = Phase::coin_toss;
  Phase after_quarter = Phase::scrimmage;  // what the quarter's last play left to come
  int opening_receiver = 0;  // receives the opening kickoff; kicks off the second half
  bool sudden_death = false;
};

// What happened on one play or kick, for the screen and the statistics.
enum class Outcome {
  gain,              // yards gained (or lost, when negative)
  incomplete,
  sack,              // the passer caught behind the line
  fumble,            // lost to the defense after `yards`
  interception,      // caught by the defense `air_yards` downfield, returned `return_yards`
  penalty,           // the play does not count; `penalty_yards` against one side
  punt,              // `kick_yards` long, returned `return_yards`
  punt_blocked,
  field_goal_good,
  field_goal_missed,
  field_goal_blocked,
  kickoff,           // `kick_yards` long, returned `return_yards`
  onside_recovered,  // the kicking team keeps the ball after `kick_yards`
  onside_lost,
  free_kick,         // after a safety, `kick_yards` long, returned `return_yards`
};

enum class Penalty { none, false_start, holding, illegal_motion, offside, pass_interference, face_mask };
std::string_view penalty_name(Penalty penalty);
int penalty_yards_of(Penalty penalty);
bool penalty_on_defense(Penalty penalty);

struct PlayResult {
  Outcome outcome = Outcome::gain;
  Play play = Play::short_dive;       // at scrimmage
  int offense = 0;                    // the team that had the ball (or kicked)
  int yards = 0;                      // gain, or loss when negative
  int air_yards = 0;                  // where an interception was made
  int kick_yards = 0;
  int return_yards = 0;
  int kick_distance = 0;              // of a field goal try, from the spot of the kick
  bool touchback = false;
  Penalty penalty = Penalty::none;
  int penalty_yards = 0;              // as walked off (half the distance near a goal)
  bool first_down = false;
  bool turnover_on_downs = false;
  bool touchdown = false;             // by `scorer`
  bool safety = false;                // scored by `scorer`
  int scorer = -1;
  bool extra_point_tried = false, extra_point_good = false, extra_point_blocked = false;
  int seconds = 0;                    // of game time the play took
  int start_abs = 0, end_abs = 0;     // the ball's place before and after, yards from the left goal line
  bool quarter_ended = false;
  bool game_won = false;              // the first score of sudden death
};

// A fresh game: names, levels and who plays; the toss still to come.
GameState new_game(const std::array<std::string, 2>& names, const std::array<Level, 2>& levels,
                   const std::array<bool, 2>& computer);
// The coin toss (phase coin_toss): its winner receives the kickoff that
// opens the game or overtime. Returns the winner.
int coin_toss(GameState& state, console::RandomSource& random);

// Who plays toward the right of the screen: the first team in quarters 1 and
// 3 and in overtime, the second in quarters 2 and 4.
bool attacks_right(const GameState& state, int team);
// A place on the field in the offense's yards (from its own goal line) as
// yards from the left goal line of the screen.
int absolute_yards(const GameState& state, int team, int yards_from_own_goal);
// True when a field goal may be tried from here: within 50 yards of the goal.
bool field_goal_in_range(const GameState& state);
constexpr int kFieldGoalRange = 50;
// A field goal is kicked this many yards behind the line to the goal posts
// at the end line (7 yards back, the end zone 10 deep).
constexpr int kFieldGoalBehindLine = 17;
// The chance that a kick from this many yards out of the goal line is good,
// before blocks: nearly sure close in, falling steeply past a 50-yard kick.
float field_goal_chance(int yards_to_goal);
// True when the line to gain is the goal line.
bool goal_to_go(const GameState& state);

// The odds of a scrimmage play against one defense and one defensive level.
struct PlayOdds {
  float fumble = 0, interception = 0, incomplete = 0, sack = 0, loss = 0, breakaway = 0;
  int gain_min = 0, gain_max = 0;      // the ordinary gain
  int loss_max = 1;                    // a loss of 1 to loss_max yards
  int break_min = 0, break_max = 0;    // a play that breaks loose
  int sack_max = 8;                    // a sack of 3 to sack_max yards
  int air_min = 0, air_max = 0;        // where a pass is thrown (interceptions)
};
PlayOdds play_odds(Play play, Defense defense, Level level);

// The yards and the outcome of a running or passing play, without moving the
// ball (used by the rules below and by measurements of the odds).
struct PlayDraw {
  Outcome outcome = Outcome::gain;  // gain, incomplete, sack, fumble or interception
  int yards = 0;
  int air_yards = 0;
};
PlayDraw draw_play(Play play, Defense defense, Level level, console::RandomSource& random);

// The next kickoff, normal or on-side (phase kickoff).
PlayResult kick_off(GameState& state, bool onside, console::RandomSource& random);
// The free kick after a safety (phase free_kick).
PlayResult free_kick(GameState& state, console::RandomSource& random);
// One play from scrimmage against the defense called. A field goal out of
// range is not a play: the caller asks again (field_goal_in_range).
PlayResult run_play(GameState& state, Play play, Defense defense, console::RandomSource& random);
// The ball moved `yards` from scrimmage (a loss when negative) with the
// time `seconds` of a play: the downs, the scores and the clock as after
// any running play, without its odds.
PlayResult gain_from_scrimmage(GameState& state, int yards, int seconds, console::RandomSource& random);
// After the statistics of a quarter: the next quarter, overtime or the end.
void start_next_quarter(GameState& state);

// The team ahead, or -1 on a tie.
int leader(const GameState& state);

}  // namespace football
