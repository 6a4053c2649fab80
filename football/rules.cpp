/*
 * Holds the rules of play: each kick or play from scrimmage changes a GameState and returns a
 * PlayResult describing what happened. The public entry points record the starting spot, draw from
 * the RandomSource, run the clock, move the ball or change possession, and leave through finish,
 * which works out the end spot and parks the phase when a quarter or the game is over.
 * start_next_quarter then picks up from there. Ball positions count from the own goal of the team
 * in possession, so a change of sides turns x into 100 - x. Outcomes depend on the number and
 * order of draws, so reordering them changes a game replayed from the same seed.
 */
#include "football/rules.h"

#include <algorithm>
#include <cmath>

#include "console/poison.h"

using namespace console;

namespace football {
namespace {

constexpr int kTouchbackLine = 20;
constexpr int kOnsideMin = 10;       // an on-side kick must go at least 10 yards
constexpr int kOnsideMax = 15;
constexpr float kPenaltyChance = 0.065f;

float uniform(RandomSource& random) { return random.next(); }
// Spends one draw whatever p is, even 0, so changing odds does not shift the draws that follow.
bool chance(RandomSource& random, float p) { return random.next() < p; }
// A whole number from lo to hi, each equally likely.
int roll(RandomSource& random, int lo, int hi) {
  // An empty or single-value range returns without a draw. Otherwise the draw is scaled to the
  // number of values and cut down: for 8 to 14, a draw of 0.5 gives 8 + 3 = 11. The min keeps a
  // product rounded up to the full width from giving hi + 1.
  if (hi <= lo) return lo;
  const int n = lo + static_cast<int>(random.next() * static_cast<float>(hi - lo + 1));
  return std::min(n, hi);
}
// From lo to hi, the middle more likely than the ends.
int roll_middle(RandomSource& random, int lo, int hi) {
  // The mean of two draws peaks in the middle. For 33 to 56, a mean of 0.5 gives 11.5, rounded to
  // 12, hence 45.
  const float u = (random.next() + random.next()) / 2.0f;
  return lo + static_cast<int>(std::lround(u * static_cast<float>(hi - lo)));
}

// The fields are filled by position in the table below, so their order and the columns must change
// together. gain_min to gain_max is the ordinary gain, break_min to break_max the one when the
// runner breaks loose, and air_min to air_max how far an intercepted ball flew.
struct BaseOdds {
  float fumble, interception, incomplete, sack, loss;
  int loss_max;
  float breakaway;
  int gain_min, gain_max, break_min, break_max, air_min, air_max;
  float throw_time;  // how long the passer holds the ball, for the blitz
};

// Indexed by play number - 1; the two kicks have no odds of this kind.
constexpr std::array<BaseOdds, 7> kBase = {{
    // fumble int    incomp sack   loss   lmax break  gain    break    air
    {0.010f, 0.000f, 0.00f, 0.00f, 0.030f, 2, 0.020f, 1, 6, 8, 20, 0, 0, 0.0f},       // short dive
    {0.020f, 0.000f, 0.00f, 0.00f, 0.200f, 6, 0.100f, 2, 10, 12, 55, 0, 0, 0.0f},     // power sweep
    {0.015f, 0.000f, 0.00f, 0.00f, 0.110f, 4, 0.050f, 1, 8, 10, 35, 0, 0, 0.0f},      // off tackle
    {0.005f, 0.020f, 0.22f, 0.03f, 0.060f, 4, 0.030f, 2, 8, 10, 30, 0, 5, 0.5f},      // flair pass
    {0.005f, 0.090f, 0.52f, 0.09f, 0.000f, 1, 0.180f, 16, 38, 40, 75, 20, 45, 1.3f},  // long pass
    {0.005f, 0.035f, 0.33f, 0.06f, 0.000f, 1, 0.050f, 5, 15, 16, 40, 6, 16, 1.0f},    // short pass
    {0.200f, 0.030f, 0.00f, 0.00f, 0.400f, 12, 0.080f, 3, 14, 25, 70, 5, 20, 0.0f},   // razzle-dazzle
}};

// How a defense bends the odds: multipliers, and for the blitz the chance of
// catching a passer who holds the ball a normal time.
struct Bend {
  // The defaults leave the odds as they are: 1 for the multipliers and 0 for sack_add, which is
  // added rather than multiplied. The tables below fill the fields by position.
  float run_gain = 1, run_loss = 1, run_break = 1;
  float pass_gain = 1, incomplete = 1, interception = 1, pass_break = 1;
  float sack_add = 0, fumble = 1;
};

// The play called by the defending side; play_odds multiplies this with level_bend, so a run
// defense by a team good against the run cuts run gains to 0.60 * 0.80 = 0.48 of normal.
Bend defense_bend(Defense defense) {
  switch (defense) {
    case Defense::run: return {0.60f, 1.25f, 0.30f, 1.20f, 0.85f, 0.80f, 1.40f, 0.00f, 1.0f};
    case Defense::pass: return {1.20f, 0.75f, 1.40f, 0.80f, 1.30f, 1.60f, 0.60f, 0.01f, 1.0f};
    case Defense::blitz: return {1.00f, 1.40f, 1.80f, 1.20f, 0.90f, 1.00f, 1.50f, 0.22f, 1.3f};
    case Defense::special_teams: return {1.15f, 0.85f, 1.20f, 1.15f, 0.90f, 0.90f, 1.20f, 0.00f, 1.0f};
    case Defense::all_round: break;
  }
  return {};
}

Bend level_bend(Level level) {
  switch (level) {
    case Level::against_run: return {0.80f, 1.20f, 0.60f, 1.10f, 0.95f, 1.00f, 1.50f, 0.00f, 1.0f};
    case Level::against_pass: return {1.12f, 0.85f, 1.30f, 0.88f, 1.15f, 1.35f, 1.00f, 0.01f, 1.0f};
    case Level::special_teams: return {1.10f, 0.90f, 1.15f, 1.10f, 0.92f, 0.90f, 1.15f, 0.00f, 1.0f};
    case Level::average: break;
  }
  return {};
}

constexpr float kDeepCoverageBreak = 0.5f, kDeepCoverageGain = 0.75f;

// The cap of 0.95 leaves every bent chance some room to fail, however the multipliers stack.
float clamp01(float p) { return std::clamp(p, 0.0f, 0.95f); }

int other(int team) { return 1 - team; }

// A kick's return: a team with good special teams runs back farther, and
// gives up less when it covers.
int return_length(const GameState& state, int receiver, int lo, int hi, float breakaway, RandomSource& random) {
  // Both effects can apply at once: 1.35 * 0.8 = 1.08. The scale also bends the chance of a long
  // runback, but not the length of one, which is rolled evenly from 25 to 100 and may exceed the
  // field; callers cut it at the goal line.
  float scale = 1.0f;
  if (state.teams[receiver].level == Level::special_teams) scale *= 1.35f;
  if (state.teams[other(receiver)].level == Level::special_teams) scale *= 0.8f;
  if (chance(random, breakaway * scale)) return roll(random, 25, 100);
  return static_cast<int>(std::lround(static_cast<float>(roll_middle(random, lo, hi)) * scale));
}

// Needs r.offense set beforehand, since the time is credited to that team even if the ball changes
// hands later. Possession gets only what was left on the clock: a 30-second play with 12 seconds
// left adds 12, while r.seconds keeps 30. The play still counts in full; finish acts on
// quarter_ended afterwards.
void tick(GameState& state, PlayResult& r, int seconds) {
  r.seconds = seconds;
  state.teams[r.offense].stats.possession_s += std::min(seconds, state.clock_s);
  state.clock_s -= seconds;
  if (state.clock_s <= 0) {
    state.clock_s = 0;
    r.quarter_ended = true;
  }
}

// A gain cut at the goal line ahead, a loss at the one behind.
int to_the_goal_lines(const GameState& state, int yards) { return std::clamp(yards, -state.ball_on, 100 - state.ball_on); }

void remember_call(Team& team, Play play) {
  // Shifts the calls one place back, dropping the oldest, so the newest is at index 0. The copy
  // runs from the back because the ranges overlap.
  std::copy_backward(team.last_calls.begin(), team.last_calls.end() - 1, team.last_calls.end());
  team.last_calls[0] = static_cast<int8_t>(play);
}

void first_and_ten(GameState& state) {
  state.down = 1;
  // Inside the 10 the distance is only what is left to the goal: on the 94 it is 6. ball_on must
  // be set before this is called.
  state.to_go = std::min(10, 100 - state.ball_on);
}

// The other team takes the ball at `spot`, counted in its own yards.
void change_possession(GameState& state, int spot) {
  // Flips whichever team is in state.offense, so kicks set that to the kicker first. The clamp
  // keeps the new spot off both goal lines, and must come before first_and_ten, which reads
  // ball_on.
  state.offense = other(state.offense);
  state.ball_on = std::clamp(spot, 1, 99);
  first_and_ten(state);
  state.phase = Phase::scrimmage;
}

// In sudden death the first score of any kind wins; finish then stops play even with time on the
// clock.
void score_won_overtime(GameState& state, PlayResult& r) {
  if (state.sudden_death) r.game_won = true;
}

// The scorer need not be the offense: returns of kicks and interceptions end here too. Six points
// go on before the overtime test, and a winning touchdown gets no extra point. The scorer then
// kicks off, and ball_on is left stale because the next kick sets it.
void touchdown(GameState& state, PlayResult& r, int scorer, RandomSource& random) {
  r.touchdown = true;
  r.scorer = scorer;
  Team& team = state.teams[scorer];
  team.score += 6;
  ++team.stats.touchdowns;
  score_won_overtime(state, r);
  if (!r.game_won) {
    // The extra point is kicked at once, untimed; good special teams block more.
    r.extra_point_tried = true;
    const float block = state.teams[other(scorer)].level == Level::special_teams ? 0.07f : 0.02f;
    if (chance(random, block)) {
      r.extra_point_blocked = true;
    } else if (chance(random, 0.96f)) {
      r.extra_point_good = true;
      team.score += 1;
    }
  }
  state.kicker = scorer;
  state.offense = other(scorer);
  state.phase = Phase::kickoff;
}

// Here scorer is the team without the ball. The team that gave up the two points also kicks next,
// from a free kick, unlike after a touchdown or field goal, where the scorer kicks off.
void safety(GameState& state, PlayResult& r, int scorer) {
  r.safety = true;
  r.scorer = scorer;
  state.teams[scorer].score += 2;
  ++state.teams[scorer].stats.safeties;
  score_won_overtime(state, r);
  state.kicker = other(scorer);
  state.offense = scorer;
  state.phase = Phase::free_kick;
}

void field_goal_scored(GameState& state, PlayResult& r) {
  r.scorer = state.offense;
  state.teams[state.offense].score += 3;
  ++state.teams[state.offense].stats.field_goals;
  score_won_overtime(state, r);
  // The points and the kicker are taken from state.offense, so the swap has to come after them.
  state.kicker = state.offense;
  state.offense = other(state.offense);
  state.phase = Phase::kickoff;
}

// Moves the ball by a gain or loss from scrimmage and counts the down.
void advance(GameState& state, PlayResult& r, int yards, RandomSource& random) {
  const int spot = state.ball_on + yards;
  // Reaching either goal line ends the matter before downs are looked at, so a fourth-down
  // touchdown is never a turnover.
  if (spot >= 100) {
    touchdown(state, r, state.offense, random);
    return;
  }
  if (spot <= 0) {
    safety(state, r, other(state.offense));
    return;
  }
  state.ball_on = spot;
  state.to_go -= yards;
  // The line to gain is tested before the down is counted. On fourth and 3 from the 60, a gain of
  // 2 leaves 1 to go, the count reaches 5 and the other team starts on its 100 - 62 = 38.
  if (state.to_go <= 0) {
    r.first_down = true;
    ++state.teams[state.offense].stats.first_downs;
    first_and_ten(state);
    return;
  }
  if (++state.down > 4) {
    r.turnover_on_downs = true;
    change_possession(state, 100 - state.ball_on);
  }
}

Penalty draw_penalty(Play play, RandomSource& random) {
  const float u = uniform(random);
  if (u < 0.20f) return Penalty::false_start;
  if (u < 0.50f) return Penalty::holding;
  if (u < 0.60f) return Penalty::illegal_motion;
  if (u < 0.80f) return Penalty::offside;
  // Pass interference needs a pass. On any other play its tenth goes to face mask, which then has
  // 20 % instead of 10 %.
  if (u < 0.90f && is_pass(play)) return Penalty::pass_interference;
  return Penalty::face_mask;
}

// Near a goal line a penalty walks off half the distance to it, rounded down
// but at least a yard; at the 1 there is no yard to give short of the line,
// and the down is played over where it was.
int penalty_walk(int full, int distance) {
  if (distance < 2) return 0;
  // A 15-yard penalty 25 yards from the goal walks min(15, 12) = 12; a 10-yard one 7 yards away
  // walks 3. The ball so never reaches a goal line by penalty.
  return std::min(full, std::max(1, distance / 2));
}

void apply_penalty(GameState& state, PlayResult& r, Penalty penalty) {
  r.outcome = Outcome::penalty;
  r.penalty = penalty;
  const int full = penalty_yards_of(penalty);
  Team& team = state.teams[penalty_on_defense(penalty) ? other(state.offense) : state.offense];
  if (penalty_on_defense(penalty)) {
    const int walk = penalty_walk(full, 100 - state.ball_on);
    r.penalty_yards = walk;
    state.ball_on += walk;
    state.to_go -= walk;
    const bool automatic = penalty == Penalty::pass_interference || penalty == Penalty::face_mask;
    // Pass interference and face mask give a first down whatever the distance; offside only if the
    // walk covers it, as with 5 yards on third and 4. In every other case the down number stays,
    // so the down is replayed.
    if (walk > 0 && (state.to_go <= 0 || automatic)) {
      r.first_down = true;
      ++state.teams[state.offense].stats.first_downs;
      first_and_ten(state);
    }
  } else {
    const int walk = penalty_walk(full, state.ball_on);
    r.penalty_yards = walk;
    state.ball_on -= walk;
    state.to_go += walk;
  }
  ++team.stats.penalties;
  team.stats.penalty_yards += r.penalty_yards;
}

// Runs last, when the phase is settled. For a touchdown or safety the end spot comes from the
// scorer, because state.offense has already been turned to the next kick's receiver. What remains
// outside scrimmage is a good field goal, which ends where it started.
void finish(GameState& state, PlayResult& r) {
  if (r.touchdown) {
    r.end_abs = absolute_yards(state, r.scorer, 100);
  } else if (r.safety) {
    r.end_abs = absolute_yards(state, other(r.scorer), 0);
  } else if (state.phase == Phase::scrimmage) {
    r.end_abs = absolute_yards(state, state.offense, state.ball_on);
  } else {
    r.end_abs = r.start_abs;
  }
  if (r.game_won || r.quarter_ended) {
    // The phase the play led to is kept aside, so that a drive or a pending kickoff can resume
    // after the break.
    state.after_quarter = state.phase;
    state.phase = Phase::quarter_over;
  }
}

void punt(GameState& state, PlayResult& r, Defense defense, RandomSource& random) {
  Team& kicking = state.teams[state.offense];
  const int receiver = other(state.offense);
  float block = 0.01f;
  if (defense == Defense::special_teams) block += 0.04f;
  if (state.teams[receiver].level == Level::special_teams) block += 0.02f;
  tick(state, r, roll(random, 8, 14));
  if (chance(random, block)) {
    r.outcome = Outcome::punt_blocked;
    // The ball is lost 3 to 8 yards behind the line, but no deeper than the kicker's 1: from the 5
    // with a roll of 6, max(1, -1) = 1 and the receivers start on their 99.
    change_possession(state, 100 - std::max(1, state.ball_on - roll(random, 3, 8)));
    return;
  }
  r.outcome = Outcome::punt;
  r.kick_yards = roll_middle(random, 33, 56);
  ++kicking.stats.punts;
  kicking.stats.punt_yards += r.kick_yards;
  const int lands = state.ball_on + r.kick_yards;
  if (lands >= 100) {
    r.touchback = true;
    change_possession(state, kTouchbackLine);
    return;
  }
  const float breakaway = defense == Defense::special_teams ? 0.04f : 0.015f;
  r.return_yards = return_length(state, receiver, 0, 14, breakaway, random);
  // From the 30, a 45-yard punt lands on the 75; with an 8-yard return the receivers have it on
  // their 25 + 8 = 33.
  const int spot = 100 - lands + r.return_yards;
  if (spot >= 100) {
    // A return is worth at most the distance to the goal: a punt fielded at the kicker's 90 leaves
    // 90 yards to run, which is lands itself.
    r.return_yards = lands;
    state.offense = receiver;
    touchdown(state, r, receiver, random);
    return;
  }
  change_possession(state, spot);
}

void field_goal(GameState& state, PlayResult& r, Defense defense, RandomSource& random) {
  Team& kicking = state.teams[state.offense];
  const int to_goal = 100 - state.ball_on;
  r.kick_distance = to_goal + kFieldGoalBehindLine;
  ++kicking.stats.field_goal_tries;
  tick(state, r, 5);
  float block = 0.02f;
  if (defense == Defense::special_teams) block += 0.05f;
  if (state.teams[other(state.offense)].level == Level::special_teams) block += 0.04f;
  // The block is drawn before the kick's own chance, so field_goal_chance applies only to kicks
  // that get away.
  if (chance(random, block)) {
    r.outcome = Outcome::field_goal_blocked;
    change_possession(state, 100 - state.ball_on);
    return;
  }
  if (chance(random, field_goal_chance(to_goal))) {
    r.outcome = Outcome::field_goal_good;
    field_goal_scored(state, r);
    return;
  }
  // A miss sails out of the end zone and comes back to the line of scrimmage.
  r.outcome = Outcome::field_goal_missed;
  change_possession(state, 100 - state.ball_on);
}

// A kick to the other team from the kicker's own `line`.
PlayResult kick(GameState& state, int line, bool free, RandomSource& random) {
  PlayResult r;
  r.offense = state.kicker;
  const int receiver = other(state.kicker);
  r.start_abs = absolute_yards(state, state.kicker, line);
  r.outcome = free ? Outcome::free_kick : Outcome::kickoff;
  tick(state, r, roll(random, 5, 10));
  state.offense = state.kicker;  // change_possession hands the ball to the receiver
  r.kick_yards = free ? roll_middle(random, 38, 60) : roll_middle(random, 52, 72);
  const int lands = line + r.kick_yards;  // in the kicker's yards
  // A kick landing 1 to 3 yards beyond the goal line is still run out: at 102, a return of 20
  // brings it to the receivers' 100 - 102 + 20 = 18. From 104 on it is a touchback.
  if (lands >= 104) {
    r.touchback = true;
    change_possession(state, kTouchbackLine);
  } else {
    r.return_yards = return_length(state, receiver, 14, 32, 0.012f, random);
    const int spot = 100 - lands + r.return_yards;
    if (spot >= 100) {
      r.return_yards = lands;
      touchdown(state, r, receiver, random);
    } else if (spot <= 0) {
      r.touchback = true;
      r.return_yards = 0;
      change_possession(state, kTouchbackLine);
    } else {
      change_possession(state, spot);
    }
  }
  finish(state, r);
  return r;
}

}  // namespace

std::string_view play_name(Play play) {
  static constexpr std::array<std::string_view, kPlayCount> names = {
      "SHORT DIVE", "POWER SWEEP", "OFF TACKLE", "FLAIR PASS", "LONG PASS",
      "SHORT PASS", "RAZZLE-DAZZLE", "FIELDGOAL", "PUNT"};
  // Plays are numbered from 1, hence the - 1; the names must stay in the order of the enum.
  return names[static_cast<size_t>(play) - 1];
}

// Razzle-dazzle counts as a run although it can be intercepted, so it gets the run multipliers and
// counts as a rush.
bool is_run(Play play) {
  return play == Play::short_dive || play == Play::power_sweep || play == Play::off_tackle ||
         play == Play::razzle_dazzle;
}

bool is_pass(Play play) { return play == Play::flair_pass || play == Play::long_pass || play == Play::short_pass; }

std::string_view level_name(Level level) {
  switch (level) {
    case Level::against_run: return "GOOD AGAINST THE RUN";
    case Level::against_pass: return "GOOD AGAINST THE PASS";
    case Level::special_teams: return "GOOD SPECIAL TEAMS";
    case Level::average: break;
  }
  return "AVERAGE DEFENSE";
}

std::string_view defense_name(Defense defense) {
  switch (defense) {
    case Defense::run: return "AGAINST THE RUN";
    case Defense::pass: return "AGAINST THE PASS";
    case Defense::blitz: return "PASS BLITZ";
    case Defense::special_teams: return "SPECIAL TEAMS";
    case Defense::all_round: break;
  }
  return "ALL-ROUND";
}

std::string_view penalty_name(Penalty penalty) {
  switch (penalty) {
    case Penalty::false_start: return "FALSE START";
    case Penalty::holding: return "HOLDING";
    case Penalty::illegal_motion: return "ILLEGAL MOTION";
    case Penalty::offside: return "OFFSIDE";
    case Penalty::pass_interference: return "PASS INTERFERENCE";
    case Penalty::face_mask: return "FACE MASK";
    case Penalty::none: break;
  }
  return "";
}

int penalty_yards_of(Penalty penalty) {
  switch (penalty) {
    case Penalty::holding: return 10;
    case Penalty::pass_interference:
    case Penalty::face_mask: return 15;
    case Penalty::none: return 0;
    default: return 5;
  }
}

bool penalty_on_defense(Penalty penalty) {
  return penalty == Penalty::offside || penalty == Penalty::pass_interference || penalty == Penalty::face_mask;
}

GameState new_game(const std::array<std::string, 2>& names, const std::array<Level, 2>& levels,
                   const std::array<bool, 2>& computer) {
  GameState state;
  for (int t = 0; t < 2; ++t) {
    state.teams[t].name = names[t];
    state.teams[t].level = levels[t];
    state.teams[t].computer = computer[t];
  }
  return state;
}

// The winner always receives and the loser kicks. Only the toss in the first quarter sets
// opening_receiver, which the third quarter needs; the overtime toss leaves it alone.
int coin_toss(GameState& state, RandomSource& random) {
  const int winner = chance(random, 0.5f) ? 0 : 1;
  if (state.quarter == 1) state.opening_receiver = winner;
  state.offense = winner;
  state.kicker = other(winner);
  state.phase = Phase::kickoff;
  return winner;
}

// The teams change ends every quarter: team 0 attacks right in all but the second and fourth.
// ball_on needs no change, being counted from the team's own goal.
bool attacks_right(const GameState& state, int team) {
  const bool first_right = state.quarter != 2 && state.quarter != 4;
  return (team == 0) == first_right;
}

// A spot on one fixed scale for both teams: a team on its own 30 is at 30 when attacking right and
// at 70 when attacking left.
int absolute_yards(const GameState& state, int team, int yards_from_own_goal) {
  return attacks_right(state, team) ? yards_from_own_goal : 100 - yards_from_own_goal;
}

bool field_goal_in_range(const GameState& state) { return 100 - state.ball_on <= kFieldGoalRange; }

float field_goal_chance(int yards_to_goal) {
  // A logistic curve of the kick's length: 96 % from 40 yards, 67 % from 50,
  // 9 % from 60, 2 % from 65.
  constexpr float kEven = 52.5f, kSpread = 3.2f;
  const float kick = static_cast<float>(yards_to_goal + kFieldGoalBehindLine);
  // At a kick of kEven yards the exponential is 1, so the chance is half the ceiling, 49 %.
  // kSpread sets how quickly it falls around there.
  return 0.98f / (1.0f + std::exp((kick - kEven) / kSpread));
}

bool goal_to_go(const GameState& state) { return state.to_go >= 100 - state.ball_on; }

// Only for the seven plays in kBase: a field goal or punt would index past its end. The base odds
// are multiplied by the bends of both the called defense and the team's level.
PlayOdds play_odds(Play play, Defense defense, Level level) {
  const BaseOdds& b = kBase[static_cast<size_t>(play) - 1];
  const Bend d = defense_bend(defense), l = level_bend(level);
  PlayOdds o;
  o.fumble = clamp01(b.fumble * d.fumble * l.fumble);
  o.gain_min = b.gain_min;
  o.gain_max = b.gain_max;
  o.break_min = b.break_min;
  o.break_max = b.break_max;
  o.loss_max = b.loss_max;
  o.air_min = b.air_min;
  o.air_max = b.air_max;
  o.sack_max = play == Play::long_pass ? 11 : 8;
  float gain = 1.0f;
  if (is_pass(play)) {
    o.interception = clamp01(b.interception * d.interception * l.interception);
    o.incomplete = clamp01(b.incomplete * d.incomplete * l.incomplete);
    // Blitz pressure grows with the time the passer holds the ball: against an average team the
    // long pass goes from 0.09 to 0.09 + 0.22 * 1.3 = 0.376, the flair pass only from 0.03 to
    // 0.14.
    o.sack = clamp01(b.sack + (d.sack_add + l.sack_add) * b.throw_time);
    o.loss = clamp01(b.loss);
    o.breakaway = clamp01(b.breakaway * d.pass_break * l.pass_break);
    gain = d.pass_gain * l.pass_gain;
    if (play == Play::long_pass && defense == Defense::pass) {
      // Deep coverage: the safeties stay back, so the long pass that is
      // caught is caught short and rarely breaks loose.
      o.breakaway *= kDeepCoverageBreak;
      // Against an average team in pass defense the gain becomes 0.80 * 0.75 = 0.6 of normal, so
      // 16 to 38 yards turns into 10 to 23.
      gain *= kDeepCoverageGain;
    }
  } else {
    o.interception = b.interception;
    o.loss = clamp01(b.loss * d.run_loss * l.run_loss);
    o.breakaway = clamp01(b.breakaway * d.run_break * l.run_break);
    gain = d.run_gain * l.run_gain;
  }
  o.gain_min = static_cast<int>(std::lround(static_cast<float>(b.gain_min) * gain));
  // Rounding is separate for each end, and the max keeps the range from turning over.
  o.gain_max = std::max(o.gain_min, static_cast<int>(std::lround(static_cast<float>(b.gain_max) * gain)));
  return o;
}

// The chances are tried one after another, each applying only if those before it failed. A long
// pass with unbent odds is sacked 9 % of the time and intercepted in 9 % of the remaining 91 %,
// about 8.2 % overall. The yards are drawn before the fumble, so a fumble keeps the yards made up
// to it.
PlayDraw draw_play(Play play, Defense defense, Level level, RandomSource& random) {
  const PlayOdds o = play_odds(play, defense, level);
  PlayDraw d;
  if (is_pass(play)) {
    if (chance(random, o.sack)) {
      d.outcome = Outcome::sack;
      d.yards = -roll(random, 3, o.sack_max);
      return d;
    }
    if (chance(random, o.interception)) {
      d.outcome = Outcome::interception;
      d.air_yards = roll(random, o.air_min, o.air_max);
      return d;
    }
    if (chance(random, o.incomplete)) {
      d.outcome = Outcome::incomplete;
      return d;
    }
  } else if (chance(random, o.interception)) {
    d.outcome = Outcome::interception;
    d.air_yards = roll(random, o.air_min, o.air_max);
    return d;
  }
  if (chance(random, o.loss)) {
    d.yards = -roll(random, 1, o.loss_max);
  } else if (chance(random, o.breakaway)) {
    d.yards = roll(random, o.break_min, o.break_max);
  } else {
    d.yards = roll_middle(random, o.gain_min, o.gain_max);
  }
  if (chance(random, o.fumble)) d.outcome = Outcome::fumble;
  return d;
}

PlayResult kick_off(GameState& state, bool onside, RandomSource& random) {
  if (!onside) return kick(state, kKickoffLine, false, random);
  PlayResult r;
  r.offense = state.kicker;
  r.start_abs = absolute_yards(state, state.kicker, kKickoffLine);
  tick(state, r, 3);
  r.kick_yards = roll(random, kOnsideMin, kOnsideMax);
  const int spot = kKickoffLine + r.kick_yards;  // in the kicker's yards
  // The kicker's chance of keeping the ball lies between 0.10 and 0.23; with good special teams on
  // both sides it is 0.15.
  float keep = 0.18f;
  if (state.teams[state.kicker].level == Level::special_teams) keep += 0.05f;
  if (state.teams[other(state.kicker)].level == Level::special_teams) keep -= 0.08f;
  if (chance(random, keep)) {
    r.outcome = Outcome::onside_recovered;
    state.offense = state.kicker;
    state.ball_on = spot;
    first_and_ten(state);
    state.phase = Phase::scrimmage;
  } else {
    r.outcome = Outcome::onside_lost;
    // The kicker is named as offense so that change_possession gives the ball to the other team,
    // at the same spot counted from its goal.
    state.offense = state.kicker;
    change_possession(state, 100 - spot);
  }
  finish(state, r);
  return r;
}

PlayResult free_kick(GameState& state, RandomSource& random) { return kick(state, kFreeKickLine, true, random); }

// Kicks are split off first, since they have no row in the odds table and are not remembered among
// the last calls. Every other call may draw a penalty before it is played; such a play still
// counts in plays and last_calls, but as neither a rush nor a pass.
PlayResult run_play(GameState& state, Play play, Defense defense, RandomSource& random) {
  PlayResult r;
  r.play = play;
  r.offense = state.offense;
  r.start_abs = absolute_yards(state, state.offense, state.ball_on);
  Team& team = state.teams[state.offense];
  ++team.stats.plays;
  const Level level = state.teams[other(state.offense)].level;
  if (play != Play::punt && play != Play::field_goal) remember_call(team, play);

  if (play == Play::punt) {
    punt(state, r, defense, random);
  } else if (play == Play::field_goal) {
    field_goal(state, r, defense, random);
  } else if (chance(random, kPenaltyChance)) {
    const Penalty penalty = draw_penalty(play, random);
    // False start and offside stop play before it begins, so they take no time and no draw for it.
    tick(state, r, penalty == Penalty::false_start || penalty == Penalty::offside ? 0 : roll(random, 5, 10));
    apply_penalty(state, r, penalty);
  } else {
    const PlayDraw d = draw_play(play, defense, level, random);
    r.outcome = d.outcome;
    r.yards = d.yards;
    r.air_yards = d.air_yards;
    // A sack is no pass attempt, though its lost yards come off the passing yards below.
    if (is_pass(play) && d.outcome != Outcome::sack) ++team.stats.passes;
    if (!is_pass(play)) ++team.stats.rushes;
    switch (d.outcome) {
      case Outcome::incomplete:
        tick(state, r, roll(random, 5, 8));
        advance(state, r, 0, random);
        break;
      case Outcome::interception: {
        tick(state, r, roll(random, 10, 16));
        ++team.stats.interceptions_thrown;
        // The interception is placed where the ball came down: thrown from the 40 with 25 air
        // yards it is caught on the 65, the defender's own 35. At 100 or more it is a touchback.
        const int caught = state.ball_on + d.air_yards;
        const int defender = other(state.offense);
        if (caught >= 100) {
          r.touchback = true;
          change_possession(state, kTouchbackLine);
          break;
        }
        r.return_yards = chance(random, 0.05f) ? roll(random, 20, 100) : roll_middle(random, 0, 18);
        const int spot = 100 - caught + r.return_yards;
        if (spot >= 100) {
          r.return_yards = caught;
          state.offense = defender;
          touchdown(state, r, defender, random);
        } else {
          change_possession(state, spot);
        }
        break;
      }
      case Outcome::fumble: {
        tick(state, r, roll(random, 10, 16));
        ++team.stats.fumbles_lost;
        // A fumble cannot score, so the spot is held between 1 and 99: from the 97 a drawn gain of
        // 10 counts as 2, and the other team takes over on its 1.
        r.yards = std::clamp(state.ball_on + d.yards, 1, 99) - state.ball_on;
        if (is_pass(play)) {
          ++team.stats.completions;
          team.stats.passing_yards += r.yards;
        } else {
          team.stats.rushing_yards += r.yards;
        }
        change_possession(state, 100 - (state.ball_on + r.yards));
        break;
      }
      default:  // a gain, a loss or a sack
        tick(state, r, d.outcome == Outcome::sack ? roll(random, 28, 36) : roll(random, 26, 40));
        // A play is worth the yards to the goal line it crossed, either way.
        r.yards = to_the_goal_lines(state, d.yards);
        if (d.outcome == Outcome::sack) {
          ++team.stats.sacks;
          team.stats.passing_yards += r.yards;
        } else if (is_pass(play)) {
          ++team.stats.completions;
          team.stats.passing_yards += r.yards;
        } else {
          team.stats.rushing_yards += r.yards;
        }
        // The yards are already cut at the goal lines, so a loss of 6 from the 2 arrives as -2,
        // lands exactly on 0 and is a safety.
        advance(state, r, r.yards, random);
        break;
    }
  }
  finish(state, r);
  return r;
}

// Moves the ball by a given number of yards with the usual downs, scoring and clock, but draws no
// play and counts no rush or pass. A touchdown still draws for its extra point.
PlayResult gain_from_scrimmage(GameState& state, int yards, int seconds, RandomSource& random) {
  PlayResult r;
  r.offense = state.offense;
  r.yards = to_the_goal_lines(state, yards);
  r.start_abs = absolute_yards(state, state.offense, state.ball_on);
  tick(state, r, seconds);
  advance(state, r, r.yards, random);
  finish(state, r);
  return r;
}

// Expects the phase finish parked in after_quarter. From the fourth quarter on, a lead ends the
// game, and overtime ends it even when tied. Only the second and fourth quarters resume where play
// stopped; the third starts with a kickoff and overtime with a toss, so what was pending is
// dropped.
void start_next_quarter(GameState& state) {
  const bool tied = state.teams[0].score == state.teams[1].score;
  if (state.quarter >= 4 && (!tied || state.quarter == kOvertime)) {
    state.phase = Phase::game_over;
    return;
  }
  const Phase resume = state.after_quarter;
  ++state.quarter;
  state.clock_s = kQuarterSeconds;
  if (state.quarter == 3) {
    // The second half opens with a kickoff to the team that kicked the first.
    state.kicker = state.opening_receiver;
    state.offense = other(state.opening_receiver);
    state.phase = Phase::kickoff;
  } else if (state.quarter == kOvertime) {
    state.sudden_death = true;
    state.phase = Phase::coin_toss;
  } else {
    state.phase = resume;
  }
}

// The leading team's index, or -1 for a tie, so test it before using it to index teams.
int leader(const GameState& state) {
  if (state.teams[0].score == state.teams[1].score) return -1;
  return state.teams[0].score > state.teams[1].score ? 0 : 1;
}

}  // namespace football
