// The game screen of Gridmash: the scoreboard at the top, the playing field
// with its marker in the centre, the two lines of the player information
// area below it and the play selection at the bottom; and the statistics
// screen shown after each quarter.
#pragma once

#include <string>
#include <string_view>

#include "football/rules.h"

namespace football {

// Rows and columns of the four divisions.
constexpr int kScoreboardTop = 1, kScoreboardBottom = 5;
constexpr int kNameRow = 2, kIndicatorRow = 3, kDownRow = 4;
constexpr int kYardNumberRow = 7, kFieldTop = 8, kFieldBottom = 16, kMarkerRow = 12;
constexpr int kFirstInfoRow = 18, kSecondInfoRow = 19;
constexpr int kPlayRowTop = 21;
constexpr int kLegendRow = 24;  // the five defenses, while one is asked for
constexpr int kLeftGoalColumn = 10, kRightGoalColumn = 70;  // the field between: 0.6 column a yard
constexpr int kInfoColumn = 2, kInfoWidth = 78;

// Colours.
constexpr int kBoardBackground = 1, kBoardText = 15, kBoardLabels = 11, kBoardFrame = 3;
constexpr int kFieldBackground = 2, kFieldLines = 15, kEndZoneBackground = 4, kMarkerColour = 14;
constexpr int kInfoText = 15, kInfoBackground = 0, kPlayText = 7, kPlayNumbers = 14;

constexpr uint8_t kMarkerChar = 4;       // the ball marker on the field
constexpr uint8_t kPointsRight = 16, kPointsLeft = 17;
constexpr uint8_t kIndicatorChar = 254;

// Where the ball is for [BALL ON:] and the first information line: OWN 35,
// 50, OPP 20, in the offense's own terms.
std::string ball_position(int ball_on);
// The column of the marker for a place yards from the left goal line.
int marker_column(int absolute_yards);

// The clock of a quarter as MM:SS.
std::string clock_text(int seconds);

// The whole game screen with its divisions empty, then filled from the state.
void draw_game_screen(console::TextConsole& console, const GameState& state);
// The scoreboard from the state (before the toss: the names alone).
void draw_scoreboard(console::TextConsole& console, const GameState& state, bool in_play);
// The field with the marker at a place yards from the left goal line (none: -1).
void draw_field(console::TextConsole& console, int marker_abs);
void draw_play_selection(console::TextConsole& console);
// The keys of the five defenses below the play selection, or nothing.
void draw_defense_legend(console::TextConsole& console, bool shown);
constexpr std::string_view kDefenseLegend = "DEFENSES: 1 RUN  2 PASS  3 PASS BLITZ  4 SPECIAL TEAMS  5 ALL-ROUND";
// One line of the information area, cleared and written (blink: the text flashes).
void write_info(console::TextConsole& console, int row, std::string_view text, bool blink = false);
void clear_info(console::TextConsole& console);

// The statistics of both teams so far, headed by what just ended.
void draw_statistics(console::TextConsole& console, const GameState& state, std::string_view heading);

// The second information line for a play's result, and the line that
// follows a touchdown (the extra point), empty when there is none.
std::string result_text(const GameState& after, const PlayResult& result);
std::string extra_point_text(const PlayResult& result);

// The other lines the game writes in the information area. Each fits its
// line with names of 12 characters.
// A defensive level as picked: "BEARS PLAYS AN AVERAGE DEFENSE".
std::string level_chosen_text(std::string_view name, Level level);
// The toss's winner (the state tells the opening from overtime's).
std::string coin_toss_text(const GameState& state, int winner);
std::string coin_toss_prompt(const GameState& state);
// "BEARS KICKS OFF TO LIONS: ", followed by the option or the choice.
std::string kickoff_text(const GameState& state);
constexpr std::string_view kKickoffOption = "1 NORMAL KICKOFF  2 ON-SIDE KICK ?";
std::string free_kick_text(const GameState& state);
// Who has the ball where, the down and the distance (or GOAL TO GO), before
// the play is asked or shown.
std::string possession_text(const GameState& state);
std::string final_score_text(const GameState& state);
std::string winner_text(const GameState& state);
constexpr std::string_view kNameTaken = "THE TEAMS NEED DIFFERENT NAMES: ANOTHER NAME, PLEASE";

}  // namespace football
