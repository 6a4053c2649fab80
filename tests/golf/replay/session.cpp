// Reading, playing and writing recorded golf sessions.
#include "tests/golf/replay/session.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "golf/golf.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace golf_replay {
namespace {

// The format, written at the top of every session file. Lines starting with
// "##" are this description and are not kept when a file is read.
constexpr const char* kFormatNotes[] = {
    "## A recorded golf session, replayed by golf_replay_tests.",
    "## Lines:",
    "##   time HH:MM:SS.hh        the time of day when the program starts (it seeds every draw)",
    "##   at <ms> key <k>         one key press at that virtual time (ms from the start); <k> is one",
    "##                           printable character or Enter, Esc, Backspace, Tab, Space",
    "##   at <ms> text <chars>    one press per character, all due at that time, taken in turn",
    "##   at <ms> ext <scan>      an extended key by scan code (59 F1 ... 68 F10, 75 Left)",
    "##   at <ms> break           the break key (Ctrl+C)",
    "##   screen                  the screen as it stands when the next press is taken (or when",
    "##                           the session ends): 25 rows between | marks, code page 437 shown",
    "##                           as Unicode; then 'cursor <row> <col> shown|hidden'",
    "##   attrs                   (optional, after a screen) 25 rows of 80 attribute bytes in hex,",
    "##                           background digit first, then foreground",
    "##   ends script | ends program <status>   how the run ended: the keys ran out, or the program",
    "##                           ended with that status",
    "## '#' lines are comments. Make and re-make with golf_record_session (see README.md).",
};

constexpr int64_t kIdleLimitUs = 30'000'000;  // the session ends after 30 s with no keys left

struct KeyName {
  const char* name;
  uint8_t code;
};
// Used in both directions: parse_session turns a name into its code and key_name turns the code
// back. Space needs a name because a bare blank after "key" is refused.
constexpr KeyName kKeyNames[] = {{"Enter", 13}, {"Esc", 27}, {"Backspace", 8}, {"Tab", 9}, {"Space", 32}};

// Gives messages such as "bad.txt:3: key times must not go back (400 ms)". Being noreturn, it lets
// callers carry on below a check as if the value were good.
[[noreturn]] void fail_at(const std::string& name, int line, const std::string& why) {
  throw std::runtime_error(name + ":" + std::to_string(line) + ": " + why);
}

// Characters (not bytes) in a UTF-8 string; -1 when it is not valid UTF-8.
int utf8_length(const std::string& s) {
  int count = 0;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the sequence: 110xxxxx is 2 bytes, 1110xxxx is 3 and
    // 11110xxx is 4. For example 0xE2 >> 4 is 14, so 3 bytes. A stray continuation byte matches
    // none of these and gives 0.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the string is invalid too, and this check keeps the loop
    // below inside the string.
    if (n == 0 || i + n > s.size()) return -1;
    // Every following byte must have the form 10xxxxxx, so its top two bits are 2.
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return -1;
    i += n;
    ++count;
  }
  return count;
}

// Two digits for each of the 80 cells make 160. The parser also uses this test to find where an
// attrs block stops.
bool is_hex_row(const std::string& s) {
  return s.size() == 2 * kScreenCols && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
         });
}

// Digits only, so signs, blanks and trailing letters are refused before the conversion, which
// would otherwise accept some of them. Scan codes are read through here as well.
int64_t parse_ms(const std::string& name, int line, const std::string& word) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    fail_at(name, line, "a time in ms is a whole number, not '" + word + "'");
  return std::stoll(word);
}

// Code 13 gives "Enter" and code 65 gives "A". The first is a name that parse_session reads back
// as the same key.
std::string key_name(uint8_t code) {
  for (const KeyName& k : kKeyNames)
    if (k.code == code) return k.name;
  return std::string(1, static_cast<char>(code));
}

// Keys the game is given are in the order of their lines: a time earlier
// than the one before would be moved up silently by the terminal.
void check_order(const std::string& name, int line, int64_t at_ms, int64_t& last_ms) {
  // Equal times are allowed, so several presses may share one moment. The caller holds last_ms,
  // which starts at 0 and moves forward with each accepted line.
  if (at_ms < last_ms) fail_at(name, line, "key times must not go back (" + std::to_string(at_ms) + " ms)");
  last_ms = at_ms;
}

// The scripted terminal, also taking the console's screen just before a
// chosen press is handed to the game.
class CheckpointTerminal : public ScriptedTerminal {
 public:
  // presses_before has one entry per screen item, in file order: the number of presses that come
  // before it. The counts never fall, and take_shots_until relies on that.
  CheckpointTerminal(VirtualClock& clock, std::vector<size_t> presses_before)
      : ScriptedTerminal(clock), presses_before_(std::move(presses_before)) {}
  void attach(const TextConsole& console) { console_ = &console; }

