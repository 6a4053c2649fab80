/*
 * Turns a recorded round into text and back. Going out, format_journal writes the header through
 * format_header, then one line per entry through format_entry. Coming in, read_journal splits the
 * text into whole lines, checks the version, takes header lines until "events", and hands what
 * follows to parse_step with parse_event or parse_link_event. Times are stored as steps, so both
 * directions keep a running time that begins at the header's start and depends on the entries
 * being handled in order. A fault in any line refuses the whole journal with a reason, while a
 * cut-off last line or a missing end only adds a warning.
 */
#include "platform/journal/journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/printable.h"

namespace platform::journal {

namespace {

// 8,640,000, the modulus that wraps a time of day at midnight.
constexpr int64_t kHundredthsPerDay = int64_t{24} * 60 * 60 * 100;
// A step between two events of more than a year is no round of the disk,
// and keeps the sums far from overflowing.
constexpr int64_t kLongestStepUs = int64_t{366} * 24 * 60 * 60 * 1'000'000;

// An argument on its line: bytes that would end or blur the line (controls,
// DEL) and the escape itself are written %XX; everything else as it is.
std::string escaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte has to be unsigned: as a negative char, the bytes of UTF-8 text would fall below 0x20
  // and be escaped, and the shifts below would index outside kHex.
  for (unsigned char c : text) {
    // Blanks pass unescaped, so a reader must take the rest of the line as the value and not split
    // it into words. "50%" followed by a newline becomes "50%25%0A".
    if (c < 0x20 || c == 0x7f || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Takes either case, since escaped writes capitals and format_entry small letters; -1 means not a
// hex digit.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The inverse of escaped. It also decodes escapes that escaped would not write, such as %41, but a
// '%' without two hex digits after it fails the whole text.
std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: in "a%4" the '%' is at 1, and 1 + 2 reaches the size
    // of 3, so it is refused before text[i + 2] is read.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_digit(text[i + 1]), low = hex_digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The words are views into the line, so the text behind it must outlive them. Only blanks separate
// words; a tab stays part of its word.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    // Blanks at the end of the line leave i equal to start, and no empty word is added.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A whole number of digits only (no sign, no blanks), at most `most`.
std::optional<int64_t> number(std::string_view word, int64_t most) {
  // Eighteen digits fit an int64_t whatever they are, so the conversion cannot overflow.
  if (word.empty() || word.size() > 18) return std::nullopt;
  int64_t value = 0;
  const auto [end, failed] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops quietly at the first character that is no digit, so the end is compared to
  // refuse "12x". It would accept a minus by itself, hence the look at the first character.
  if (failed != std::errc() || end != word.data() + word.size() || word[0] == '-' || word[0] == '+') return std::nullopt;
  if (value > most) return std::nullopt;
  return value;
}

std::optional<uint8_t> hex_byte(std::string_view two) {
  if (two.size() != 2) return std::nullopt;
  const int high = hex_digit(two[0]), low = hex_digit(two[1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<uint8_t>(high * 16 + low);
}

std::optional<TimeOfDay> parse_time_of_day(std::string_view word) {
  // HH:MM:SS.hh
  if (word.size() != 11 || word[2] != ':' || word[5] != ':' || word[8] != '.') return std::nullopt;
  // Each part is exactly two characters and all digits, so the form has one fixed width:
  // "9:05:00.00" is refused, "09:05:00.00" is taken.
  const auto part = [&](size_t at, int most) { return number(word.substr(at, 2), most); };
  const auto h = part(0, 23), m = part(3, 59), s = part(6, 59), c = part(9, 99);
  if (!h || !m || !s || !c) return std::nullopt;
  return TimeOfDay{static_cast<int>(*h), static_cast<int>(*m), static_cast<int>(*s), static_cast<int>(*c)};
}

std::string two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string at_line(size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// A line as it can be quoted in a message: printable, and not too long.
std::string quoted(std::string_view line) {
  // Counted in bytes of the raw line, before printable_name has turned them into something
  // printable.
  constexpr size_t kLongest = 60;
  const bool cut = line.size() > kLongest;
  return "\"" + printable_name(line.substr(0, kLongest)) + (cut ? "...\"" : "\"");
}

// Names the event that came after the end of the round, for read_journal's refusal; that is why an
// end is called a second one here.
const char* name_of(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::key: return "a key";
    case InputEvent::Kind::pointer: return "a pointer event";
    case InputEvent::Kind::end: return "a second end";
  }
  return "an event";
}

// The bytes of a message written in hex, two lower-case digits a byte.
std::optional<std::string> bytes_of_hex(std::string_view hex) {
  // An odd count leaves half a byte over. Empty hex gives an empty string here, not a failure;
  // parse_link_event refuses that case itself.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const auto b = hex_byte(hex.substr(i, 2));
    if (!b) return std::nullopt;
    bytes += static_cast<char>(*b);
  }
  return bytes;
}

// Read by parse_link_event and format_entry alike, so the two cannot disagree on a word. A new
// kind needs a row here and a case in both of their switches.
constexpr struct {
  std::string_view word;
  LinkEvent::Kind kind;
} kLinkWords[] = {
    {"m", LinkEvent::Kind::message},       {"g", LinkEvent::Kind::given_back}, {"u", LinkEvent::Kind::catching_up},
    {"d", LinkEvent::Kind::caught_up},     {"c", LinkEvent::Kind::connected},  {"w", LinkEvent::Kind::waiting},
    {"e", LinkEvent::Kind::ended},
};

// A link event's line after its step and "l": "m HEX", "g HEX", "u", "d",
// and "c", "w" or "e" with the status's reason after it, if any. Empty with
// why in `error` when it cannot be read.
std::optional<LinkEvent> parse_link_event(std::string_view rest, std::string& error) {
  // With no blank, find gives npos and the substr below takes the whole rest as the word.
  const size_t space = rest.find(' ');
  const std::string_view word = rest.substr(0, space);
  const std::string_view value = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  for (const auto& [name, kind] : kLinkWords) {
    if (word != name) continue;
    // The line number stays 0 until read_journal, which knows it, fills it in.
    LinkEvent event{kind, {}, 0};
    switch (kind) {
      case LinkEvent::Kind::message:
      case LinkEvent::Kind::given_back: {
        auto bytes = bytes_of_hex(value);
        // A message must have at least one byte, so "m" alone is refused just as "m 4" and "m zz"
        // are.
        if (!bytes || bytes->empty()) {
          error = "a message of the link that is not in hex";
          return std::nullopt;
        }
        event.text = std::move(*bytes);
        return event;
      }
      case LinkEvent::Kind::catching_up:
      case LinkEvent::Kind::caught_up:
        // These two words stand alone; even a single blank after them counts as a value and makes
        // the line malformed.
        if (space != std::string_view::npos) break;
        return event;
      case LinkEvent::Kind::connected:
      case LinkEvent::Kind::waiting:
      case LinkEvent::Kind::ended: {
        // No reason at all is fine and leaves the text empty. Blanks inside a reason are kept,
        // because the value was never split into words.
        auto reason = unescaped(value);
        if (!reason) break;
        event.text = std::move(*reason);
        return event;
      }
    }
    // Reached only when the word was known and its value was not acceptable. No other row can
    // match, so the search stops and the general error below is given.
    break;
  }
  error = "a malformed link event";
  return std::nullopt;
}

// One event's line after its step: "[s1|s2] k CCSS", "[s1|s2] p KP X Y N", "end".
std::optional<Entry> parse_event(const std::vector<std::string_view>& words) {
  Entry entry;
  // words[0] is the step, which read_journal parses on its own.
  size_t at = 1;
  // The digit after the 's' is the seat, so "s2" gives 2. Without this word the entry keeps its
  // default seat.
  if (at < words.size() && (words[at] == "s1" || words[at] == "s2")) entry.seat = words[at++][1] - '0';
  if (at >= words.size()) return std::nullopt;
  const std::string_view what = words[at++];
  // The number of words left must match the form exactly, so anything extra at the end of a line
  // makes it malformed.
  const size_t rest = words.size() - at;
  if (what == "k" && rest == 1 && words[at].size() == 4) {
    const auto ch = hex_byte(words[at].substr(0, 2)), scan = hex_byte(words[at].substr(2, 2));
    if (!ch || !scan) return std::nullopt;
    // The time is 0 for now; read_journal sets it from the running sum. "250 s2 k 1b01" gives seat
    // 2, ch 0x1b and scan 0x01.
    entry.event = InputEvent::of_key(PcKey{*ch, *scan}, 0);
    return entry;
  }
  if (what == "p" && rest == 4 && words[at].size() == 2) {
    PointerEvent pointer;
    const std::string_view form = words[at];
    if (form[0] != 'p' && form[0] != 'm') return std::nullopt;
    if (form[1] != 'c' && form[1] != 'x') return std::nullopt;
    pointer.kind = form[0] == 'p' ? PointerEvent::Kind::press : PointerEvent::Kind::move;
    pointer.place = form[1] == 'c' ? PointerEvent::Place::cell : PointerEvent::Place::pixel;
    // The limits only keep the numbers small enough for an int; whether the point lies on the
    // screen is not checked here.
    const auto x = number(words[at + 1], 9999), y = number(words[at + 2], 9999), n = number(words[at + 3], 9);
    if (!x || !y || !n) return std::nullopt;
    pointer.x = static_cast<int>(*x);
    pointer.y = static_cast<int>(*y);
    pointer.presses = static_cast<int>(*n);
    entry.event = InputEvent::of_pointer(pointer, 0);
    return entry;
  }
  // An end closes the round for everyone, so one with a seat in front is malformed.
  if (what == "end" && rest == 0 && entry.seat == 0) {
    entry.event = InputEvent::of_end(0);
    return entry;
  }
  return std::nullopt;
}

// A step in milliseconds, and its microseconds after a point only where
// there are any: the recording puts most events on whole milliseconds.
std::string step_text(int64_t step_us) {
  // The step must not be negative, which format_entry sees to. 16,000 us is written "16" and
  // 1,250,500 us "1250.500".
  std::string text = std::to_string(step_us / 1000);
  if (const int64_t us = step_us % 1000; us != 0) {
    char fraction[8];
    // Padded to three digits, so that 5 us becomes ".005" and cannot be taken for half a
    // millisecond.
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(us));
    text += fraction;
  }
  return text;
}

std::optional<int64_t> parse_step(std::string_view word) {
  const size_t point = word.find('.');
  const auto ms = number(word.substr(0, point), kLongestStepUs / 1000);
  if (!ms) return std::nullopt;
  int64_t us = 0;
  if (point != std::string_view::npos) {
    const std::string_view fraction = word.substr(point + 1);
    // Exactly three digits, as step_text writes them: "1250.5" is refused rather than read as 5 us
    // or as 500.
    if (fraction.size() != 3) return std::nullopt;
    const auto digits = number(fraction, 999);
    if (!digits) return std::nullopt;
    us = *digits;
  }
  return *ms * 1000 + us;
}

}  // namespace

TimeOfDay time_of_day_after(const TimeOfDay& start, int64_t elapsed_us) {
  const int64_t start_hundredths =
      ((int64_t{start.hours} * 60 + start.minutes) * 60 + start.seconds) * 100 + start.hundredths;
  // Parts of a hundredth are dropped, and days are left out of the result. From 23:59:59.50, one
  // second later is 8,639,950 + 100 = 8,640,050, which wraps to 50, or 00:00:00.50.
  int64_t t = (start_hundredths + elapsed_us / 10000) % kHundredthsPerDay;
  // The remainder takes the sign of the sum, so a negative elapsed time that reaches back past
  // midnight needs a day added.
  if (t < 0) t += kHundredthsPerDay;
  TimeOfDay out;
  out.hundredths = static_cast<int>(t % 100);
  t /= 100;
  out.seconds = static_cast<int>(t % 60);
  t /= 60;
  out.minutes = static_cast<int>(t % 60);
  out.hours = static_cast<int>(t / 60);
  return out;
}

std::string format_header(const Header& header) {
  std::string text = std::string(kFormatName) + " " + std::to_string(header.version) + "\n";
  text += "program " + escaped(header.program) + "\n";
  for (const std::string& argument : header.arguments) text += "arg " + escaped(argument) + "\n";
  const TimeOfDay& t = header.time_of_day;
  text += "clock " + two(t.hours) + ":" + two(t.minutes) + ":" + two(t.seconds) + "." + two(t.hundredths) + "\n";
  text += "start " + std::to_string(header.start_us) + "\n";
  if (header.screen) text += "size " + std::to_string(header.screen->columns) + " " + std::to_string(header.screen->rows) + "\n";
  if (!header.host.empty()) text += "host " + escaped(header.host) + "\n";
  // Written even when the settings are an empty text, because the reader tells "settings " with
  // nothing after it from no settings line at all.
  if (header.settings) text += "settings " + escaped(*header.settings) + "\n";
  if (!header.link.empty()) text += "link " + escaped(header.link) + "\n";
  text += "events\n";
  return text;
}

Entry link_entry(LinkEvent event, int64_t time_us) {
  Entry entry;
  // A blank key that serves only to carry the time. Whoever handles an entry has to look at its
  // link first, as format_entry does, or a link event passes for a key.
  entry.event = InputEvent::of_key(PcKey{0, 0}, time_us);
  entry.link = std::move(event);
  return entry;
}

std::string format_entry(const Entry& entry, int64_t previous_us) {
  static const char kHex[] = "0123456789abcdef";
  // The format has no negative steps, so an event earlier than the one before it is written with a
  // step of 0.
  const int64_t step = entry.event.time_us > previous_us ? entry.event.time_us - previous_us : 0;
  std::string line = step_text(step);
  // A link event is finished inside this block: no seat is written for it, and its placeholder key
  // never reaches the switch below.
  if (entry.link) {
    const LinkEvent& link = *entry.link;
    for (const auto& [name, kind] : kLinkWords) {
      if (kind == link.kind) line += " l " + std::string(name);
    }
    switch (link.kind) {
      case LinkEvent::Kind::message:
      case LinkEvent::Kind::given_back:
        line += ' ';
        for (unsigned char b : link.text) {
          line += kHex[b >> 4];
          line += kHex[b & 15];
        }
        break;
      case LinkEvent::Kind::catching_up:
      case LinkEvent::Kind::caught_up: break;
      case LinkEvent::Kind::connected:
      case LinkEvent::Kind::waiting:
      case LinkEvent::Kind::ended:
        if (!link.text.empty()) line += " " + escaped(link.text);
        break;
    }
    return line + "\n";
  }
  // Any other seat value is left out of the line, and the event then reads back without a seat.
  if (entry.seat == 1 || entry.seat == 2) line += entry.seat == 1 ? " s1" : " s2";
  switch (entry.event.kind) {
    case InputEvent::Kind::key: {
      const PcKey k = entry.event.key;
      line += " k ";
      for (uint8_t b : {k.ch, k.scan}) {
        line += kHex[b >> 4];
        line += kHex[b & 15];
      }
      break;
    }
    case InputEvent::Kind::pointer: {
      const PointerEvent& p = entry.event.pointer;
      line += " p ";
      line += p.kind == PointerEvent::Kind::press ? 'p' : 'm';
      line += p.place == PointerEvent::Place::cell ? 'c' : 'x';
      // The reader takes no sign, so negative values are written as 0; presses also stop at 9
      // because the reader allows only one digit.
      line += " " + std::to_string(p.x < 0 ? 0 : p.x) + " " + std::to_string(p.y < 0 ? 0 : p.y) + " " +
              std::to_string(p.presses < 0 ? 0 : p.presses > 9 ? 9 : p.presses);
      break;
    }
    case InputEvent::Kind::end:
      // An end belongs to no seat.
      line = step_text(step) + " end";
      break;
  }
  return line + "\n";
}

std::string format_journal(const Journal& journal) {
  std::string text = format_header(journal.header);
  int64_t previous = journal.header.start_us;
  for (const Entry& entry : journal.entries) {
    text += format_entry(entry, previous);
    // Never moves back, to match the step of 0 for a late event. From a start of 0, times of 100,
    // 90 and 120 ms become steps of 100, 0 and 20, which add up to 120 again; following the 90
    // would give a last step of 30 and a sum of 130.
    previous = std::max(previous, entry.event.time_us);
  }
  return text;
}

ReadOutcome read_journal(std::string_view text, std::string_view expected_program) {
  ReadOutcome outcome;
  // Moves the outcome out, so it is good for one call, as the value of a return.
  auto refuse = [&outcome](std::string why) {
    outcome.error = std::move(why);
    outcome.journal.reset();
    return std::move(outcome);
  };
  if (text.empty()) return refuse("an empty file, not a journal");

  // The whole lines; a last line without its newline was cut off while it
  // was written, and is left out.
  std::vector<std::string_view> lines;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find('\n', from);
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(from, end - from);
    // Accepts files whose lines end in a carriage return and newline.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = end + 1;
  }
  // True when bytes remain after the last newline, or when there is no newline at all.
  const bool cut_off = from < text.size();

  Journal journal;
  Header& header = journal.header;
  // Taken from the text and not from lines, so a file without any newline is still told apart:
  // some other kind of file, or a journal cut off in its first line. A carriage return is still on
  // it and is removed from the version below.
  const std::string first(text.substr(0, std::min(text.find('\n'), text.size())));
  const std::string prefix = std::string(kFormatName) + " ";
  if (!first.starts_with(prefix)) return refuse("line 1: not a journal of the disk (it starts " + quoted(first) + ")");
  {
    std::string version_word = first.substr(prefix.size());
    if (!version_word.empty() && version_word.back() == '\r') version_word.pop_back();
    const auto version = number(version_word, 1'000'000);
    if (!version || *version < 1) return refuse("line 1: an unknown version " + quoted(version_word));
    // Lower versions are read by the same rules as the current one; only a higher one is refused.
    if (*version > kFormatVersion)
      return refuse("written by a later disk: version " + std::to_string(*version) + " (this disk reads version " +
                    std::to_string(kFormatVersion) + ")");
    header.version = static_cast<int>(*version);
  }
  if (lines.empty()) return refuse("truncated header: the journal ends in its first line");

  bool have_program = false, have_clock = false, have_start = false, in_events = false;
  int64_t previous_us = 0;
  for (size_t k = 1; k < lines.size(); ++k) {
    // Counted from 1 over all lines, including blank lines and those starting with '#', so it
    // agrees with what an editor shows.
    const size_t line_number = k + 1;
    const std::string_view line = lines[k];
    if (line.empty() || line.front() == '#') continue;
    if (!in_events) {
      const size_t space = line.find(' ');
      const std::string_view keyword = line.substr(0, space);
      const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
      const auto words = words_of(value);
      // A second program line fails this test, falls through the chain and is refused as
      // malformed. The other keywords that may appear once work the same way; "arg" may repeat,
      // and its order is kept.
      if (keyword == "program" && !have_program) {
        const auto name = unescaped(value);
        if (!name || name->empty()) return refuse(at_line(line_number, "a malformed program line " + quoted(line)));
        // An empty expected name accepts a journal of any program.
        if (!expected_program.empty() && *name != expected_program)
          return refuse(at_line(line_number, "a journal of " + printable_name(*name) + ", not of " +
                                                 printable_name(expected_program)));
        header.program = *name;
        have_program = true;
      } else if (keyword == "arg" && space != std::string_view::npos) {
        // The blank is required but the value may be empty, so an empty argument survives the
        // round trip.
        const auto argument = unescaped(value);
        if (!argument) return refuse(at_line(line_number, "a malformed argument " + quoted(line)));
        header.arguments.push_back(*argument);
      } else if (keyword == "clock" && !have_clock && words.size() == 1 && parse_time_of_day(words[0])) {
        header.time_of_day = *parse_time_of_day(words[0]);
        have_clock = true;
      } else if (keyword == "start" && !have_start && words.size() == 1 && number(words[0], kLongestStepUs * 100)) {
        header.start_us = *number(words[0], kLongestStepUs * 100);
        have_start = true;
      } else if (keyword == "size" && !header.screen && words.size() == 2 && number(words[0], 9999) &&
                 number(words[1], 9999)) {
        header.screen = ScreenSize{static_cast<int>(*number(words[0], 9999)), static_cast<int>(*number(words[1], 9999))};
      } else if (keyword == "host" && header.host.empty() && unescaped(value) && !value.empty()) {
        header.host = *unescaped(value);
      } else if (keyword == "settings" && !header.settings && space != std::string_view::npos && unescaped(value)) {
        header.settings = *unescaped(value);
      } else if (keyword == "link" && header.link.empty() && (value == "host" || value == "join")) {
        header.link = std::string(value);
      } else if (line == "events") {
        if (!have_program) return refuse(at_line(line_number, "the events begin before the program is named"));
        if (!have_clock) return refuse(at_line(line_number, "the events begin before the clock line"));
        in_events = true;
        // The first step counts from the start time, as in format_journal. A start line is not
        // demanded; without one the header's default holds.
        previous_us = header.start_us;
      } else {
        return refuse(at_line(line_number, "a malformed header line " + quoted(line)));
      }
      continue;
    }
    const auto words = words_of(line);
    if (words.empty()) continue;
    // parse_step would refuse a minus too, but only as a malformed event; caught here, it gets a
    // reason that says what is wrong.
    if (words[0].starts_with('-')) return refuse(at_line(line_number, "the time goes backwards (" + quoted(words[0]) + ")"));
    const auto step = parse_step(words[0]);
    std::optional<Entry> entry;
    if (step && words.size() >= 2 && words[1] == "l") {
      // The link's events, after the step and "l".
      const size_t at = line.find(" l") + 2;
      // The raw line is used because words_of would lose the spacing inside a reason. The min
      // keeps substr within the line when it ends right at the "l".
      const std::string_view rest = line.substr(std::min(line.size(), at + 1));
      std::string why;
      std::optional<LinkEvent> link = at < line.size() && line[at] == ' ' ? parse_link_event(rest, why) : std::nullopt;
      if (!link) return refuse(at_line(line_number, (why.empty() ? "a malformed link event" : why) + " " + quoted(line)));
      // The link line has to come in the header, before any event that depends on it.
      if (header.link.empty()) return refuse(at_line(line_number, "a link event in a journal of no game over a link"));
      link->line = line_number;
      entry = link_entry(std::move(*link), 0);
    } else if (step) {
      entry = parse_event(words);
    }
    if (!entry) return refuse(at_line(line_number, "a malformed event " + quoted(line)));
    // Asked before the entry is added, so the first end is accepted and whatever event follows it
    // is refused.
    if (journal.ended())
      return refuse(at_line(line_number, std::string(entry->link ? "a link event" : name_of(entry->event.kind)) +
                                             " after the end of the round"));
    // An entry exists only if its step could be read, so the step is there. The sum is checked
    // after each addition and one step is about a year at most, so it stays far below the limit of
    // int64_t.
    previous_us += *step;
    if (previous_us > kLongestStepUs * 200) return refuse(at_line(line_number, "a time too far from the start"));
    entry->event.time_us = previous_us;
    journal.entries.push_back(*entry);
  }
  if (!in_events) {
    // The cut-off line is not in lines, so its number is one past their count.
    if (cut_off) return refuse("truncated header: line " + std::to_string(lines.size() + 1) + " was cut off before the events");
    return refuse("truncated header: the journal ends at line " + std::to_string(lines.size()) + " before its events");
  }
  if (cut_off)
    outcome.warnings.push_back("line " + std::to_string(lines.size() + 1) +
                               " was cut off (the recording stopped while writing it): replaying the whole lines before it");
  // Still a usable journal: a recording that stopped early has no end event, and the caller gets
  // its entries along with this warning.
  if (!journal.ended())
    outcome.warnings.push_back("the journal stops before the end of the round: the replay ends after its last event");
  outcome.journal = std::move(journal);
  return outcome;
}

}  // namespace platform::journal
