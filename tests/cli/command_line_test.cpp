// The shared command line: what each kind of line gives, and that a wrong
// line or a question (--help, --version) ends the program before it starts.
#include "cli/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Feeds lists of arguments to cli::read_command_line inside the test process and checks its
// results together: the status, the options and words in Parsed, and the text given to the two
// writers. Most tests go through run(), which puts the program's name in front as argv[0] and
// gathers everything in an Answer. kTool has one option of each kind (a flag, a value that must
// follow, a bracketed value that may be left off) and takes at most two words. The test of the
// standard descriptors stands apart: it forks, since it closes descriptors of the whole process.
const cli::Program kTool = {"tool",
                            "[--fast] [--level N] [--near [N]] IN OUT\n--list",
                            "Does things.",
                            {{"--fast", "", "go fast"}, {"--level", "N", "how much"}, {"--near", "[N]", "how near"}},
                            2};

struct Answer {
  // Empty when the line was read and the program may go on; otherwise the status to end with: 0
  // for a question answered, 1 for an answer that could not be written, 2 for a wrong line.
  std::optional<int> status;
  cli::Parsed parsed;
  std::string out, err;
};

Answer run(const cli::Program& program, std::vector<std::string> args, bool full_disk = false) {
  args.insert(args.begin(), program.name);
  std::vector<const char*> argv;
  // The pointers lead into the strings of args, so args must not change from here until the call
  // is over.
  for (const std::string& a : args) argv.push_back(a.c_str());
  Answer r;
  // Standard output on a full disk takes nothing, as a write that fails.
  const cli::Writer out = [&](std::string_view text) {
    if (full_disk) {
      // The reason must be in errno, since the message on standard error is expected to hold its
      // text.
      errno = ENOSPC;
      return false;
    }
    r.out += text;
    return true;
  };
  const cli::Writer err = [&](std::string_view text) {
    r.err += text;
    return true;
  };
  r.status = cli::read_command_line(program, static_cast<int>(argv.size()), argv.data(), r.parsed, out, err);
  return r;
}

struct LineCase {
  // Also the test's name in GoogleTest, through the lambda at the end of the suite: letters,
  // digits and underscores only, and no name twice.
  const char* name;
  std::vector<std::string> args;
  std::optional<int> status;
  // Values and words are compared only where status is empty; the empty braces of a refused line
  // say nothing about what Parsed then holds.
  std::map<std::string, std::string> values;
  std::vector<std::string> words;
  const char* reason;  // the first line on standard error, for a wrong line
};

class LinesRead : public testing::TestWithParam<LineCase> {};

TEST_P(LinesRead, GiveTheirOptionsOrEndWithTheReason) {
  const LineCase& c = GetParam();
  const Answer r = run(kTool, c.args);
  EXPECT_EQ(r.status, c.status);
  if (!c.status) {
    EXPECT_EQ(r.parsed.values, c.values);
    EXPECT_EQ(r.parsed.words, c.words);
    // Joined, so that one check shows both writers were left unused.
    EXPECT_EQ(r.out + r.err, "");
  } else {
    EXPECT_EQ(r.out, "");
    // The reason and where to read more, not the whole usage.
    EXPECT_EQ(r.err, std::string(c.reason) + "\nTry 'tool --help'.\n");
  }
}