  // The event has been fetched but not yet returned, so the console still shows the result of the
  // earlier presses. With counts {0, 2}, the first event takes shot 0, the second takes none and
  // the third takes shot 1. A call that yields no event is not counted and takes no shot.
  std::optional<TerminalEvent> next_event(int64_t timeout_us) override {
    std::optional<TerminalEvent> event = ScriptedTerminal::next_event(timeout_us);
    if (event) {
      take_shots_until(delivered_);
      ++delivered_;
    }
    return event;
  }
  // At the end of the run: every checkpoint not yet taken sees the last screen.
  void take_remaining() { take_shots_until(SIZE_MAX); }
  std::vector<ScreenModel> shots;

 private:
  // shots.size() is also the index of the next checkpoint, so each one is taken once and in order.
  // Several screens with no press between them have equal counts and are all taken in the same
  // call.
  void take_shots_until(size_t delivered) {
    while (shots.size() < presses_before_.size() && presses_before_[shots.size()] <= delivered)
      shots.push_back(console_->screen());
  }
  std::vector<size_t> presses_before_;
  // Not owned. The console is constructed with this terminal, so it can only be attached
  // afterwards, and that must happen before the first event is fetched.
  const TextConsole* console_ = nullptr;
  // Events handed out so far, which during next_event is the number of presses before the current
  // one.
  size_t delivered_ = 0;
};

// The high four bits come first, so 0x1F gives "1F".
std::string hex_attr(uint8_t attr) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string{digits[attr >> 4], digits[attr & 15]};
}

// The width is counted in characters because one screen character can take several UTF-8 bytes.
// Text that is already wide enough, or is not valid UTF-8, comes back unchanged.
std::string pad(const std::string& utf8, int width) {
  int n = utf8_length(utf8);
  return n >= 0 && n < width ? utf8 + std::string(static_cast<size_t>(width - n), ' ') : utf8;
}

// The two sets of rows next to each other, differing rows marked with '>'.
void side_by_side(std::ostringstream& out, const std::string& what, const std::vector<std::string>& expected,
                  const std::vector<std::string>& actual, int width) {
  // The two extra columns stand for the | marks around each expected row.
  out << "   " << pad(what + " expected", width + 2) << "   " << what << " actual\n";
  // Stops at the shorter list, so a recorded block with no rows prints just the heading.
  for (size_t r = 0; r < expected.size() && r < actual.size(); ++r) {
    char mark = expected[r] == actual[r] ? ' ' : '>';
    const std::string row = (r + 1 < 10 ? " " : "") + std::to_string(r + 1);
    out << mark << row << "|" << pad(expected[r], width) << "| |" << actual[r] << "|\n";
  }
}

}  // namespace

// Each code page byte becomes one character of one or more bytes, so a full row is 80 characters
// but may be longer than 80 bytes.
std::string utf8_row(const std::string& cp437_row) {
  std::string out;
  for (char c : cp437_row) out += utf8_encode(cp437_to_unicode(static_cast<uint8_t>(c)));
  return out;
}

// Puts a screen into the same text form that parse_session reads, so first_difference can compare
// plain strings and format_session can write them out unchanged. The model counts rows and columns
// from 1.
ExpectedScreen screen_of(const ScreenModel& model, bool with_attrs) {
  ExpectedScreen s;
  s.with_attrs = with_attrs;
  for (int r = 1; r <= kScreenRows; ++r) {
    s.rows.push_back(utf8_row(model.row_text(r)));
    std::string attrs;
    for (int c = 1; c <= kScreenCols; ++c) attrs += hex_attr(model.at(r, c).attr);
    if (with_attrs) s.attrs.push_back(attrs);
  }
  // Gives for example "12 5 shown". It is set on every call, so callers may dereference the cursor
  // of a result without testing it.
  s.cursor = std::to_string(model.cursor_row) + " " + std::to_string(model.cursor_col) + " " +
             (model.cursor_visible ? "shown" : "hidden");
  return s;
}

