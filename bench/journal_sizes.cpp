// The size of a round's journal and of its link: 18-hole golf rounds played
// by the tests' automatic player, and football games of two players typed
// by a player that reads the screen, on the virtual clock; each key taken
// as the program took it, at its time. Besides the format as written,
// variants of the encoding the choice was made from: times in milliseconds,
// times from the start instead of steps, no scan codes. Prints the figures
// bench/README.md keeps.
//   journal_sizes [FOOTBALL_GAMES [GOLF_ROUNDS]]   (1000 and 20 when not given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "football/football.h"
#include "football/rules.h"
#include "football/screen.h"
#include "platform/journal/journal.h"
#include "platform/journal/journal_hosts.h"
#include "platform/journal/journal_link.h"
#include "platform/plain_file.h"
#include "tests/football/football_typist.h"
#include "tests/golf/play/auto_player.h"
#include "tests/disk/console_on_host.h"

using namespace platform;
using namespace platform::journal;

namespace {

// The scan code a US keyboard gives with a character, as a real host would
// record it (the test players type characters alone).
uint8_t scan_of(uint8_t ch) {
  static const char* const kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
  static const uint8_t kFirst[] = {2, 16, 30, 44};
  const uint8_t lower = static_cast<uint8_t>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  for (int r = 0; r < 4; ++r)
    for (const char* p = kRows[r]; *p != '\0'; ++p)
      if (*p == lower) return static_cast<uint8_t>(kFirst[r] + (p - kRows[r]));
  switch (ch) {
    case '\r': return 0x1c;
    case 27: return 0x01;
    case 8: return 0x0e;
    case '\t': return 0x0f;
    case ' ': return 0x39;
  }
  return 0;
}

// Every key the program takes from the terminal, at the time it takes it.
class KeyTap : public console::Terminal {
 public:
  KeyTap(console::Terminal& inner, console::VirtualClock& clock) : inner_(inner), clock_(clock) {}
  void show(const console::ScreenModel& screen) override { inner_.show(screen); }
  void restore(bool keep_screen) override { inner_.restore(keep_screen); }
  void entry_wanted(console::Terminal::Entry entry) override { inner_.entry_wanted(entry); }
  // The time written is chosen as the recording host chooses it, from the
  // wait the key came in (the program here still sees the exact time).
  std::optional<console::TerminalEvent> next_event(int64_t timeout_us) override {
    const int64_t called_us = clock_.now_us();
    if (called_us != at_us_) nothing_now_ = false;
    at_us_ = called_us;
    auto event = inner_.next_event(timeout_us);
    if (!event) {
      nothing_now_ = true;
      at_us_ = clock_.now_us();
      return event;
    }
    PcKey key = kCtrlBreak;
    if (event->kind == console::TerminalEvent::Kind::key) {
      key = PcKey{event->key.ch, event->key.scan};
      if (key.ch != 0 && key.scan == 0) key.scan = scan_of(key.ch);
    }
    const int64_t earliest = std::max(last_us_, called_us + (nothing_now_ ? 1 : 0));
    last_us_ = time_to_write(clock_.now_us(), last_us_, earliest, called_us + std::max<int64_t>(timeout_us, 0));
    entries.push_back(platform::journal::Entry{InputEvent::of_key(key, last_us_), 0});
    exact.push_back(platform::journal::Entry{InputEvent::of_key(key, clock_.now_us()), 0});
    nothing_now_ = false;
    return event;
  }
  std::vector<platform::journal::Entry> entries;
  std::vector<platform::journal::Entry> exact;  // at the program's own times