// Some rows belong together and mark a border. --level takes the next argument whatever it looks
// like, so "--level --fast" gives the value "--fast"; --near takes it only if it is no option, so
// "--near --fast" gives an empty value and the flag. A flag is stored with an empty value too. In
// the last row a wrong option beside --help still makes the line wrong.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, LinesRead,
    testing::Values(
        LineCase{"nothing", {}, std::nullopt, {}, {}, ""},
        LineCase{"flag_and_words", {"--fast", "a", "b"}, std::nullopt, {{"--fast", ""}}, {"a", "b"}, ""},
        LineCase{"value_as_next_word", {"--level", "3", "a"}, std::nullopt, {{"--level", "3"}}, {"a"}, ""},
        LineCase{"value_after_equals", {"--level=3"}, std::nullopt, {{"--level", "3"}}, {}, ""},
        LineCase{"empty_value_after_equals", {"--level="}, std::nullopt, {{"--level", ""}}, {}, ""},
        LineCase{"value_that_looks_like_an_option", {"--level", "--fast"}, std::nullopt, {{"--level", "--fast"}},
                 {}, ""},
        LineCase{"optional_value_as_next_word", {"--near", "3", "a"}, std::nullopt, {{"--near", "3"}}, {"a"}, ""},
        LineCase{"optional_value_left_off_at_the_end", {"a", "--near"}, std::nullopt, {{"--near", ""}}, {"a"}, ""},
        LineCase{"optional_value_left_off_before_an_option", {"--near", "--fast"}, std::nullopt,
                 {{"--near", ""}, {"--fast", ""}}, {}, ""},
        LineCase{"last_value_counts", {"--level", "1", "--level", "2"}, std::nullopt, {{"--level", "2"}}, {}, ""},
        LineCase{"dash_alone_is_a_word", {"-"}, std::nullopt, {}, {"-"}, ""},
        LineCase{"double_dash_ends_the_options", {"--", "--fast", "-x"}, std::nullopt, {}, {"--fast", "-x"}, ""},
        LineCase{"unknown_option", {"--slow"}, 2, {}, {}, "tool: unknown option --slow"},
        LineCase{"unknown_short_option", {"-f"}, 2, {}, {}, "tool: unknown option -f"},
        LineCase{"prefix_of_an_option", {"--fa"}, 2, {}, {}, "tool: unknown option --fa"},
        LineCase{"single_dash_long_option", {"-fast"}, 2, {}, {}, "tool: unknown option -fast"},
        LineCase{"value_for_a_flag", {"--fast=yes"}, 2, {}, {}, "tool: --fast takes no value"},
        LineCase{"missing_value", {"a", "--level"}, 2, {}, {}, "tool: --level needs a value (N)"},
        LineCase{"too_many_words", {"a", "b", "c"}, 2, {}, {}, "tool: unexpected argument c"},
        LineCase{"unknown_option_beside_help", {"--help", "--slow"}, 2, {}, {}, "tool: unknown option --slow"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpShowsUsageAndEveryOptionOnStandardOutput) {
  // The second line has a word more than kTool takes and is still answered, and in the third
  // --help wins over the --version before it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"a", "b", "c", "--help"},
                                               {"--version", "--help"}}) {
    const Answer r = run(kTool, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The newline in kTool's usage starts a second form, set under the first. The help column
    // follows the longest option: "--near [N]" is 10 characters, so with two spaces on each side
    // every help text starts after 14. --help and --version are listed although kTool does not
    // name them.
    EXPECT_EQ(r.out,
              "usage: tool [--fast] [--level N] [--near [N]] IN OUT\n"
              "       tool --list\n"
              "Does things.\n"
              "\n"
              "Options:\n"
              "  --fast      go fast\n"
              "  --level N   how much\n"
              "  --near [N]  how near\n"
              "  --help      show this help and end\n"
              "  --version   show the version and end\n");
  }
}

// Nothing of --help goes past column 79: a long form goes on under its
// first argument, between bracketed groups; a long help under itself.
TEST(CommandLine, HelpGoesOnOverTheNextLinesPastColumn79) {
  // The first usage line is 66 characters long; "[--scale fit|integer]" with its space would make
  // it 88, so it goes below, indented by the 20 of "usage: wide-program ". The group "[--window |
  // --terminal]" stays whole in spite of its spaces. The help of --data breaks at 73 characters,
  // as "nowhere" would end at 81. The empty description leaves no line of its own.
  const cli::Program wide = {"wide-program",
                             "[--first-option VALUE] [--window | --terminal] [--scale fit|integer] [--data DIR]\nshort",
                             "",
                             {{"--data", "DIR",
                               "read the pictures and the dissolve order from DIR, and from nowhere else at all"}},
                             0};
  const Answer r = run(wide, {"--help"});
  EXPECT_EQ(r.out,
            "usage: wide-program [--first-option VALUE] [--window | --terminal]\n"
            "                    [--scale fit|integer] [--data DIR]\n"
            "       wide-program short\n"
            "\n"
            "Options:\n"
            "  --data DIR  read the pictures and the dissolve order from DIR, and from\n"
            "              nowhere else at all\n"
            "  --help      show this help and end\n"
            "  --version   show the version and end\n");
}