// Works through the lines once. A screen item takes its rows, cursor and attrs lines by moving i
// forward itself, so the outer loop does not see them. Any line it cannot read throws through
// fail_at, and no partial session is returned.
Session parse_session(const std::string& text, const std::string& name, bool recorded_screens) {
  Session session;
  session.name = name;
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
      // load_session reads in binary mode, so the carriage return of a CRLF file is still there
      // and has to be removed.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
  }
  bool have_time = false;
  int64_t last_ms = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const int line = static_cast<int>(i + 1);
    Item item;
    item.line = line;
    // Must come before the test for '#', which would match these lines too. format_session writes
    // the notes afresh, so keeping them would add another copy at each rewrite.
    if (l.rfind("##", 0) == 0) continue;
    // Blank lines are kept as comments, so a rewritten file keeps its spacing.
    if (l.empty() || l[0] == '#') {
      item.kind = Item::Kind::comment;
      item.text = l;
      session.items.push_back(item);
      continue;
    }
    std::istringstream words(l);
    std::string word;
    words >> word;
    if (word == "time") {
      std::string t;
      words >> t;
      char extra = 0;
      if (have_time) fail_at(name, line, "a second time of day");
      // The trailing %c detects leftover text: "10:00:00.005" fills a fifth field, and the count
      // is no longer 4. %2d also accepts a sign, which is why negative values are tested for.
      if (std::sscanf(t.c_str(), "%2d:%2d:%2d.%2d%c", &item.hours, &item.minutes, &item.seconds,
                      &item.hundredths, &extra) != 4 ||
          item.hours > 23 || item.minutes > 59 || item.seconds > 59 || item.hundredths > 99 || item.hours < 0 ||
          item.minutes < 0 || item.seconds < 0 || item.hundredths < 0)
        fail_at(name, line, "the time of day is HH:MM:SS.hh, not '" + t + "'");
      // Presses before the time are already refused in their own branch, so this catches a screen
      // or an ending placed ahead of it. Comments may come first.
      if (!session.items.empty() &&
          std::any_of(session.items.begin(), session.items.end(), [](const Item& it) { return it.kind != Item::Kind::comment; }))
        fail_at(name, line, "the time of day comes before everything else");
      item.kind = Item::Kind::time_of_day;
      have_time = true;
    } else if (word == "at") {
      if (!have_time) fail_at(name, line, "the time of day must come first");
      std::string ms, what;
      words >> ms >> what;
      item.at_ms = parse_ms(name, line, ms);
      check_order(name, line, item.at_ms, last_ms);
      std::string rest;
      // The rest of the line is taken whole because blanks are part of typed text. Just one
      // separating blank is dropped, so two blanks after "text" type one blank.
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (what == "key") {
        item.kind = Item::Kind::press;
        bool named = false;
        for (const KeyName& k : kKeyNames)
          if (rest == k.name) {
            item.key = KeyPress{k.code, 0};
            named = true;
          }
        if (!named) {
          if (rest.size() != 1 || rest[0] <= ' ' || rest[0] > '~')
            fail_at(name, line, "a key is one printable character or a key name, not '" + rest + "'");
          item.key = KeyPress{static_cast<uint8_t>(rest[0]), 0};
        }
        // Stores the spelling that format_session writes after "key", either a name from the table
        // or the character itself.
        item.text = key_name(item.key.ch);
      } else if (what == "text") {
        item.kind = Item::Kind::text;
        if (rest.empty()) fail_at(name, line, "text with nothing to type");
        for (char c : rest)
          if (c < ' ' || c > '~') fail_at(name, line, "text holds only printable characters");
        item.text = rest;
      } else if (what == "ext") {
        item.kind = Item::Kind::ext;
        // An extended key has a character code of 0 and is told apart by its scan code, so a scan
        // code of 0 is refused.
        const int64_t scan = parse_ms(name, line, rest);
        if (scan < 1 || scan > 255) fail_at(name, line, "a scan code is 1 to 255");
        item.key = KeyPress{0, static_cast<uint8_t>(scan)};
      } else if (what == "break" && rest.empty()) {
        // With anything after it, "break" falls through to the error below.
        item.kind = Item::Kind::brk;
      } else {
        fail_at(name, line, "after 'at <ms>' comes key, text, ext or break, not '" + what + "'");
      }
    } else if (word == "screen") {
      item.kind = Item::Kind::screen;
      std::string more;
      words >> more;
      if (more == "attrs") item.screen.with_attrs = true;  // a request in a key script
      else if (!more.empty()) fail_at(name, line, "'screen' stands alone or as 'screen attrs'");
      // Each row is consumed with ++i, which leaves i on the last row taken. The error below can
      // therefore name the row's own line as i + 1.
      while (i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1][0] == '|') {
        const std::string& row = lines[++i];
        // A row without its closing mark becomes an empty string, which the width check then
        // refuses.
        std::string inner = row.size() >= 2 && row.back() == '|' ? row.substr(1, row.size() - 2) : "";
        if (utf8_length(inner) != kScreenCols)
          fail_at(name, static_cast<int>(i + 1), "a screen row is 80 characters between | marks");
        item.screen.rows.push_back(inner);
      }
      // A block with no rows passes this check because a key script that has yet to be recorded
      // has none. The next check refuses it when recorded screens are required.
      if (!item.screen.rows.empty() && item.screen.rows.size() != kScreenRows)
        fail_at(name, line, "a screen has 25 rows, this one " + std::to_string(item.screen.rows.size()));
      if (recorded_screens && item.screen.rows.empty()) fail_at(name, line, "a screen with no rows recorded");
      // 7 is the length of "cursor ". Without this line the optional stays empty and
      // first_difference does not compare the cursor.
      if (i + 1 < lines.size() && lines[i + 1].rfind("cursor ", 0) == 0) item.screen.cursor = lines[++i].substr(7);
      if (i + 1 < lines.size() && lines[i + 1] == "attrs") {
        ++i;
        item.screen.with_attrs = true;
        while (i + 1 < lines.size() && is_hex_row(lines[i + 1])) item.screen.attrs.push_back(lines[++i]);
        // A malformed row ends the loop above, so it shows up here as a count below 25. An empty
        // block is accepted only when recorded screens are not required.
        if (item.screen.attrs.size() != kScreenRows && (recorded_screens || !item.screen.attrs.empty()))
          fail_at(name, line, "an attrs block has 25 rows of 160 hex digits");
      }
    } else if (word == "ends") {
      std::string how, status, extra;
      words >> how >> status >> extra;
      const bool script = how == "script" && status.empty();
      const bool program = how == "program" && !status.empty() && extra.empty() &&
                           std::all_of(status.begin(), status.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!script && !program) fail_at(name, line, "ends script, or ends program <status>");
      item.kind = Item::Kind::ending;
      // Must match the spelling play_session gives Run::ending, since the two are compared as
      // strings.
      item.ending = script ? "script" : "program " + status;
    } else {
      fail_at(name, line, "no line starts with '" + word + "'");
    }
    session.items.push_back(item);
  }
  // Reached when the file holds nothing but comments, or is empty.
  if (!have_time) fail_at(name, static_cast<int>(lines.size()), "no time of day");
  return session;
}

