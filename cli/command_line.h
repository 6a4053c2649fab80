// The command line of every program of the disk: --help and --version, the
// program's own options, and the usage when the line is wrong. Read before
// anything touches the screen.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Option {
  std::string name;        // with its dashes: "--data"
  std::string value_name;  // "DIR" when the option takes a value, empty for a flag;
                           // "[PORT]": a value that may be left off (then "")
  std::string help;        // one line
};

struct Program {
  std::string name;           // as the player types it: "golf"
  std::string arguments;      // after the name in the usage line: "[--data DIR]"; a line each form
  std::string description;    // a few lines under the usage line
  std::vector<Option> options;  // the program's own; --help and --version are added
  int max_words = 0;          // how many arguments that are not options it takes
};

struct Parsed {
  std::map<std::string, std::string> values;  // option name to its value ("" for a flag)
  std::vector<std::string> words;             // the arguments that are not options

  bool has(const std::string& name) const { return values.count(name) != 0; }
};

// The version of the disk, the same for every program.
const char* version();

// Opens each of descriptors 0 to 2 that is closed on /dev/null. Done for
// every program before main (a program linking this library needs no call);
// given for a test.
void keep_standard_descriptors();

// Where an answer goes: takes a piece of text and says whether all of it was
// written (when not, errno says why).
using Writer = std::function<bool(std::string_view)>;

// Reads the arguments. Returns the status to end the program with when it is
// to end now: 0 after --help (usage on out) or --version, 1 when that answer
// could not be written (the reason on err); 2 after a wrong line, with the
// reason and a pointer to --help on err. nullopt: go on with parsed.
// help_epilogue: more for --help after the options (the keys, say).
std::optional<int> read_command_line(const Program& program, int argc, const char* const* argv,
                                     Parsed& parsed, const Writer& out, const Writer& err,
                                     const std::string& help_epilogue = "");
// The same on standard output and standard error.
std::optional<int> read_command_line(const Program& program, int argc, const char* const* argv,
                                     Parsed& parsed, const std::string& help_epilogue = "");

// For a mistake the program finds itself (a value out of range): the reason
// and a pointer to --help on standard error; returns 2.
int usage_error(const Program& program, const std::string& reason);

}  // namespace cli