TEST(CommandLine, VersionNamesTheProgramAndTheDisk) {
  // Three words, one more than kTool takes: a question is answered before the words are counted
  // against the program.
  const Answer r = run(kTool, {"--version", "extra", "words", "too"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("tool (Sports Disk) ") + cli::version() + "\n");
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, AnswerThatCannotBeWrittenEndsWithOneAndSaysSo) {
  for (const char* question : {"--help", "--version"}) {
    const Answer r = run(kTool, {question}, true);
    EXPECT_EQ(r.status, 1) << question;
    EXPECT_EQ(r.err, "tool: cannot write to standard output: " + std::string(std::strerror(ENOSPC)) + "\n")
        << question;
  }
}

// In a child, so that the test's own descriptors stay as they are: closes
// the descriptors in `closed`, opens a file (which would take the lowest),
// and reports which of 0 to 2 are /dev/null and where the file went.
TEST(CommandLine, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  // /dev/null is known by its device number, so a descriptor can be compared without knowing how
  // it was opened.
  struct stat null_device {};
  ASSERT_EQ(stat("/dev/null", &null_device), 0);
  const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A copy of the pipe's end at 10 or above stays clear of 0 to 2, even if the pipe itself was
      // given one of those numbers.
      const int report = fcntl(pipe_fds[1], F_DUPFD, 10);
      for (int fd : closed) close(fd);
      cli::keep_standard_descriptors();
      char answer[5] = "....";
      for (int fd = 0; fd <= 2; ++fd) {
        struct stat st {};
        // 'o' also stands for a descriptor that is still closed, since fstat then fails; for one
        // in `closed` that fails the comparison with 'n'.
        const bool is_null = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == null_device.st_rdev;
        answer[fd] = is_null ? 'n' : 'o';
      }
      // open gives the lowest free number, so a gap left among 0 to 2 would be filled by this file
      // and reported as 'l'.
      const int file = open("/proc/self/exe", O_RDONLY);
      answer[3] = file > 2 ? 'h' : 'l';  // above the standard three, or among them
      (void)!write(report, answer, 4);
      // Ends the child at once, without going on to the other tests or flushing output buffers
      // copied from the parent.
      _exit(0);
    }
    // With the parent's writing end closed, the read below meets the end of the pipe if the child
    // dies without an answer, instead of waiting forever.
    close(pipe_fds[1]);
    char got[5] = {};
    ASSERT_EQ(read(pipe_fds[0], got, 4), 4);
    close(pipe_fds[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    // For closed = {0, 2} this becomes "non".
    std::string expected = "ooo";
    for (int fd : closed) expected[fd] = 'n';
    // The descriptors left open are left alone; a new file never lands on 0 to 2.
    for (int fd = 0; fd <= 2; ++fd)
      if (expected[fd] == 'o') {
        // The tests may themselves have been started with a descriptor on /dev/null; the child
        // inherits it, so 'n' is then right although it was not closed.
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == null_device.st_rdev) expected[fd] = 'n';
      }
    EXPECT_EQ(std::string(got, 3), expected) << "closed: " << testing::PrintToString(closed);
    EXPECT_EQ(got[3], 'h') << "closed: " << testing::PrintToString(closed);
  }
}

TEST(CommandLine, ProgramWithoutOptionsOrWordsTakesOnlyTheQuestions) {
  const cli::Program bare = {"bare", "", "", {}, 0};
  EXPECT_EQ(run(bare, {}).status, std::nullopt);
  EXPECT_EQ(run(bare, {"x"}).status, 2);
  const Answer r = run(bare, {"--help"});
  // With an empty usage the line ends right after the name, without a trailing space.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "usage: bare");
}

}  // namespace