Session load_session(const std::string& path, bool recorded_screens) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the session " + path);
  std::ostringstream text;
  text << in.rdbuf();
  // For a path without '/', find_last_of gives npos, and adding 1 wraps to 0, so the whole path
  // becomes the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  return parse_session(text.str(), name, recorded_screens);
}

// Makes two passes over the items: the first counts the presses before each screen, because the
// terminal needs the counts when it is built, and the second sets the clock and queues all keys
// before the game starts.
Run play_session(const Session& session) {
  std::vector<size_t> presses_before;
  size_t presses = 0;
  for (const Item& it : session.items) {
    // A text item is one press per character, so "abc" moves the count on by 3. Counting it as one
    // would take every later screen too early.
    if (it.kind == Item::Kind::text) presses += it.text.size();
    else if (it.kind == Item::Kind::press || it.kind == Item::Kind::ext || it.kind == Item::Kind::brk) ++presses;
    else if (it.kind == Item::Kind::screen) presses_before.push_back(presses);
  }

  // The order matters: the terminal needs the clock, and the console needs the terminal, clock and
  // speaker. Locals are destroyed in reverse, so each outlives what was built on it.
  VirtualClock clock;
  CheckpointTerminal terminal(clock, presses_before);
  RecordingSpeaker speaker;
  TextConsole console(terminal, clock, speaker, BreakMode::code_3);
  terminal.attach(console);
  terminal.set_idle_limit_us(kIdleLimitUs);
  for (const Item& it : session.items) {
    // Session files count in milliseconds and the terminal in microseconds.
    const int64_t at_us = it.at_ms * 1000;
    switch (it.kind) {
      case Item::Kind::time_of_day:
        clock.set_time_of_day(it.hours, it.minutes, it.seconds, it.hundredths);
        break;
      case Item::Kind::press:
      case Item::Kind::ext:
        terminal.push_key(at_us, it.key);
        break;
      case Item::Kind::text:
        terminal.push_text(at_us, it.text);
        break;
      case Item::Kind::brk:
        terminal.push_break(at_us);
        break;
      default:
        break;
    }
  }

  Run run;
  // Created after the clock is set and the keys are queued, so the game starts at the recorded
  // time of day.
  GolfGame game(console);
  try {
    // The normal way out is an exception: the script ran dry or the program ended. Any other
    // exception passes through to the caller.
    run_golf(game);
    run.ending = "program returned";  // run_golf never returns; say so if it does
  } catch (const ScriptedTerminal::ScriptExhausted&) {
    run.ending = "script";
  } catch (const ProgramEnd& end) {
    run.ending = "program " + std::to_string(end.status);
  }
  // Screens placed after the last delivered press have not been taken yet. This fills them in, so
  // shots holds one entry per screen item, and it must run before the shots are moved out.
  terminal.take_remaining();
  run.shots = std::move(terminal.shots);
  run.tones = speaker.tones;
  run.stops = speaker.stops;
  run.keys_left = terminal.pending();
  return run;
}

