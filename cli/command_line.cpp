#include "cli/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// The widest usage line; a longer form goes on under its first argument.
constexpr size_t kUsageColumns = 79;

// The arguments of one form, split between its bracketed groups (a space
// inside brackets, "[--window | --terminal]", does not split).
std::vector<std::string> argument_groups(const std::string& form) {
  std::vector<std::string> groups;
  std::string group;
  int depth = 0;
  for (const char c : form) {
    if (c == ' ' && depth == 0) {
      if (!group.empty()) groups.push_back(group);
      group.clear();
      continue;
    }
    if (c == '[') ++depth;
    if (c == ']' && depth > 0) --depth;
    group += c;
  }
  if (!group.empty()) groups.push_back(group);
  return groups;
}

// The usage and the options, as --help shows them.
std::string usage_text(const Program& program) {
  std::string to;
  // One usage line for each form the arguments take.
  const std::string lead = "usage: ";
  bool first = true;
  size_t from = 0;
  do {
    const size_t end = program.arguments.find('\n', from);
    const std::string form = program.arguments.substr(from, end - from);
    std::string line = (first ? lead : std::string(lead.size(), ' ')) + program.name;
    const size_t indent = line.size() + 1;
    for (const std::string& group : argument_groups(form)) {
      if (line.size() + 1 + group.size() > kUsageColumns && line.size() > indent) {
        to += line;
        to += '\n';
        line = std::string(indent - 1, ' ');
      }
      line += ' ' + group;
    }
    to += line;
    to += '\n';
    first = false;
    from = end == std::string::npos ? end : end + 1;
  } while (from != std::string::npos);
  if (!program.description.empty()) {
    to += program.description;
    to += '\n';
  }
  to += "\nOptions:\n";
  std::vector<const Option*> all;
  for (const Option& o : program.options) all.push_back(&o);
  for (const Option& o : standard_options()) all.push_back(&o);
  size_t width = 0;
  for (const Option* o : all)
    width = std::max(width, o->name.size() + (o->value_name.empty() ? 0 : 1 + o->value_name.size()));
  // Each option's help beside it, going on under itself past the width.
  const size_t help_column = 2 + width + 2;
  for (const Option* o : all) {
    std::string left = o->name;
    if (!o->value_name.empty()) left += ' ' + o->value_name;
    std::string line = "  " + left + std::string(width - left.size() + 2, ' ');
    std::string words = o->help;
    bool line_has_words = false;
    for (size_t at = 0; at <= words.size();) {
      size_t space = words.find(' ', at);
      if (space == std::string::npos) space = words.size();
      const std::string word = words.substr(at, space - at);
      if (line_has_words && line.size() + 1 + word.size() > kUsageColumns) {
        to += line;
        to += '\n';
        line = std::string(help_column, ' ');
        line_has_words = false;
      }
      line += (line_has_words ? " " : "") + word;
      line_has_words = true;
      at = space + 1;
    }
    to += line;
    to += '\n';
  }
  return to;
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

// The reason and where to read more, as GNU programs answer: the whole
// usage would bury the one line that matters.
int wrong_line(const Program& program, const std::string& reason, const Writer& err) {
  std::string text = program.name;
  text += ": ";
  text += reason;
  text += "\nTry '";
  text += program.name;
  text += " --help'.\n";
  err(text);
  return 2;
}

// The answer to --help or --version, once it is out: 0, or 1 with the
// reason on err when it could not be written (a full disk, a closed pipe).
int answer(const Program& program, const std::string& text, const Writer& out, const Writer& err) {
  errno = 0;  // for the reason a failed answer gives
  if (out(text)) return 0;
  const int why = errno;
  std::string reason = program.name;
  reason += ": cannot write to standard output";
  if (why != 0) {
    reason += ": ";
    reason += std::strerror(why);
  }
  reason += '\n';
  err(reason);
  return 1;
}

// All of text on one of the standard streams, at once: false when any of it
// could not be written (errno says why). C's stdio rather than the C++
// streams: the web page would carry their locale machinery for these lines.
bool write_all(std::FILE* to, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), to) == text.size();
  return std::fflush(to) == 0 && written;
}

bool to_standard_output(std::string_view text) { return write_all(stdout, text); }
bool to_standard_error(std::string_view text) { return write_all(stderr, text); }

// Descriptors 0 to 2 closed by whoever started the program would be taken
// by the first files or connections it opens, and a message for standard
// error would then go into the desktop's connection or a file being
// written. Each closed one is opened on /dev/null before anything else
// runs: every program of the disk links this file.
__attribute__((constructor)) void open_closed_standard_descriptors() { keep_standard_descriptors(); }

}  // namespace

const char* version() { return SPORTS_DISK_VERSION; }

void keep_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free descriptor: fd itself, as the lower ones are open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != -1 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

std::optional<int> read_command_line(const Program& program, int argc, const char* const* argv,
                                     Parsed& parsed, const Writer& out, const Writer& err,
                                     const std::string& help_epilogue) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      parsed.words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const Option* option = arg.rfind("--", 0) == 0 ? find_option(program, name) : nullptr;
    if (!option) return wrong_line(program, "unknown option " + arg, err);
    std::string value;
    if (option->value_name.empty()) {
      if (equals != std::string::npos) return wrong_line(program, name + " takes no value", err);
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (option->value_name.front() == '[') {
      // An optional value: the next argument, unless there is none or it is an option.
      if (i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i];
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return wrong_line(program, name + " needs a value (" + option->value_name + ")", err);
    }
    parsed.values[name] = value;
  }
  // Help and version are answered whatever else the line holds.
  if (parsed.has("--help")) {
    std::string text = usage_text(program);
    if (!help_epilogue.empty()) {
      text += '\n';
      text += help_epilogue;
    }
    return answer(program, text, out, err);
  }
  if (parsed.has("--version")) {
    std::string text = program.name;
    text += " (Sports Disk) ";
    text += version();
    text += '\n';
    return answer(program, text, out, err);
  }
  if (static_cast<int>(parsed.words.size()) > program.max_words)
    return wrong_line(program, "unexpected argument " + parsed.words[program.max_words], err);
  return std::nullopt;
}

std::optional<int> read_command_line(const Program& program, int argc, const char* const* argv,
                                     Parsed& parsed, const std::string& help_epilogue) {
  return read_command_line(program, argc, argv, parsed, to_standard_output, to_standard_error, help_epilogue);
}

int usage_error(const Program& program, const std::string& reason) {
  return wrong_line(program, reason, to_standard_error);
}

}  // namespace cli
