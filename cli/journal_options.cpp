/*
 * Sorts a program's command line into what a journal keeps, what chooses the display and what asks
 * to record or replay, and checks that the last of these go together. The two argument filters
 * walk the raw argv by the program's option table, which must already hold the options from
 * with_journal_options, or the value after --record would pass for a word. The choice and the
 * replay check work on a Parsed that read_command_line has filled.
 */
#include "cli/journal_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace cli {

namespace {

// The highest speed accepted, itself included; the error text in read_journal_choice spells the
// number out and has to change with it.
constexpr double kFastestSpeed = 1000;

bool is_journal_option(const std::string& name) {
  return name == "--record" || name == "--replay" || name == "--replay-speed" || name == "--fast";
}

// The arguments of the line sorted by `keep`, each option with its value
// (given after "=" or as the next argument).
template <typename Keep>
std::vector<std::string> arguments_where(const Program& program, int argc, const char* const* argv, Keep keep) {
  std::vector<std::string> out;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is a word, and after "--" even "--fast" is one. Words and the "--" itself are put
    // to keep under an empty name, which kept_arguments accepts and display_arguments refuses.
    if (options_ended || arg.size() < 2 || arg[0] != '-' || arg == "--") {
      if (arg == "--") options_ended = true;
      if (keep("")) out.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const Option* option = nullptr;
    for (const Option& o : program.options)
      if (o.name == name) option = &o;
    // As read_command_line reads it: an optional value ("[PORT]") only
    // when the next argument is no option.
    const bool takes_next = option != nullptr && !option->value_name.empty() && equals == std::string::npos &&
                            i + 1 < argc && (option->value_name.front() != '[' || argv[i + 1][0] != '-');
    const bool kept = keep(name);
    if (kept) out.push_back(arg);
    // The value is stepped over even when its option is dropped, or it would come round again as a
    // word: of "--record a.j x", kept_arguments leaves only "x".
    if (takes_next) {
      ++i;
      if (kept) out.push_back(argv[i]);
    }
  }
  return out;
}

}  // namespace

std::vector<Option> journal_options() {
  return {{"--record", "FILE", "write the round's journal to FILE as it goes"},
          {"--replay", "FILE|LINK", "play back the round of a journal (a file, or a #replay= link)"},
          {"--replay-speed", "N", "play the journal back N times as fast (1: as it was played)"},
          {"--fast", "", "play the journal back at once, silently"}};
}

Program with_journal_options(Program program) {
  for (Option& option : journal_options()) program.options.push_back(std::move(option));
  return program;
}

std::optional<JournalChoice> read_journal_choice(const Parsed& parsed, std::string& error) {
  JournalChoice choice;
  if (parsed.has("--record")) {
    choice.record = parsed.values.at("--record");
    if (choice.record.empty()) {
      error = "--record needs a file's name";
      return std::nullopt;
    }
  }
  if (parsed.has("--replay")) {
    choice.replay = parsed.values.at("--replay");
    // replaying() tests for an empty string, so "--replay=" would otherwise pass as no replay at
    // all.
    if (choice.replay.empty()) {
      error = "--replay needs a journal's file or link";
      return std::nullopt;
    }
  }
  if (choice.replaying() && !choice.record.empty()) {
    error = "--record and --replay cannot both be given";
    return std::nullopt;
  }
  const bool fast = parsed.has("--fast"), paced = parsed.has("--replay-speed");
  if ((fast || paced) && !choice.replaying()) {
    error = std::string(fast ? "--fast" : "--replay-speed") + " is for a replay (--replay FILE)";
    return std::nullopt;
  }
  if (fast && paced) {
    error = "--fast and --replay-speed cannot both be given";
    return std::nullopt;
  }
  if (fast) choice.speed = 0;
  if (paced) {
    const std::string& text = parsed.values.at("--replay-speed");
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success.
    errno = 0;
    const double speed = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "2x" fails the end test. "inf" and
    // "nan" are read whole and need isfinite, and an empty text would pass the end test.
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(speed) || speed <= 0 ||
        speed > kFastestSpeed) {
      error = "--replay-speed takes a number above 0 and up to 1000, not " + text;
      return std::nullopt;
    }
    choice.speed = speed;
  }
  return choice;
}

bool chooses_the_display(const std::string& option_name) {
  return option_name == "--window" || option_name == "--terminal" || option_name == "--scale";
}

std::vector<std::string> kept_arguments(const Program& program, int argc, const char* const* argv) {
  return arguments_where(program, argc, argv,
                         [](const std::string& name) { return !is_journal_option(name) && !chooses_the_display(name); });
}

std::vector<std::string> display_arguments(const Program& program, int argc, const char* const* argv) {
  return arguments_where(program, argc, argv, [](const std::string& name) { return chooses_the_display(name); });
}

std::string replay_line_error(const Parsed& parsed) {
  // The values are in a map, so of several wrong options the one named is the first in sorted
  // order, not the first typed.
  for (const auto& [name, value] : parsed.values)
    if (!is_journal_option(name) && !chooses_the_display(name))
      return name + " cannot be given with --replay: the journal's own options are played";
  if (!parsed.words.empty())
    return "\"" + parsed.words[0] + "\" cannot be given with --replay: the journal names its program";
  return "";
}

}  // namespace cli
