// The rules of the football game as tables: downs and first downs, each
// score and the kick that follows it, field goals, the on-side kick, the
// clock, quarters and sudden death; and the orderings of the plays' odds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "football/coach.h"
#include "football/rules.h"
#include "football/screen.h"
#include "football/simulate.h"

using namespace console;
using namespace football;


namespace {

// Builds a game with two average teams through new_game, then overwrites only what a scrimmage
// situation needs. ball_on counts yards from the offense's own goal line, so 95 means 5 yards from
// a touchdown. Kicker, scores, statistics and remembered calls stay as new_game left them; a test
// that needs a kickoff sets phase, kicker and offense itself afterwards.
GameState at_scrimmage(int offense, int ball_on, int down, int to_go, int quarter = 1, int clock_s = 600) {
  GameState s = new_game({"HOME", "AWAY"}, {Level::average, Level::average}, {true, true});
  s.phase = Phase::scrimmage;
  s.offense = offense;
  s.ball_on = ball_on;
  s.down = down;
  s.to_go = to_go;
  s.quarter = quarter;
  s.clock_s = clock_s;
  return s;
}

// A fixed seed makes every draw repeatable, so a failing case fails again in the same way. The
// draws come in sequence: an extra draw anywhere, in a test or in the rules, shifts all later
// results from the same source.
RandomSource seeded(uint16_t seed) {
  RandomSource r;
  r.seed(seed);
  return r;
}

// One row is a situation, the yards gained and the state wanted afterwards. want_ball_on is
// measured from the goal line of want_offense, so a row with a turnover is read from the other end
// of the field.
struct DownCase {
  const char* what;
  int ball_on, down, to_go, yards;
  int want_offense, want_ball_on, want_down, want_to_go;
  bool first_down, turnover;
};

TEST(FootballDowns, GainsCountTheDownsAndTenYardsMakeAFirstDown) {
  // Team 0 always starts with the ball. On a failed fourth down the spot is turned around: 20 + 2
  // = 22 becomes 100 - 22 = 78 for team 1, and 60 - 2 = 58 becomes 42. A new first down asks for
  // ten yards or for the goal line if that is nearer: 85 + 10 = 95 leaves 5 to go.
  const DownCase cases[] = {
      {"short gain", 20, 1, 10, 4, 0, 24, 2, 6, false, false},
      {"exactly ten", 20, 1, 10, 10, 0, 30, 1, 10, true, false},
      {"third and short made", 20, 3, 2, 5, 0, 25, 1, 10, true, false},
      {"no gain", 40, 2, 7, 0, 0, 40, 3, 7, false, false},
      {"a loss adds to the distance", 10, 1, 10, -4, 0, 6, 2, 14, false, false},
      {"goal to go after a first down", 85, 1, 10, 10, 0, 95, 1, 5, true, false},
      {"inside the ten, short of the goal", 92, 1, 8, 3, 0, 95, 2, 5, false, false},
      {"fourth down failed: the ball over where it stopped", 20, 4, 5, 2, 1, 78, 1, 10, false, true},
      {"fourth down failed by a loss", 60, 4, 1, -2, 1, 42, 1, 10, false, true},
      {"fourth down made", 60, 4, 1, 1, 0, 61, 1, 10, true, false},
  };
  for (const DownCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new state for each row keeps the statistics at their starting values, which lets the last
    // check expect exactly 1 or 0 first downs.
    GameState s = at_scrimmage(0, c.ball_on, c.down, c.to_go);
    RandomSource random = seeded(1);
    const PlayResult r = gain_from_scrimmage(s, c.yards, 30, random);
    EXPECT_EQ(s.phase, Phase::scrimmage);
    EXPECT_EQ(s.offense, c.want_offense);
    EXPECT_EQ(s.ball_on, c.want_ball_on);
    EXPECT_EQ(s.down, c.want_down);
    EXPECT_EQ(s.to_go, c.want_to_go);
    EXPECT_EQ(r.first_down, c.first_down);
    EXPECT_EQ(r.turnover_on_downs, c.turnover);
    EXPECT_EQ(s.teams[0].stats.first_downs, c.first_down ? 1 : 0);
  }
}

TEST(FootballScores, TouchdownSafetyAndFieldGoalAndTheKickThatFollows) {
  // Touchdown: 6 points and the extra point tried at once; the scorer kicks off.
  for (uint16_t seed = 0; seed < 50; ++seed) {
    // The offense here is team 1, so the checks also catch code that credits team 0 by default.
    // From the 95 a gain of 7 would reach 102, past the goal line at 100.
    GameState s = at_scrimmage(1, 95, 2, 5);
    RandomSource random = seeded(seed);
    const PlayResult r = gain_from_scrimmage(s, 7, 30, random);
    ASSERT_TRUE(r.touchdown);
    EXPECT_EQ(r.scorer, 1);
    EXPECT_TRUE(r.extra_point_tried);
    // The extra point depends on the seed, so either score is accepted as long as it agrees with
    // what the result reports.
    EXPECT_EQ(s.teams[1].score, r.extra_point_good ? 7 : 6);
    EXPECT_EQ(s.teams[0].score, 0);
    EXPECT_EQ(s.phase, Phase::kickoff);
    EXPECT_EQ(s.kicker, 1);
    // While a kickoff is pending, offense already names the receiving team, the opposite of
    // kicker.
    EXPECT_EQ(s.offense, 0);
  }
  // Safety: 2 points to the defense; the team scored upon kicks from its own 20.
  {
    // A loss of 4 from the 3 ends behind the offense's own goal line.
    GameState s = at_scrimmage(0, 3, 2, 10);
    RandomSource random = seeded(3);
    const PlayResult r = gain_from_scrimmage(s, -4, 30, random);
    ASSERT_TRUE(r.safety);
    EXPECT_EQ(s.teams[1].score, 2);
    EXPECT_EQ(s.teams[0].score, 0);
    EXPECT_EQ(s.phase, Phase::free_kick);
    EXPECT_EQ(s.kicker, 0);
    // This continues from the state the safety left behind: the free kick takes its kicker from
    // there, so the two calls must stay in this order.
    const PlayResult kick = free_kick(s, random);
    EXPECT_EQ(kick.outcome, Outcome::free_kick);
    EXPECT_EQ(kick.offense, 0);
    // start_abs is a position on the field itself, not one counted from the offense's goal line,
    // so the kicker's own 20 is converted before the two are compared.
    EXPECT_EQ(kick.start_abs, absolute_yards(s, 0, 20));
    EXPECT_EQ(s.offense, 1);
    EXPECT_EQ(s.phase, Phase::scrimmage);
  }
  // Field goal: 3 points; the kicking team kicks off.
  int good = 0;
  // Each seed gives one kick, and the loop stops at five good ones. The check on the count after
  // the loop keeps the test from passing when too few kicks, or none, were good.
  for (uint16_t seed = 0; seed < 200 && good < 5; ++seed) {
    GameState s = at_scrimmage(0, 80, 4, 6);
    RandomSource random = seeded(seed);
    const PlayResult r = run_play(s, Play::field_goal, Defense::all_round, random);
    if (r.outcome != Outcome::field_goal_good) continue;
    ++good;
    // The ball on the 80 is 20 yards from the goal line, and the kick adds 17: 20 + 17 = 37.
    EXPECT_EQ(r.kick_distance, 37);
    EXPECT_EQ(s.teams[0].score, 3);
    EXPECT_EQ(s.phase, Phase::kickoff);
    EXPECT_EQ(s.kicker, 0);
    EXPECT_EQ(s.offense, 1);
  }
  EXPECT_EQ(good, 5);
}

TEST(FootballScores, GoodSpecialTeamsBlockMoreExtraPoints) {
  // Counts the extra points that fail in 4,000 touchdowns by team 0 against a team 1 of the given
  // level. Each call starts again from the same seed, so the level is the only input that differs
  // between the two counts.
  auto missed = [](Level defense_level) {
    int not_good = 0;
    RandomSource random = seeded(77);
    for (int i = 0; i < 4000; ++i) {
      // One yard from the 99 always scores, so every pass through the loop tries an extra point.
      GameState s = at_scrimmage(0, 99, 1, 1);
      s.teams[1].level = defense_level;
      const PlayResult r = gain_from_scrimmage(s, 1, 5, random);
      if (!r.extra_point_good) ++not_good;
    }
    return not_good;
  };
  // Multiplying before dividing keeps the factor of one and a half in whole numbers: 101 * 3 / 2
  // is 151, while 3 / 2 on its own would be 1.
  EXPECT_GT(missed(Level::special_teams), missed(Level::average) * 3 / 2);
}

TEST(FootballFieldGoal, TriedOnlyWithinFiftyYardsAndLessLikelyFartherOut) {
  struct Case {
    int ball_on;
    bool in_range;
  };
  // Range is counted from the line of scrimmage to the goal line, without the extra length of the
  // kick: from the 50 it is exactly 50 and allowed, from the 49 it is 51 and refused.
  for (const Case c : {Case{49, false}, Case{50, true}, Case{30, false}, Case{97, true}}) {
    EXPECT_EQ(field_goal_in_range(at_scrimmage(0, c.ball_on, 4, 10)), c.in_range) << c.ball_on;
  }
  // The chance must fall strictly with every added yard, so a curve that is flat or capped over
  // any stretch within range fails here.
  for (int yards = 1; yards <= kFieldGoalRange; ++yards) {
    EXPECT_LT(field_goal_chance(yards), field_goal_chance(yards - 1)) << yards;
  }
  EXPECT_GT(field_goal_chance(5), 0.85f);
  EXPECT_LT(field_goal_chance(50), 0.4f);
}

TEST(FootballFieldGoal, AMissComesBackToTheLineWhereTheOtherTeamTakesOver) {
  int misses = 0;
  for (uint16_t seed = 0; seed < 300 && misses < 5; ++seed) {
    // From the 55 the goal line is 45 yards away, within range, yet far enough out that misses
    // turn up.
    GameState s = at_scrimmage(0, 55, 4, 8);
    RandomSource random = seeded(seed);
    const PlayResult r = run_play(s, Play::field_goal, Defense::all_round, random);
    if (r.outcome != Outcome::field_goal_missed) continue;
    ++misses;
    EXPECT_EQ(s.offense, 1);
    EXPECT_EQ(s.ball_on, 45);  // the 45 of the kicking team, now in the other team's yards
    EXPECT_EQ(s.down, 1);
    EXPECT_EQ(s.to_go, 10);
    EXPECT_EQ(s.teams[0].score, 0);
    // Possession changes but the ball does not move on the field, so the absolute start and end
    // agree even though ball_on goes from 55 to 45.
    EXPECT_EQ(r.end_abs, r.start_abs);
  }
  EXPECT_EQ(misses, 5);
}

TEST(FootballKickoff, OnsideKickGoesTenYardsAndUsuallyFails) {
  int kept = 0, tries = 0;
  for (uint16_t seed = 0; seed < 2000; ++seed) {
    GameState s = at_scrimmage(0, 20, 1, 10);
    // Turns the scrimmage state into a kickoff by team 0. The kick leaves from the kicker's 35, as
    // the checks below show, so the 20 given to at_scrimmage plays no part in the expected spot.
    s.phase = Phase::kickoff;
    s.kicker = 0;
    s.offense = 1;
    RandomSource random = seeded(seed);
    const PlayResult r = kick_off(s, true, random);
    ++tries;
    // The length is asserted before the spots, which are worked out from it.
    ASSERT_GE(r.kick_yards, 10);
    ASSERT_LE(r.kick_yards, 15);
    ASSERT_EQ(s.phase, Phase::scrimmage);
    EXPECT_EQ(s.down, 1);
    if (r.outcome == Outcome::onside_recovered) {
      ++kept;
      EXPECT_EQ(s.offense, 0);
      // A kick of 12 yards recovered by the kicking team puts it on its own 47.
      EXPECT_EQ(s.ball_on, 35 + r.kick_yards);  // where the kicking team recovered it
    } else {
      ASSERT_EQ(r.outcome, Outcome::onside_lost);
      EXPECT_EQ(s.offense, 1);
      // The same 12 yards lost give the receivers 100 - 35 - 12 = 53. The longest kick, 15 yards,
      // gives exactly 50, hence the lower bound that follows.
      EXPECT_EQ(s.ball_on, 100 - 35 - r.kick_yards);  // close to the kicker's goal
      EXPECT_GE(s.ball_on, 50);
    }
  }
  EXPECT_GT(kept, 0);
  // Fewer than one kick in three may be recovered; multiplying the count avoids dividing whole
  // numbers.
  EXPECT_LT(kept * 3, tries);
}

TEST(FootballKickoff, NormalKickoffPinsTheReceiverDeep) {
  long total = 0;
  for (uint16_t seed = 0; seed < 1000; ++seed) {
    GameState s = at_scrimmage(0, 20, 1, 10);
    s.phase = Phase::kickoff;
    s.kicker = 0;
    s.offense = 1;
    RandomSource random = seeded(seed);
    const PlayResult r = kick_off(s, false, random);
    // A return for a touchdown is followed by another kickoff, so there is no receiving spot to
    // check and offense no longer names the receiver.
    if (r.touchdown) continue;
    EXPECT_EQ(s.offense, 1);
    if (r.touchback) {
      EXPECT_EQ(s.ball_on, 20);
    }
    total += s.ball_on;
  }
  EXPECT_LT(total / 1000, 40);
}

TEST(FootballClock, EveryPlayTakesTimeAndQuartersFollowEachOther) {
  RandomSource random = seeded(9);
  GameState s = at_scrimmage(0, 30, 1, 10, 1, kQuarterSeconds);
  for (int p = 1; p <= 7; ++p) {
    const int before = s.clock_s;
    // Each play runs on a copy, so all seven start from the same clock, down and spot, and s
    // itself is still first and ten on the 30 when the loop ends.
    GameState copy = s;
    run_play(copy, static_cast<Play>(p), Defense::all_round, random);
    EXPECT_LT(copy.clock_s, before) << p;
  }
  // The quarter's last play: the clock stops at 0 and the statistics come next.
  s.clock_s = 10;
  // With 10 seconds left the play uses up the quarter, and the clock must stop at 0 instead of
  // going negative. The gain still counts: 30 + 3 = 33 and second down, which the next quarter has
  // to carry over.
  PlayResult r = gain_from_scrimmage(s, 3, 30, random);
  EXPECT_TRUE(r.quarter_ended);
  EXPECT_EQ(s.clock_s, 0);
  EXPECT_EQ(s.phase, Phase::quarter_over);
  // The second quarter goes on with the same ball, down and distance, the
  // teams playing the other way.
  const bool right_before = attacks_right(s, 0);
  // start_next_quarter is called once a play has left the phase at quarter_over. It both advances
  // the quarter and refills the clock.
  start_next_quarter(s);
  EXPECT_EQ(s.quarter, 2);
  EXPECT_EQ(s.clock_s, kQuarterSeconds);
  EXPECT_EQ(s.phase, Phase::scrimmage);
  EXPECT_EQ(s.ball_on, 33);
  EXPECT_EQ(s.down, 2);
  EXPECT_NE(attacks_right(s, 0), right_before);
  // The second half opens with a kickoff by the team that received the first.
  s.opening_receiver = 1;
  // No toss was played in this test, so the opening receiver is set by hand above. A nearly empty
  // clock lets one short play end the second quarter.
  s.clock_s = 5;
  gain_from_scrimmage(s, 3, 30, random);
  start_next_quarter(s);
  EXPECT_EQ(s.quarter, 3);
  EXPECT_EQ(s.phase, Phase::kickoff);
  // Team 1 received the opening kickoff, so it kicks now and team 0 receives.
  EXPECT_EQ(s.kicker, 1);
  EXPECT_EQ(s.offense, 0);
}

TEST(FootballClock, FourQuartersThenTheEndOrSuddenDeath) {
  struct Case {
    int score0, score1;
    Phase want;
  };
  for (const Case c : {Case{21, 17, Phase::game_over}, Case{3, 10, Phase::game_over}, Case{14, 14, Phase::coin_toss}}) {
    // The clock is already at 0 in the fourth quarter and the phase is set by hand below, so only
    // the step between quarters is under test and no play can change the score.
    GameState s = at_scrimmage(0, 30, 1, 10, 4, 0);
    s.teams[0].score = c.score0;
    s.teams[1].score = c.score1;
    s.phase = Phase::quarter_over;
    start_next_quarter(s);
    EXPECT_EQ(s.phase, c.want) << c.score0 << "-" << c.score1;
    if (c.want == Phase::coin_toss) {
      // For a tie the overtime quarter, the sudden death flag and a full clock are already in
      // place while the toss is still to come.
      EXPECT_EQ(s.quarter, kOvertime);
      EXPECT_TRUE(s.sudden_death);
      EXPECT_EQ(s.clock_s, kQuarterSeconds);
    }
  }
}

TEST(FootballSuddenDeath, TheFirstScoreWins) {
  struct Case {
    const char* what;
    // Each case plays its own kind of score on the state passed by reference, so the checks after
    // the call see what the play did to it.
    std::function<PlayResult(GameState&, RandomSource&)> score;
    int winner;
  };
  const Case cases[] = {
      {"touchdown, no extra point", [](GameState& s, RandomSource& r) { return gain_from_scrimmage(s, 10, 20, r); }, 0},
      {"safety", [](GameState& s, RandomSource& r) {
         // The shared setup has the ball on the 95; moving it to the 2 makes the loss of 5 a
         // safety, which gives the points and the game to team 1.
         s.ball_on = 2;
         return gain_from_scrimmage(s, -5, 20, r);
       }, 1},
      {"field goal", [](GameState& s, RandomSource& r) {
         // Kicks are tried on copies until one is good, and only that copy is kept. Misses and
         // penalties therefore leave no trace in s, while the random source moves on and gives
         // each try new draws.
         for (;;) {
           GameState copy = s;
           const PlayResult p = run_play(copy, Play::field_goal, Defense::all_round, r);
           if (p.outcome == Outcome::field_goal_good) {
             s = copy;
             return p;
           }
         }
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState s = at_scrimmage(0, 95, 1, 5, kOvertime, 400);
    s.sudden_death = true;
    // The score starts level, so whichever team scores must become the leader.
    s.teams[0].score = s.teams[1].score = 10;
    RandomSource random = seeded(5);
    const PlayResult r = c.score(s, random);
    EXPECT_TRUE(r.game_won);
    // The touchdown has already decided the game, so no extra point is tried.
    EXPECT_FALSE(r.extra_point_tried);
    // A winning score does not jump straight to game_over: it leaves quarter_over first, and
    // start_next_quarter then ends the game in place of opening another quarter.
    EXPECT_EQ(s.phase, Phase::quarter_over);
    EXPECT_EQ(leader(s), c.winner);
    start_next_quarter(s);
    EXPECT_EQ(s.phase, Phase::game_over);
  }
  // Overtime run out without a score: the game ends tied.
  GameState s = at_scrimmage(0, 30, 1, 10, kOvertime, 5);
  s.sudden_death = true;
  RandomSource random = seeded(5);
  // With 5 seconds left this play runs out the overtime clock at 10 yards or less gained and no
  // score, so there is nothing left to decide the tie.
  gain_from_scrimmage(s, 2, 30, random);
  start_next_quarter(s);
  EXPECT_EQ(s.phase, Phase::game_over);
  // leader gives -1 when the scores are level.
  EXPECT_EQ(leader(s), -1);
}

TEST(FootballTurnovers, FumblesAndInterceptionsChangePossession) {
  int fumbles = 0, interceptions = 0;
  RandomSource random = seeded(31);
  // Runs until both kinds of turnover have been seen 20 times, with 3,000 plays as the limit. Odd
  // and even turns alternate between two plays so that both kinds come up.
  for (int i = 0; i < 3000 && (fumbles < 20 || interceptions < 20); ++i) {
    GameState s = at_scrimmage(0, 40, 1, 10);
    const Play play = i % 2 ? Play::razzle_dazzle : Play::long_pass;
    const PlayResult r = run_play(s, play, Defense::all_round, random);
    if (r.outcome == Outcome::fumble) {
      ++fumbles;
      EXPECT_EQ(s.offense, 1);
      // The ball changes hands where the play ended: a fumble after 5 yards is at the 45, which is
      // 100 - 45 = 55 for team 1.
      EXPECT_EQ(s.ball_on, 100 - (40 + r.yards));
      EXPECT_EQ(s.teams[0].stats.fumbles_lost, 1);
    }
    // An interception run back for a touchdown leads to a kickoff, where offense is the team about
    // to receive, so the possession check would not fit it.
    if (r.outcome == Outcome::interception && !r.touchdown) {
      ++interceptions;
      EXPECT_EQ(s.offense, 1);
      EXPECT_EQ(s.teams[0].stats.interceptions_thrown, 1);
    }
  }
  EXPECT_GE(fumbles, 20);
  EXPECT_GE(interceptions, 20);
}

TEST(FootballPenalties, ReportedWithTheirYardsAndTheDownPlayedOver) {
  int seen = 0;
  RandomSource random = seeded(12);
  for (int i = 0; i < 2000; ++i) {
    // From the 40, half the distance to either goal line is at least 20 yards, more than any
    // penalty here, so the full yards are walked off.
    GameState s = at_scrimmage(0, 40, 2, 8);
    const PlayResult r = run_play(s, Play::short_pass, Defense::all_round, random);
    if (r.outcome != Outcome::penalty) continue;
    ++seen;
    EXPECT_EQ(r.penalty_yards, penalty_yards_of(r.penalty));
    EXPECT_EQ(s.offense, 0);
    // A foul by the defense may bring a first down, so down and distance are checked only for
    // fouls by the offense. There the down is repeated and the yards are added: a 10-yard penalty
    // moves the ball to the 30 with 18 to go.
    if (penalty_on_defense(r.penalty)) {
      EXPECT_EQ(s.ball_on, 40 + r.penalty_yards);
      EXPECT_EQ(s.teams[1].stats.penalty_yards, r.penalty_yards);
    } else {
      EXPECT_EQ(s.ball_on, 40 - r.penalty_yards);
      EXPECT_EQ(s.down, 2);
      EXPECT_EQ(s.to_go, 8 + r.penalty_yards);
    }
  }
  EXPECT_GT(seen, 50);
  // Near the goal line a penalty walks off half the distance.
  for (int i = 0; i < 2000; ++i) {
    GameState s = at_scrimmage(0, 6, 1, 10);
    const PlayResult r = run_play(s, Play::short_dive, Defense::all_round, random);
    if (r.outcome == Outcome::penalty && !penalty_on_defense(r.penalty)) {
      // Half of 6 is 3, less than the smallest penalty, so every foul by the offense ends on the
      // 3.
      EXPECT_EQ(r.penalty_yards, 3);
      EXPECT_EQ(s.ball_on, 3);
    }
  }
}

// The orderings the pages promise, against every defense, on a fixed seed.
struct PlayRates {
  // These fields first add up yards and counts, and after the division hold averages per draw:
  // mean in yards, the others as shares between 0 and 1.
  double mean = 0, loss = 0, fumble = 0, interception = 0, sack = 0;
};

// Draws the play 20,000 times straight from draw_play, without a GameState, so field position,
// down and clock have no influence. The random source is passed by reference, and each call goes
// on where the last one stopped.
PlayRates rates(Play play, Defense defense, Level level, RandomSource& random) {
  constexpr int kDraws = 20000;
  PlayRates r;
  for (int i = 0; i < kDraws; ++i) {
    const PlayDraw d = draw_play(play, defense, level, random);
    // The yards of an interception are not the offense's gain, so they enter neither mean nor
    // loss. The draw still counts in the divisor, so for the mean it weighs as a play of no yards.
    if (d.outcome != Outcome::interception) {
      r.mean += d.yards;
      if (d.yards < 0) r.loss += 1;
    }
    if (d.outcome == Outcome::fumble) r.fumble += 1;
    if (d.outcome == Outcome::interception) r.interception += 1;
    if (d.outcome == Outcome::sack) r.sack += 1;
  }
  r.mean /= kDraws;
  r.loss /= kDraws;
  r.fumble /= kDraws;
  r.interception /= kDraws;
  r.sack /= kDraws;
  return r;
}

TEST(FootballOdds, ThePagesOrderingsHoldAgainstEveryDefense) {
  RandomSource random = seeded(2024);
  for (int d = 1; d <= kDefenseCount; ++d) {
    const Defense defense = static_cast<Defense>(d);
    SCOPED_TRACE(std::string(defense_name(defense)));
    // Entry 0 stays unused so that a play's number is also its index.
    std::array<PlayRates, 8> r{};
    for (int p = 1; p <= 7; ++p) r[static_cast<size_t>(p)] = rates(static_cast<Play>(p), defense, Level::average, random);
    const auto& dive = r[1];
    EXPECT_GT(r[static_cast<size_t>(Play::long_pass)].interception, 1.5 * r[static_cast<size_t>(Play::short_pass)].interception);
    for (int p = 2; p <= 7; ++p) {
      EXPECT_LT(dive.loss, r[static_cast<size_t>(p)].loss) << play_name(static_cast<Play>(p));
      // Play 7 is the one the others are measured against, so it is not compared with itself.
      if (p != 7) {
        EXPECT_GT(r[7].fumble, 3 * r[static_cast<size_t>(p)].fumble) << play_name(static_cast<Play>(p));
      }
    }
    EXPECT_LT(dive.loss, 0.06);
    EXPECT_GT(r[static_cast<size_t>(Play::long_pass)].mean, r[static_cast<size_t>(Play::flair_pass)].mean);
  }
}

TEST(FootballOdds, DefensesBendThePlaysAsThePagesSay) {
  RandomSource random = seeded(99);
  // Shortens the comparisons below to the mean gain. It shares the one random source, so adding or
  // moving a comparison changes the draws of those that follow.
  const auto mean = [&](Play p, Defense d, Level l = Level::average) { return rates(p, d, l, random).mean; };
  // A defense against the run stops a dive or a sweep.
  EXPECT_LT(mean(Play::short_dive, Defense::run), 0.8 * mean(Play::short_dive, Defense::all_round));
  EXPECT_LT(mean(Play::power_sweep, Defense::run), 0.6 * mean(Play::power_sweep, Defense::all_round));
  // A pass blitz catches passers before they throw.
  EXPECT_GT(rates(Play::short_pass, Defense::blitz, Level::average, random).sack,
            3 * rates(Play::short_pass, Defense::all_round, Level::average, random).sack);
  // A level good against the run gives up long passes.
  EXPECT_GT(mean(Play::long_pass, Defense::all_round, Level::against_run),
            mean(Play::long_pass, Defense::all_round, Level::average));
  // The other side of the same level: what it gives up on long passes it gains against the run.
  EXPECT_LT(mean(Play::off_tackle, Defense::all_round, Level::against_run),
            mean(Play::off_tackle, Defense::all_round, Level::average));
  // Good special teams: the other defenses are weaker.
  EXPECT_GT(mean(Play::off_tackle, Defense::all_round, Level::special_teams),
            mean(Play::off_tackle, Defense::all_round, Level::average));
  EXPECT_GT(mean(Play::short_pass, Defense::all_round, Level::special_teams),
            mean(Play::short_pass, Defense::all_round, Level::average));
}

TEST(FootballCoach, CallsSensiblePlays) {
  RandomSource random = seeded(8);
  // The coach draws at random, so each situation is asked 200 times; one sensible answer would
  // prove little.
  for (int i = 0; i < 200; ++i) {
    // Fourth and long in its own half: a punt.
    EXPECT_EQ(choose_play(at_scrimmage(0, 30, 4, 8, 2, 400), random), Play::punt);
    // Fourth down in easy range: a field goal.
    EXPECT_EQ(choose_play(at_scrimmage(0, 80, 4, 6, 2, 400), random), Play::field_goal);
    // Behind by a touchdown late: it goes for it.
    GameState late = at_scrimmage(0, 45, 4, 6, 4, 90);
    // The defending team gets the points, which puts the offense seven behind with 90 seconds
    // left, too many for a field goal to make up.
    late.teams[1].score = 7;
    const Play p = choose_play(late, random);
    EXPECT_NE(p, Play::punt);
    EXPECT_NE(p, Play::field_goal);
    // Never a field goal out of range.
    for (int ball_on = 1; ball_on < 50; ++ball_on) {
      // The down runs through 1 to 4 with i, and 10 seconds remain in the half, so neither fourth
      // down nor a running clock may tempt the coach into a kick from beyond 50 yards.
      EXPECT_NE(choose_play(at_scrimmage(0, ball_on, 1 + i % 4, 10, 2, 10), random), Play::field_goal);
    }
  }
  GameState behind = at_scrimmage(0, 30, 1, 10, 4, 200);
  // The kicking team is team 1, so it is the one that trails, 3 to 10. With 200 seconds left it
  // tries the on-side kick; with 700 it does not.
  behind.kicker = 1;
  behind.teams[1].score = 3;
  behind.teams[0].score = 10;
  EXPECT_TRUE(choose_onside(behind));
  behind.clock_s = 700;
  EXPECT_FALSE(choose_onside(behind));
}

TEST(FootballGames, WholeComputerGamesAddUp) {
  RandomSource random = seeded(1);
  for (int g = 0; g < 300; ++g) {
    // The two levels run through all 16 pairings, the first changing each game and the second
    // every fourth: game 5 gives both teams level 2, and game 16 starts over.
    GameState s = new_game({"HOME", "AWAY"}, {static_cast<Level>(1 + g % 4), static_cast<Level>(1 + (g / 4) % 4)},
                           {true, true});
    std::array<int, 2> extra_points{};
    int quarters_seen = 0;
    // The callback receives the state before each play together with its result. Extra points are
    // tallied here because the score check below needs them apart from the other statistics.
    simulate_game(s, random, [&](const GameState& before, const PlayResult& r, Defense) {
      if (r.extra_point_good) ++extra_points[static_cast<size_t>(r.scorer)];
      if (r.quarter_ended) ++quarters_seen;
      EXPECT_GE(before.clock_s, 0);
    });
    ASSERT_EQ(s.phase, Phase::game_over);
    EXPECT_GE(s.quarter, 4);
    // A game that ended in the fourth quarter must have a winner, since a tie goes on to overtime.
    // Overtime itself may end level, so nothing is asked of it.
    if (s.quarter == 4) {
      EXPECT_NE(leader(s), -1);
    }
    for (int t = 0; t < 2; ++t) {
      const TeamStats& st = s.teams[static_cast<size_t>(t)].stats;
      // Two touchdowns, a field goal and one extra point must show as 12 + 3 + 1 = 16. Safeties
      // count for the team that earned the two points, not the one caught.
      EXPECT_EQ(s.teams[static_cast<size_t>(t)].score,
                6 * st.touchdowns + 3 * st.field_goals + 2 * st.safeties + extra_points[static_cast<size_t>(t)]);
    }
    EXPECT_GE(quarters_seen, 4);
  }
}

}  // namespace

namespace {

// Every play from every spot near either goal line, on many seeds: a play is
// worth the yards to the goal line it crossed, on the line and in the
// statistics alike.
TEST(FootballYards, AScoreCountsTheYardsToTheGoalLineOnTheLineAndInTheStatistics) {
  int touchdowns = 0, safeties = 0;
  for (int ball_on : {1, 2, 3, 4, 5, 8, 12, 45, 55, 70, 80, 88, 90, 92, 95, 97, 98, 99}) {
    for (int p = 1; p <= 7; ++p) {
      const Play play = static_cast<Play>(p);
      // Each pair of spot and play has its own seed, 953 for play 3 from the 95, so changing the
      // list of spots does not alter the draws of the remaining pairs.
      RandomSource random = seeded(static_cast<uint16_t>(ball_on * 10 + p));
      for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(std::string(play_name(play)) + " from " + std::to_string(ball_on));
        // The distance never reaches beyond the goal line: from the 95 it is 5, not 10.
        GameState s = at_scrimmage(0, ball_on, 1, std::min(10, 100 - ball_on));
        const PlayResult r = run_play(s, play, Defense::all_round, random);
        const TeamStats& st = s.teams[0].stats;
        if (r.outcome == Outcome::gain || r.outcome == Outcome::sack) {
          // What the statistics count is what the line says, within the field.
          EXPECT_GE(r.yards, -ball_on);
          EXPECT_LE(r.yards, 100 - ball_on);
          // A sack belongs to a pass play, so its lost yards go into the passing yards and leave
          // the rushing yards at 0.
          EXPECT_EQ(is_pass(play) ? st.passing_yards : st.rushing_yards, r.yards);
          EXPECT_EQ(is_pass(play) ? st.rushing_yards : st.passing_yards, 0);
        }
        if (r.touchdown && r.outcome == Outcome::gain) {
          ++touchdowns;
          // Yards beyond the goal line are cut off: a draw of 30 from the 95 counts as 5.
          EXPECT_EQ(r.yards, 100 - ball_on);
          const std::string line = result_text(s, r);
          const std::string want = std::string(play_name(play)) + ": GAIN OF " + std::to_string(100 - ball_on) +
                                   (100 - ball_on == 1 ? " YARD" : " YARDS") + " - TOUCHDOWN HOME!";
          EXPECT_EQ(line, want);
        }
        if (r.safety) {
          ++safeties;
          EXPECT_EQ(r.yards, -ball_on);
          // Only the loss is looked for, because the start of the line differs between a sack and
          // an ordinary loss.
          EXPECT_NE(result_text(s, r).find("LOSS OF " + std::to_string(ball_on) + (ball_on == 1 ? " YARD" : " YARDS")),
                    std::string::npos)
              << result_text(s, r);
        }
      }
    }
  }
  // Both counts guard against a run in which the checks on scores were hardly ever reached.
  EXPECT_GT(touchdowns, 500);
  EXPECT_GT(safeties, 50);
  // The rules' own gain, as the tests and the coach use it.
  for (int ball_on : {90, 95, 99}) {
    GameState s = at_scrimmage(0, ball_on, 2, 100 - ball_on);
    RandomSource random = seeded(4);
    EXPECT_EQ(gain_from_scrimmage(s, 30, 30, random).yards, 100 - ball_on);
  }
}

// Half the distance near either goal line: at least a yard, and at the 1,
// where no yard is left short of the line, the down is played over with
// nothing moved.
TEST(FootballPenalties, HalfTheDistanceMovesAtLeastAYardOrTheDownIsPlayedOver) {
  struct Case {
    int ball_on;
    bool on_defense;
    int want_walk;  // for a 5-yard penalty; 10 and 15 yards below
  };
  // The wanted walks are written out by hand for a 5-yard penalty. Six yards from the goal give 3,
  // nine give 4 because the half is rounded down, and from ten yards on the full 5 apply.
  const Case cases[] = {
      {99, true, 0}, {98, true, 1}, {97, true, 1}, {96, true, 2}, {94, true, 3}, {90, true, 5}, {80, true, 5},
      {1, false, 0}, {2, false, 1}, {3, false, 1}, {4, false, 2}, {9, false, 4}, {30, false, 5},
  };
  for (const Case& c : cases) {
    RandomSource random = seeded(static_cast<uint16_t>(c.ball_on));
    std::array<bool, 7> seen{};
    for (int i = 0; i < 20000; ++i) {
      const int down = 1 + i % 4;
      const int to_go = std::min(10, 100 - c.ball_on);
      GameState s = at_scrimmage(0, c.ball_on, down, to_go);
      const PlayResult r = run_play(s, i % 2 ? Play::short_pass : Play::short_dive, Defense::all_round, random);
      if (r.outcome != Outcome::penalty || penalty_on_defense(r.penalty) != c.on_defense) continue;
      seen[static_cast<size_t>(r.penalty)] = true;
      const int distance = c.on_defense ? 100 - c.ball_on : c.ball_on;
      // The general rule for all penalty sizes. With 15 yards called at a distance of 4 it is
      // min(15, max(1, 2)) = 2. A distance of 1 needs its own branch, because the minimum of one
      // yard would put the ball on the goal line.
      const int want = distance < 2 ? 0 : std::min(penalty_yards_of(r.penalty), std::max(1, distance / 2));
      SCOPED_TRACE(std::string(penalty_name(r.penalty)) + " at " + std::to_string(c.ball_on));
      // The table checks the formula as well as the rules, so a mistake made in both formula and
      // rules would still show.
      if (penalty_yards_of(r.penalty) == 5) {
        EXPECT_EQ(r.penalty_yards, c.want_walk);
      }
      EXPECT_EQ(r.penalty_yards, want);
      EXPECT_EQ(s.ball_on, c.ball_on + (c.on_defense ? want : -want));
      const std::string line = result_text(s, r);
      if (want == 0) {
        // Nothing moved: the same down again, no first down, and the line says so.
        EXPECT_FALSE(r.first_down);
        EXPECT_EQ(s.down, down);
        EXPECT_EQ(s.to_go, to_go);
        EXPECT_TRUE(line.ends_with(" AT THE 1 - REPEAT THE DOWN")) << line;
      } else {
        // The comma and the space belong to the search: without them a line with 10 YARDS would
        // match too.
        EXPECT_EQ(line.find(", 0 YARDS"), std::string::npos) << line;
      }
    }
    // All three kinds on that side must have come up, otherwise a rule for one of them could go
    // unchecked at this spot.
    const int kinds = static_cast<int>(std::count(seen.begin(), seen.end(), true));
    EXPECT_EQ(kinds, 3) << c.ball_on;  // each of the three on that side
  }
}

// A kick's length is the yards to the goal plus 17. Close in nearly sure,
// past 50 yards steeply less likely: a 60-yard kick rare, 65 almost never.
TEST(FootballFieldGoal, TheOddsFallSteeplyPastFiftyYards) {
  struct Case {
    int kick;
    float at_least, at_most;
  };
  const Case cases[] = {{18, 0.95f, 0.98f}, {30, 0.95f, 0.98f}, {40, 0.90f, 0.98f}, {45, 0.82f, 0.95f},
                        {50, 0.55f, 0.80f}, {55, 0.20f, 0.45f}, {60, 0.04f, 0.15f}, {65, 0.0f, 0.03f},
                        {67, 0.0f, 0.02f}};
  for (const Case& c : cases) {
    // field_goal_chance takes the yards to the goal line, so the part of the kick behind the line
    // is subtracted first: a 50-yard kick is asked for as 33.
    const float p = field_goal_chance(c.kick - kFieldGoalBehindLine);
    EXPECT_GE(p, c.at_least) << c.kick;
    EXPECT_LE(p, c.at_most) << c.kick;
  }
  // Measured on the field: 2,000 kicks from the opponent's 45 (62 yards) and
  // from its 48 (65 yards) against a defense that blocks nothing more.
  for (const Case& c : {Case{62, 0.0f, 0.12f}, Case{65, 0.0f, 0.04f}, Case{35, 0.88f, 1.0f}}) {
    RandomSource random = seeded(static_cast<uint16_t>(c.kick));
    int good = 0;
    for (int i = 0; i < 2000; ++i) {
      // Turns the kick's length back into a spot: 62 - 17 = 45 yards to go, which is the 55 in the
      // offense's own count.
      GameState s = at_scrimmage(0, 100 - (c.kick - kFieldGoalBehindLine), 4, 10);
      const PlayResult r = run_play(s, Play::field_goal, Defense::all_round, random);
      EXPECT_EQ(r.kick_distance, c.kick);
      if (r.outcome == Outcome::field_goal_good) ++good;
    }
    EXPECT_GE(good, static_cast<int>(c.at_least * 2000)) << c.kick;
    EXPECT_LE(good, static_cast<int>(c.at_most * 2000)) << c.kick;
  }
}

TEST(FootballDowns, GoalToGoWhereTheLineToGainIsTheGoalLine) {
  struct Case {
    int ball_on, to_go;
    bool goal_to_go;
  };
  // It is goal to go when spot and distance together reach 100. From the 90 with 10 to go they do;
  // from the 89 they give 99, and from the 95 with 3 to go only 98.
  for (const Case c : {Case{95, 5, true}, Case{99, 1, true}, Case{91, 9, true}, Case{90, 10, true},
                       Case{89, 10, false}, Case{95, 3, false}, Case{50, 10, false}}) {
    EXPECT_EQ(goal_to_go(at_scrimmage(0, c.ball_on, 2, c.to_go)), c.goal_to_go) << c.ball_on << " " << c.to_go;
  }
  // A first down inside the 10, and a loss from there, stay goal to go.
  GameState s = at_scrimmage(0, 85, 1, 10);
  RandomSource random = seeded(2);
  gain_from_scrimmage(s, 10, 30, random);
  EXPECT_TRUE(goal_to_go(s));
  gain_from_scrimmage(s, -3, 30, random);
  // The first gain makes it first and 5 on the 95; the loss of 3 moves the ball to the 92 and the
  // distance to 8, and 92 + 8 is again 100.
  EXPECT_EQ(s.to_go, 8);
  EXPECT_TRUE(goal_to_go(s));
}

// The coach remembers the offense's last calls and leans its defense toward
// the one that stops them.
TEST(FootballCoach, TheDefenseReadsTheOffensesLastCalls) {
  struct Share {
    double run = 0, pass = 0, blitz = 0;
  };
  // Asks for 4,000 defenses against an offense with the given memory and returns the share of each
  // kind. The seed is the same on every call, so differences between the shares come from the
  // remembered calls.
  const auto shares = [](const CallMemory& calls) {
    GameState s = at_scrimmage(0, 40, 1, 10);
    s.teams[0].last_calls = calls;
    RandomSource random = seeded(6);
    Share share;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
      const Defense d = choose_defense(s, random);
      if (d == Defense::run) share.run += 1.0 / kDraws;
      if (d == Defense::pass) share.pass += 1.0 / kDraws;
      if (d == Defense::blitz) share.blitz += 1.0 / kDraws;
    }
    return share;
  };
  const auto all = [](Play play) {
    CallMemory calls{};
    calls.fill(static_cast<int8_t>(play));
    return calls;
  };
  // An empty memory is the baseline for the comparisons that follow.
  const Share none = shares({});
  const Share deep = shares(all(Play::long_pass));
  const Share runs = shares(all(Play::short_dive));
  EXPECT_GT(deep.pass, 2 * none.pass);
  EXPECT_GT(deep.blitz, none.blitz);
  EXPECT_GT(runs.run, 2 * none.run);
  EXPECT_LT(runs.pass, none.pass);
  // The calls are remembered as they are made, newest first; kicks are not.
  GameState s = at_scrimmage(0, 40, 1, 10);
  RandomSource random = seeded(3);
  run_play(s, Play::power_sweep, Defense::all_round, random);
  s = at_scrimmage(0, 40, 1, 10);
  // Puts one known call into the memory, so that the next play must push it from the first place
  // to the second.
  s.teams[0].last_calls = {static_cast<int8_t>(Play::power_sweep)};
  run_play(s, Play::flair_pass, Defense::all_round, random);
  EXPECT_EQ(s.teams[0].last_calls[0], static_cast<int8_t>(Play::flair_pass));
  EXPECT_EQ(s.teams[0].last_calls[1], static_cast<int8_t>(Play::power_sweep));
  // The pass may have ended in a score or a turnover, so a fourth down for team 0 is set up again
  // before the punt.
  s.phase = Phase::scrimmage;
  s.offense = 0;
  s.down = 4;
  run_play(s, Play::punt, Defense::all_round, random);
  EXPECT_EQ(s.teams[0].last_calls[0], static_cast<int8_t>(Play::flair_pass));
}

// One play called over and over stops working: against the coach, no single
// play scores more than a few points a game above the coach's own mix.
TEST(FootballCoach, NoOnePlayCalledOverAndOverBeatsAMixedCaller) {
  constexpr int kGames = 300;
  // Gives the average score of the side that uses the caller; the other side's entry stays empty
  // and is left to the coach. The side alternates from game to game, so neither place at the table
  // favors the caller.
  const auto points = [](const PlayCaller& caller) {
    RandomSource random = seeded(17);
    long total = 0;
    for (int g = 0; g < kGames; ++g) {
      GameState s = new_game({"HOME", "AWAY"}, {static_cast<Level>(1 + g % 4), static_cast<Level>(1 + (g / 4) % 4)},
                             {true, true});
      const size_t side = static_cast<size_t>(g % 2);
      std::array<PlayCaller, 2> callers{};
      callers[side] = caller;
      simulate_game(s, random, {}, callers);
      total += s.teams[side].score;
    }
    return static_cast<double>(total) / kGames;
  };
  // With an empty caller both sides are played by the coach, over the same seed and the same
  // levels as the single plays below. The bound allows each of them 3 points a game more than
  // this.
  const double mixed = points({});
  for (int p = 1; p <= 7; ++p) {
    const Play play = static_cast<Play>(p);
    EXPECT_LE(points(one_play_caller(play)), mixed + 3.0) << play_name(play) << " against a mix of " << mixed;
  }
}

}  // namespace