// Comments, times and keys come from the session, while screens and the ending come from the run.
// The result can be read back by parse_session.
std::string format_session(const Session& session, const Run& run) {
  std::ostringstream out;
  for (const char* note : kFormatNotes) out << note << "\n";
  size_t shot = 0;
  bool ended = false;
  auto write_ending = [&] {
    out << "ends " << run.ending << "\n";
    ended = true;
  };
  for (const Item& it : session.items) {
    switch (it.kind) {
      case Item::Kind::comment:
        out << it.text << "\n";
        break;
      case Item::Kind::time_of_day: {
        char t[16];
        std::snprintf(t, sizeof t, "%02d:%02d:%02d.%02d", it.hours, it.minutes, it.seconds, it.hundredths);
        out << "time " << t << "\n";
        break;
      }
      case Item::Kind::press:
        out << "at " << it.at_ms << " key " << it.text << "\n";
        break;
      case Item::Kind::text:
        out << "at " << it.at_ms << " text " << it.text << "\n";
        break;
      case Item::Kind::ext:
        out << "at " << it.at_ms << " ext " << static_cast<int>(it.key.scan) << "\n";
        break;
      case Item::Kind::brk:
        out << "at " << it.at_ms << " break\n";
        break;
      case Item::Kind::screen: {
        out << "screen\n";
        // If the shots run out, just the bare "screen" line is written, which parse_session
        // accepts only without recorded_screens.
        if (shot < run.shots.size()) {
          ExpectedScreen s = screen_of(run.shots[shot++], it.screen.with_attrs);
          for (const std::string& row : s.rows) out << "|" << row << "|\n";
          out << "cursor " << *s.cursor << "\n";
          if (s.with_attrs) {
            out << "attrs\n";
            for (const std::string& row : s.attrs) out << row << "\n";
          }
        }
        break;
      }
      case Item::Kind::ending:
        write_ending();
        break;
    }
  }
  // A key script may have no "ends" line, so the ending is added at the bottom.
  if (!ended) write_ending();
  return out.str();
}

// Walks the items in file order and stops at the first mismatch. Shots are paired with screen
// items by position, so each screen item must use up exactly one shot even when it matches.
std::string first_difference(const Session& session, const Run& run) {
  size_t shot = 0;
  // Names the press that led to a differing screen. It stays 0 for a screen that comes before any
  // key.
  int last_key_line = 0;
  for (const Item& it : session.items) {
    if (it.kind == Item::Kind::press || it.kind == Item::Kind::text || it.kind == Item::Kind::ext ||
        it.kind == Item::Kind::brk)
      last_key_line = it.line;
    if (it.kind == Item::Kind::ending && it.ending != run.ending)
      return session.name + ":" + std::to_string(it.line) + ": the session ends '" + it.ending +
             "' but the run ended '" + run.ending + "'\n";
    if (it.kind != Item::Kind::screen) continue;
    if (shot >= run.shots.size()) return session.name + ": the run took fewer screens than the session holds\n";
    const ExpectedScreen& want = it.screen;
    const ExpectedScreen got = screen_of(run.shots[shot++], want.with_attrs);
    const bool rows_differ = want.rows != got.rows;
    const bool attrs_differ = want.with_attrs && want.attrs != got.attrs;
    // A cursor is compared only when the session recorded one.
    const bool cursor_differs = want.cursor && want.cursor != got.cursor;
    if (!rows_differ && !attrs_differ && !cursor_differs) continue;
    std::ostringstream out;
    out << session.name << ":" << it.line << ": the screen after the key on line " << last_key_line
        << " differs (rows marked >)\n";
    // Printed even when just the cursor or the attributes differ, to show which screen is meant;
    // in that case no row is marked.
    side_by_side(out, "screen", want.rows, got.rows, kScreenCols);
    if (cursor_differs) out << "cursor expected " << *want.cursor << ", actual " << *got.cursor << "\n";
    if (attrs_differ) side_by_side(out, "attrs", want.attrs, got.attrs, 2 * kScreenCols);
    return out.str();
  }
  return {};
}

}  // namespace golf_replay
