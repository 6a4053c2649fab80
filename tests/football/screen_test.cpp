// The football game's lines as tables: every line the game writes in the
// information area fits its 78 columns with names of 12 characters, and says
// what happened in a sentence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "football/rules.h"
#include "football/screen.h"

using namespace football;

namespace {

const std::string kFirstName = "ABCDEFGHIJKL", kSecondName = "MNOPQRSTUVWX";

GameState long_names(int offense, bool sudden_death = false) {
  GameState s = new_game({kFirstName, kSecondName}, {Level::average, Level::average}, {false, true});
  s.phase = Phase::scrimmage;
  s.offense = offense;
  s.kicker = offense;
  s.sudden_death = sudden_death;
  s.teams[0].score = s.teams[1].score = 38;
  return s;
}

// A line fits when it is no wider than the area and every name in it is whole.
void expect_fits(const std::string& line) {
  SCOPED_TRACE(line);
  EXPECT_LE(static_cast<int>(line.size()), kInfoWidth) << line.size() << " characters";
  for (const std::string& name : {kFirstName, kSecondName}) {
    const size_t part = line.find(name.substr(0, 4));
    if (part != std::string::npos) {
      EXPECT_EQ(line.substr(part, name.size()), name);
    }
  }
}

// Every result, at its longest: each outcome of each play, the largest
// numbers, each sequel, each side.
std::vector<PlayResult> every_result() {
  std::vector<PlayResult> all;
  const Outcome outcomes[] = {Outcome::gain, Outcome::incomplete, Outcome::sack, Outcome::fumble,
                              Outcome::interception, Outcome::penalty, Outcome::punt, Outcome::punt_blocked,
                              Outcome::field_goal_good, Outcome::field_goal_missed, Outcome::field_goal_blocked,
                              Outcome::kickoff, Outcome::onside_recovered, Outcome::onside_lost,
                              Outcome::free_kick};
  const Penalty penalties[] = {Penalty::false_start, Penalty::holding, Penalty::illegal_motion,
                               Penalty::offside, Penalty::pass_interference, Penalty::face_mask};
  for (int offense = 0; offense < 2; ++offense)
    for (Outcome outcome : outcomes)
      for (int p = 1; p <= kPlayCount; ++p)
        for (int sequel = 0; sequel < 5; ++sequel)
          for (int yards : {-99, -12, 0, 1, 99})
            for (bool touchback : {false, true}) {
              // Only what can happen: a first down, the ball over on downs or a
              // safety after a play from scrimmage, a touchdown after a play or
              // a return.
              const bool scrimmage = outcome == Outcome::gain || outcome == Outcome::incomplete ||
                                     outcome == Outcome::sack;
              const bool returned = outcome == Outcome::interception || outcome == Outcome::punt ||
                                    outcome == Outcome::kickoff || outcome == Outcome::free_kick;
              if (sequel == 1 && !scrimmage && outcome != Outcome::penalty) continue;
              if ((sequel == 2 || sequel == 4) && !scrimmage) continue;
              if (sequel == 3 && !scrimmage && !returned) continue;
              PlayResult r;
              r.outcome = outcome;
              r.play = static_cast<Play>(p);
              r.offense = offense;
              r.yards = yards;
              r.air_yards = 45;
              r.kick_yards = 99;
              r.return_yards = 100;
              r.kick_distance = 67;
              r.touchback = touchback;
              r.penalty = penalties[(p + sequel) % 6];
              r.penalty_yards = yards == 0 ? 0 : 15;
              r.first_down = sequel == 1;
              r.turnover_on_downs = sequel == 2;
              r.touchdown = sequel == 3;
              r.safety = sequel == 4;
              r.scorer = r.safety ? 1 - offense : offense;
              if (outcome == Outcome::interception || outcome == Outcome::punt || outcome == Outcome::kickoff ||
                  outcome == Outcome::free_kick)
                r.scorer = r.touchdown ? 1 - offense : r.scorer;
              r.extra_point_tried = r.touchdown;
              all.push_back(r);
            }
  return all;
}

TEST(FootballLines, EveryResultFitsWithTwelveCharacterNames) {
  for (const PlayResult& r : every_result()) {
    const GameState after = long_names(r.offense);
    expect_fits(result_text(after, r));
    expect_fits(extra_point_text(r));
  }
}

TEST(FootballLines, EveryOtherLineFitsWithTwelveCharacterNames) {
  std::vector<std::string> lines;
  for (bool sudden_death : {false, true})
    for (int team = 0; team < 2; ++team) {
      GameState s = long_names(team, sudden_death);
      lines.push_back(coin_toss_text(s, team));
      lines.push_back(coin_toss_prompt(s));
      lines.push_back(free_kick_text(s));
      // The kickoff: the option, then the choice.
      lines.push_back(kickoff_text(s) + std::string(kKickoffOption));
      lines.push_back(kickoff_text(s) + "NORMAL KICKOFF");
      lines.push_back(kickoff_text(s) + "ON-SIDE KICK");
      // The possession line with each question or call after it, at its longest.
      for (int ball_on : {10, 35, 50, 65, 95})
        for (int to_go : {10, 5}) {
          s.ball_on = ball_on;
          s.to_go = to_go;
          lines.push_back(possession_text(s) + "PLAY? 99");
          lines.push_back(possession_text(s) + "YOUR DEFENSE?");
          for (int p = 1; p <= kPlayCount; ++p)
            lines.push_back(possession_text(s) + "PLAY: " + std::string(play_name(static_cast<Play>(p))));
        }
      lines.push_back(final_score_text(s));
      lines.push_back(winner_text(s));
      s.teams[static_cast<size_t>(team)].score = 99;
      lines.push_back(final_score_text(s));
      lines.push_back(winner_text(s));
      for (int l = 1; l <= 4; ++l) lines.push_back(level_chosen_text(s.teams[static_cast<size_t>(team)].name, static_cast<Level>(l)));
      lines.push_back("DEFENSE OF " + s.teams[static_cast<size_t>(team)].name + "? 9");
    }
  lines.push_back(std::string(kNameTaken));
  for (const std::string& line : lines) expect_fits(line);
}

TEST(FootballLines, ADefensiveLevelIsToldInASentence) {
  struct Case {
    Level level;
    const char* line;
  };
  for (const Case c : {Case{Level::against_run, "BEARS PLAYS A DEFENSE THAT IS GOOD AGAINST THE RUN"},
                       Case{Level::against_pass, "BEARS PLAYS A DEFENSE THAT IS GOOD AGAINST THE PASS"},
                       Case{Level::special_teams, "BEARS PLAYS WITH GOOD SPECIAL TEAMS"},
                       Case{Level::average, "BEARS PLAYS AN AVERAGE DEFENSE"}}) {
    EXPECT_EQ(level_chosen_text("BEARS", c.level), c.line);
  }
}

TEST(FootballLines, TheDistanceIsGoalToGoWhereTheLineToGainIsTheGoal) {
  struct Case {
    int ball_on, down, to_go;
    const char* line;
  };
  const Case cases[] = {
      {99, 1, 1, "BEARS BALL ON OPP 1, DOWN 1, GOAL TO GO. "},
      {92, 3, 8, "BEARS BALL ON OPP 8, DOWN 3, GOAL TO GO. "},
      {90, 1, 10, "BEARS BALL ON OPP 10, DOWN 1, GOAL TO GO. "},
      {95, 2, 3, "BEARS BALL ON OPP 5, DOWN 2 AND 3. "},
      {80, 1, 10, "BEARS BALL ON OPP 20, DOWN 1 AND 10. "},
      {35, 4, 1, "BEARS BALL ON OWN 35, DOWN 4 AND 1. "},
  };
  for (const Case& c : cases) {
    GameState s = new_game({"BEARS", "LIONS"}, {Level::average, Level::average}, {false, false});
    s.phase = Phase::scrimmage;
    s.ball_on = c.ball_on;
    s.down = c.down;
    s.to_go = c.to_go;
    EXPECT_EQ(possession_text(s), c.line);
  }
}

TEST(FootballLines, TheOvertimeTossNamesItsWinnerWhole) {
  GameState s = long_names(0, true);
  EXPECT_EQ(coin_toss_text(s, 1), "OVERTIME, FIRST SCORE WINS. COIN TOSS: MNOPQRSTUVWX WINS AND RECEIVES");
  EXPECT_EQ(coin_toss_prompt(s), "PRESS ANY KEY TO START THE OVERTIME");
  s.sudden_death = false;
  EXPECT_EQ(coin_toss_text(s, 0), "COIN TOSS: ABCDEFGHIJKL WINS AND RECEIVES");
}

}  // namespace
