// The journal as hosts in front of the one the round is played in: one that
// writes down every event it delivers, and one that delivers a journal's
// events instead of the player's, at the times they were recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/journal/journal.h"
#include "platform/journal/recorder.h"

namespace platform::journal {

// The time an event stamped wanted_us is written with, when the wait that
// takes it allows any time in [earliest_us, latest_us] and the time written
// before it was last_us: the nearest whole millisecond from last_us within
// the bounds, else wanted_us brought within them.
int64_t time_to_write(int64_t wanted_us, int64_t last_us, int64_t earliest_us, int64_t latest_us);

// The other side of a game over a link, as a recording takes it: what has
// come from the link is held until a wait of the program takes it, so that
// a replay gives it in the same wait (RecordingHost::attach_link).
class LinkArrivals {
 public:
  virtual ~LinkArrivals() = default;
  // Whether something has come from the link that the game has not been
  // given yet (the link is looked at, never waited on).
  virtual bool arrived() = 0;
  // What has come, in order; from now on the game is given it.
  virtual std::vector<LinkEvent> take_arrived() = 0;
};

// The other side of a game over a link, as a replay gives it: each link
// event of the journal, in the wait the round took it in
// (ReplayHost::attach_link).
class LinkFeed {
 public:
  virtual ~LinkFeed() = default;
  virtual void arrive(const LinkEvent& event) = 0;
};

// Passes everything through and writes each event next_event delivers.
//
// The program is given a clock that moves only in its waits, to where each
// wait ended: its deadline, or the time of the event it was given. That is
// the clock a replay gives it too (ReplayHost), so the program computes
// the same deadlines and reads the same times in both, and each event is
// written with a time that the replay delivers in the same wait as the
// round did: after every wait that ran out before it, within the wait that
// took it. Within those bounds a time is put on a whole millisecond from the
// event before, which keeps the journal short. A key waiting while the
// program only looks is given to it there, as the PC's key buffer would,
// unless a look at the same moment found nothing: then the next wait takes it.
//
// Its time of day is the one at its start moved on by that clock, and that
// start goes into the header, so a replay draws the same random numbers
// from it.
class RecordingHost : public HostFilter {
 public:
  // The header's program, arguments, screen size and host come from
  // `header`; its clock and start are taken from the inner host now, and the
  // header is written at once.
  RecordingHost(Host& inner, JournalRecorder& recorder, Header header);
  ~RecordingHost() override;

  std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) override;
  void drop_events() override;
  int64_t now_us() override { return clock_us_; }
  TimeOfDay time_of_day() override;

  const Header& header() const { return header_; }
  // Empty while the journal is being written; why it stopped otherwise.
  const std::string& error() const { return recorder_.error(); }

  // From now on (nullptr: no more) the program's waits also end when the
  // link has brought something: it is written, and given to the game, at
  // the wait's end.
  void attach_link(LinkArrivals* link) { link_ = link; }
  // The recording host of this thread's session, if its round is recorded.
  static RecordingHost* current();

 private:
  // The event given with a time in [earliest_us, latest_us], written.
  InputEvent deliver(InputEvent event, int64_t latest_us);
  // What the link brought, written and given at a wait's end no later than
  // latest_us.
  void take_link(int64_t latest_us);

  JournalRecorder& recorder_;
  Header header_;
  int64_t clock_us_;
  int64_t last_us_;             // the time written last
  bool nothing_now_ = false;    // a wait at clock_us_ has returned nothing
  std::deque<InputEvent> held_;  // taken from the inner host, not yet given
  bool ended_ = false;
  LinkArrivals* link_ = nullptr;
  RecordingHost* outer_current_ = nullptr;
};

struct ReplayPace {
  // 0: at once, on a clock of the replay's own that jumps to each wait's
  // end (--fast, with a silent speaker); otherwise that many times the
  // recorded speed, waiting on the inner host (1: the tunes and pauses as
  // they were).
  double speed = 1;
};

// Shows on the inner host and gives the journal's events at their times on
// a clock of its own, which moves only in the program's waits as the
// recording host's did: so at any pace the program is given the times it
// was given in the round, and draws the same screens. The real waits on the
// inner host only set the pace. The inner host's keys steer it: Space pauses and goes
// on, Right skips to the next recorded event at once, Escape ends the
// round (an end event); an end from the inner host ends it too, and so does
// the journal running out (kTailUs after its last event, where it has no
// end of its own).
class ReplayHost : public HostFilter {
 public:
  // How long after its last event a journal without an end ends.
  static constexpr int64_t kTailUs = 10'000'000;

  ReplayHost(Host& inner, Journal journal, ReplayPace pace);
  ~ReplayHost() override;

  // The journal's link events go to `feed` (nullptr: passed over), each in
  // the program's wait that took it in the round.
  void attach_link(LinkFeed* feed) { feed_ = feed; }
  const Header& header() const { return journal_.header; }
  // The journal's link events, in order (to check them before the game).
  std::vector<LinkEvent> link_events() const;
  // The replay host of this thread's session, if it replays a journal.
  static ReplayHost* current();

  std::optional<InputEvent> next_event(std::optional<int64_t> deadline_us) override;
  void drop_events() override;
  int64_t now_us() override;
  TimeOfDay time_of_day() override;
  Speaker& speaker() override;
  bool gone() const override { return ended_ || inner().gone(); }

  // The seat of the event delivered last (0 for the one player).
  int last_seat() const { return last_seat_; }
  // The events still to come (the end the replay adds when the journal has
  // none counted).
  size_t events_left() const { return journal_.entries.size() - next_; }
  bool paused() const { return paused_; }

 private:
  // The speaker at the recorded speed: tones moved from the replay's clock
  // to the inner host's.
  class MovedSpeaker : public Speaker {
   public:
    explicit MovedSpeaker(ReplayHost& host) : host_(host) {}
    void play(int divisor, int64_t start_us, int64_t duration_us) override;
    void stop() override;
    std::optional<int64_t> time_left_us() override;

   private:
    ReplayHost& host_;
  };
  class SilentSpeaker : public Speaker {
   public:
    void play(int, int64_t, int64_t) override {}
    void stop() override {}
  };

  bool at_once() const { return pace_.speed <= 0; }
  // Where the recorded round would be by the inner host's clock at the pace.
  int64_t paced_us();
  // The inner host's time when the pace reaches replay_us.
  int64_t inner_time_of(int64_t replay_us) const;
  // Takes the viewer's keys from the inner host until inner_deadline_us
  // (nullopt: no limit) and says what came of it: the deadline, a wake, a
  // skip (Right), the end (Escape, the inner host's end), the end of a pause.
  enum class Steer { deadline, woken, skip, end, resumed };
  Steer steer(std::optional<int64_t> inner_deadline_us);
  InputEvent deliver(size_t index);
  InputEvent deliver_end();

  Journal journal_;
  ReplayPace pace_;
  size_t next_ = 0;
  // The replay's clock, as the program sees it.
  int64_t virtual_us_;
  // The pace: base_replay_us_ plus the inner host's time since
  // base_inner_us_ times the speed; pause_us_ while paused.
  int64_t base_replay_us_ = 0, base_inner_us_ = 0, pause_us_ = 0;
  bool paused_ = false;
  bool ended_ = false;
  InputEvent end_event_{};
  int last_seat_ = 0;
  LinkFeed* feed_ = nullptr;
  ReplayHost* outer_current_ = nullptr;
  MovedSpeaker moved_speaker_{*this};
  SilentSpeaker silent_speaker_;
};

}  // namespace platform::journal
