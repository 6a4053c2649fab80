/*
 * Sorts a program's arguments into option values and plain words, and answers --help, --version
 * and wrong lines itself. Each option is looked up first in the program's own list and then in the
 * standard one, and the usage text is built from the same two lists. A wrong line goes through one
 * helper that prints the reason and the usage and gives status 2. An empty result tells the caller
 * to go on with what was parsed.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <iostream>

namespace cli {

namespace {

// Deviation: Command-line options
const std::vector<Option>& standard_options() {
  // Static because find_option and write_usage hold pointers into this list after the call
  // returns.
  static const std::vector<Option> options = {
      {"--help", "", "show this help and end"},
      {"--version", "", "show the version and end"},
  };
  return options;
}

void write_usage(const Program& program, std::ostream& to) {
  // One usage line for each form the arguments take.
  const char* lead = "usage: ";
  size_t from = 0;
  // The body runs at least once, so a program with no arguments still gets its usage line. "A\nB"
  // gives two lines, the second indented under the first; a final newline would add a line with
  // the bare name.
  do {
    const size_t end = program.arguments.find('\n', from);
    const std::string form = program.arguments.substr(from, end - from);
    to << lead << program.name << (form.empty() ? "" : " ") << form << '\n';
    lead = "       ";
    from = end == std::string::npos ? end : end + 1;
  } while (from != std::string::npos);
  if (!program.description.empty()) to << program.description << '\n';
  to << "\nOptions:\n";
  std::vector<const Option*> all;
  for (const Option& o : program.options) all.push_back(&o);
  for (const Option& o : standard_options()) all.push_back(&o);
  // The help texts line up two spaces after the widest left side. With "--data DIR" (10
  // characters) the widest, "--help" is followed by 10 - 6 + 2 = 6 spaces.
  size_t width = 0;
  for (const Option* o : all)
    width = std::max(width, o->name.size() + (o->value_name.empty() ? 0 : 1 + o->value_name.size()));
  for (const Option* o : all) {
    std::string left = o->name;
    if (!o->value_name.empty()) left += ' ' + o->value_name;
    to << "  " << left << std::string(width - left.size() + 2, ' ') << o->help << '\n';
  }
}

// The program's own options come first, so one named like a standard option hides it. The pointer
// belongs to the program or the static list; null means unknown.
const Option* find_option(const Program& program, const std::string& name) {
  for (const Option& o : program.options)
    if (o.name == name) return &o;
  for (const Option& o : standard_options())
    if (o.name == name) return &o;
  return nullptr;
}

int wrong_line(const Program& program, const std::string& reason, std::ostream& err) {
  err << program.name << ": " << reason << '\n';
  write_usage(program, err);
  return 2;
}

}  // namespace

const char* version() { return SPORTS_DISK_VERSION; }

// A wrong option ends the reading at once, before --help or --version is looked at, and leaves in
// parsed what was read so far.
std::optional<int> read_command_line(const Program& program, int argc, const char* const* argv,
                                     Parsed& parsed, std::ostream& out, std::ostream& err,
                                     const std::string& help_epilogue) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An empty argument and a lone "-" are words, as is everything after "--".
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      parsed.words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // The split is at the first '=': "--data=a=b" gives the name "--data" and the value "a=b".
    // Without one, name is the whole argument.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const Option* option = arg.rfind("--", 0) == 0 ? find_option(program, name) : nullptr;
    if (!option) return wrong_line(program, "unknown option " + arg, err);
    std::string value;
    if (option->value_name.empty()) {
      if (equals != std::string::npos) return wrong_line(program, name + " takes no value", err);
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken as it stands, even when it begins with dashes, and the loop
      // steps over it.
      value = argv[++i];
    } else {
      return wrong_line(program, name + " needs a value (" + option->value_name + ")", err);
    }
    // An option given twice keeps its last value.
    parsed.values[name] = value;
  }
  // Help and version are answered whatever else the line holds.
  if (parsed.has("--help")) {
    write_usage(program, out);
    if (!help_epilogue.empty()) out << '\n' << help_epilogue;
    return 0;
  }
  if (parsed.has("--version")) {
    out << program.name << " (Sports Disk) " << version() << '\n';
    return 0;
  }
  // Checked after --help and --version, so extra words do not hide their answers. The index
  // max_words is the first word too many: with max_words 1, "a b" reports b.
  if (static_cast<int>(parsed.words.size()) > program.max_words)
    return wrong_line(program, "unexpected argument " + parsed.words[program.max_words], err);
  return std::nullopt;
}

std::optional<int> read_command_line(const Program& program, int argc, const char* const* argv,
                                     Parsed& parsed, const std::string& help_epilogue) {
  return read_command_line(program, argc, argv, parsed, std::cout, std::cerr, help_epilogue);
}

int usage_error(const Program& program, const std::string& reason) {
  return wrong_line(program, reason, std::cerr);
}

}  // namespace cli