 private:
  console::Terminal& inner_;
  console::VirtualClock& clock_;
  int64_t last_us_ = 0, at_us_ = -1;
  bool nothing_now_ = false;
};

Journal journal_of(const std::string& program, const console::VirtualClock&, std::vector<Entry> entries,
                   int64_t end_us, TimeOfDay start) {
  Journal j;
  j.header.program = program;
  j.header.time_of_day = start;
  j.header.screen = ScreenSize{80, 25};
  j.header.host = "terminal";
  j.entries = std::move(entries);
  j.entries.push_back({InputEvent::of_end(end_us), 0});
  return j;
}

struct Round {
  Journal written, exact;
};

Round golf_round(uint32_t seed) {
  console::VirtualClock clock;
  golf_play::AutoPlayer player(clock, {.seed = seed, .rounds = 1});
  KeyTap tap(player, clock);
  console::RecordingSpeaker speaker;
  console::TextConsole console(tap, clock, speaker, console::BreakMode::code_3);
  golf::GolfGame game(console);
  const int hours = 8 + static_cast<int>(seed % 10), minutes = static_cast<int>(seed * 7 % 60);
  clock.set_time_of_day(hours, minutes, 0);
  player.attach(console);
  player.follow(game.st);
  try {
    golf::run_golf(game);
  } catch (const console::ProgramEnd&) {
  }
  return {journal_of("golf", clock, tap.entries, clock.now_us(), {hours, minutes, 0, 0}),
          journal_of("golf", clock, tap.exact, clock.now_us(), {hours, minutes, 0, 0})};
}

Round football_game(uint32_t seed) {
  console::VirtualClock clock;
  football_play::FootballTypist typist(clock, seed);
  KeyTap tap(typist, clock);
  console::RecordingSpeaker speaker;
  console::TextConsole console(tap, clock, speaker, console::BreakMode::end_program);
  const int hours = 8 + static_cast<int>(seed % 12), minutes = static_cast<int>(seed * 13 % 60),
            seconds = static_cast<int>(seed % 60);
  clock.set_time_of_day(hours, minutes, seconds);
  typist.attach(console);
  try {
    football::run_football(console, football::FootballOptions{false});
  } catch (const console::ProgramEnd&) {
  }
  return {journal_of("football", clock, tap.entries, clock.now_us(), {hours, minutes, seconds, 0}),
          journal_of("football", clock, tap.exact, clock.now_us(), {hours, minutes, seconds, 0})};
}

// The encodings compared: the format as written (steps in milliseconds,
// the times put on whole ones where the waits allow), the exact times the
// program took the keys at, times from the start instead of steps, and
// the keys without their scan codes.
enum class Variant { written, exact, from_start, no_scan };

std::string text_of(const Round& round, Variant variant) {
  if (variant == Variant::written) return format_journal(round.written);
  if (variant == Variant::exact) return format_journal(round.exact);
  const Journal& j = round.written;
  std::string text = format_header(j.header);
  int64_t previous = j.header.start_us;
  for (Entry e : j.entries) {
    if (variant == Variant::no_scan && e.event.kind == InputEvent::Kind::key && e.event.key.ch != 0) e.event.key.scan = 0;
    text += format_entry(e, variant == Variant::from_start ? j.header.start_us : previous);
    previous = e.event.time_us;
  }
  return text;
}

struct Figures {
  std::vector<size_t> keys, text, deflated, link;
};

void add(Figures& f, const Round& r, Variant variant) {
  const std::string text = text_of(r, variant);
  f.keys.push_back(r.written.entries.size() - 1);
  f.text.push_back(text.size());
  f.deflated.push_back(deflate_raw(text).size());
  f.link.push_back(link_of_journal(text).size());
}

size_t median(std::vector<size_t> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
size_t largest(const std::vector<size_t>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void print(const char* what, const Figures& f) {
  std::printf("%-38s keys %5zu / %5zu   text %6zu / %6zu   deflated %5zu / %5zu   link %5zu / %5zu\n", what,
              median(f.keys), largest(f.keys), median(f.text), largest(f.text), median(f.deflated),
              largest(f.deflated), median(f.link), largest(f.link));
}

// A program on a host to its end: how it ended.
using Program = std::function<std::string(console::TextConsole&)>;
std::string run_on(Host& host, const Program& program, console::BreakMode mode,
                   const std::function<void(const console::TextConsole&)>& attach = {}) {
  journal_test::ConsoleOnHost screen(host);
  console::RecordingSpeaker speaker;
  console::TextConsole console(screen, screen, speaker, mode);
  if (attach) attach(console);
  try {
    return program(console);
  } catch (const journal_test::ConsoleOnHost::Ended&) {
    return "the journal's end";
  }
}

const Program kGolf = [](console::TextConsole& console) {
  golf::GolfGame game(console);
  try {
    golf::run_golf(game);
  } catch (const console::ProgramEnd& end) {
    return "status " + std::to_string(end.status);
  }
  return std::string("returned");
};
const Program kFootball = [](console::TextConsole& console) {
  try {
    return "status " + std::to_string(football::run_football(console, football::FootballOptions{false}));
  } catch (const console::ProgramEnd& end) {
    return "status " + std::to_string(end.status);
  }
};

// Records a round through the recording host, then times its replay at
// once; -1 when the replay did not end as the round did.
double replay_ms(const std::string& name, console::Terminal& player, console::VirtualClock& clock,
                 const Program& program, console::BreakMode mode,
                 const std::function<void(const console::TextConsole&)>& attach) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/journal_sizes-" + name + ".journal";
  std::string error;
  auto recorder = JournalRecorder::open(path, OwnOpen::replace, error);
  if (!recorder) {
    std::fprintf(stderr, "journal_sizes: %s\n", error.c_str());
    return -1;
  }
  journal_test::PlayerHost played(player, clock);
  Header header;
  header.program = name;
  std::string ending;
  {
    RecordingHost recording(played, *recorder, header);
    ending = run_on(recording, program, mode, attach);
  }
  const auto text = read_small_file(path, kLongestJournal, error);
  // JOURNAL_SIZES_KEEP=DIR keeps the first round of each program there, for
  // bench/journal_replay.sh to replay through the real programs.
  if (const char* keep = std::getenv("JOURNAL_SIZES_KEEP"); keep != nullptr && text) {
    const std::string kept = std::string(keep) + "/" + name + ".journal";
    if (!std::ifstream(kept).good()) std::ofstream(kept) << *text;
  }
  std::remove(path.c_str());
  const ReadOutcome outcome = read_journal(text.value_or(""), name);
  if (!outcome.journal) return -1;
  journal_test::FakeHost viewer;
  const auto start = std::chrono::steady_clock::now();
  ReplayHost replay(viewer, *outcome.journal, ReplayPace{0});
  const std::string again = run_on(replay, program, mode);
  const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return again == ending ? took : -1;
}

void print_replays(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  std::printf("%s replayed at once: median %.1f ms, longest %.1f ms (%zu rounds%s)\n", what, ms[ms.size() / 2],
              ms.back(), ms.size(), ms.front() < 0 ? "; SOME DID NOT END AS RECORDED" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  const Variant variants[] = {Variant::written, Variant::exact, Variant::from_start, Variant::no_scan};
  const char* names[] = {"as written", "exact times", "times from the start", "no scan codes"};
  std::printf("median / largest of each\n");
  Figures golf[4], football[4];
  for (int r = 0; r < rounds; ++r) {
    const Round j = golf_round(static_cast<uint32_t>(r + 1));
    for (int v = 0; v < 4; ++v) add(golf[v], j, variants[v]);
  }
  for (int v = 0; v < 4; ++v) print((std::string("golf, 18 holes: ") + names[v]).c_str(), golf[v]);
  std::string longest_link;
  for (int g = 0; g < games; ++g) {
    const Round j = football_game(static_cast<uint32_t>(g + 1));
    for (int v = 0; v < 4; ++v) add(football[v], j, variants[v]);
    const std::string link = link_of_journal(format_journal(j.written));
    if (link.size() > longest_link.size()) longest_link = link;
  }
  for (int v = 0; v < 4; ++v) print((std::string("football, two players: ") + names[v]).c_str(), football[v]);
  std::printf("the longest football game of %d as a link: %zu characters\n", games, longest_link.size());
  std::vector<double> golf_ms, football_ms;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    console::VirtualClock clock;
    clock.set_time_of_day(9, 30, static_cast<int>(seed));
    golf_play::AutoPlayer player(clock, {.seed = seed, .rounds = 1});
    golf_ms.push_back(replay_ms("golf", player, clock, kGolf, console::BreakMode::code_3,
                                [&player](const console::TextConsole& c) { player.attach(c); }));
  }
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    console::VirtualClock clock;
    clock.set_time_of_day(20, 15, static_cast<int>(seed));
    football_play::FootballTypist typist(clock, seed);
    football_ms.push_back(replay_ms("football", typist, clock, kFootball, console::BreakMode::end_program,
                                    [&typist](const console::TextConsole& c) { typist.attach(c); }));
  }
  print_replays("golf, 18 holes,", golf_ms);
  print_replays("football, two players,", football_ms);
  // Each link read back, as --replay would.
  std::string error;
  const auto back = journal_of_link(longest_link, error);
  if (!back || !read_journal(*back, "football").journal) {
    std::fprintf(stderr, "journal_sizes: the longest link does not read back: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
