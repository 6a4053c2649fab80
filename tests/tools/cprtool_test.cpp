// cprtool run as a program: round trips, statistics, errors and usage.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/screen_layout.h"
#include "tools/canvas.h"
#include "tools/png_picture.h"

using namespace platform;
using namespace launcher;
using namespace tools;

namespace {

// Both constants end up between single quotes in shell command lines, so neither path may contain
// a single quote.
const std::string kDataDir = SPORTS_DATA_DIR;
const std::string kCprtool = CPRTOOL_PATH;

// A file that cannot be opened gives an empty vector, the same as an empty file, so the tests
// check the exit status or an expected size or content along with it.
std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Opening truncates a file that is already there and keeps its inode, mode and links. The
// temporary stream closes at the end of the statement, so the bytes are in the file before a test
// starts the program.
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct ToolRun {
  int status;
  std::string out, err;
  long peak_kb = 0;  // the largest resident size of the shell or the program, in KB
};

// What the program runs under, beyond the test's own settings.
struct Limits {
  // The test tables fill this struct by position, as in {4096, false}, so the order of the two
  // fields matters.
  rlim_t file_size = RLIM_INFINITY;  // bytes a file may grow to
  // Folder permissions hold even for root: the program runs without the
  // capabilities that override them.
  bool permissions_apply = false;
};

// Each test gets a new folder under /tmp and starts the program through the shell with run(). The
// captured output files, stdout and stderr, lie in that same folder, so tests that compare a
// folder's contents use a subfolder.
class Cprtool : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array. If it fails,
    // dir_ stays empty, the test body is not run, and TearDown's rm gets an empty name and removes
    // nothing.
    char pattern[] = "/tmp/cprtool_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // A test that takes write permission off a folder has to give it back before this runs: without
  // it, an ordinary user's rm cannot delete the entries inside.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Whether the folder refuses a new file under the limits (it may not,
  // where the test runs as root and cannot give up the capabilities).
  static bool folder_refuses_files(const std::string& folder, const Limits& limits) {
    // The probe runs in a child under the same limits as the later run, because only trying shows
    // whether the capabilities could be given up. If the folder accepts the file, "probe" stays in
    // it and the result is false.
    const pid_t child = fork();
    if (child == 0) {
      apply(limits);
      execl("/bin/sh", "sh", "-c", ("touch '" + folder + "/probe' 2>/dev/null").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    return WIFEXITED(raw) && WEXITSTATUS(raw) != 0;
  }

  // In a child, before it runs the program.
  static void apply(const Limits& limits) {
    // Dropping from the bounding set takes effect at the next exec, where root's new capabilities
    // are masked with it, so this must come before execl. The prctl results are ignored: an
    // ordinary user may not drop them but does not hold them either, and folder_refuses_files()
    // checks the outcome.
    if (limits.permissions_apply) {
      for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
    // Soft and hard limit are set together, and an ordinary process cannot raise a hard limit
    // again. That is why this is called in the forked child and not in the test process.
    const rlimit file_size{limits.file_size, limits.file_size};
    setrlimit(RLIMIT_FSIZE, &file_size);
  }

  // The arguments reach the shell as they are, so callers quote each path themselves. Every run
  // overwrites the same two capture files; the result holds copies of their text and stays valid
  // after the next run.
  ToolRun run(const std::string& args, const Limits& limits = {}) const {
    const std::string command =
        "'" + kCprtool + "' " + args + " >'" + path("stdout") + "' 2>'" + path("stderr") + "'";
    const pid_t child = fork();
    if (child == 0) {
      apply(limits);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      // Reached only when the shell could not be started. _exit skips the exit handlers and stream
      // buffers inherited from the test process, which would otherwise run or be flushed twice;
      // 127 is the shell's own status for a command it cannot find.
      _exit(127);
    }
    int raw = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also returns the resource usage of this one child,
    // including the descendants it has waited for. ru_maxrss from it is in KB on Linux.
    wait4(child, &raw, 0, &usage);
    // A child ended by a signal gives -1, which matches none of the statuses 0, 1 and 2 the tests
    // expect, so a crash cannot pass for an ordinary refusal.
    ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", "", usage.ru_maxrss};
    const auto out = read_bytes(path("stdout")), err = read_bytes(path("stderr"));
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
  }

  std::string dir_;
};

TEST_F(Cprtool, DecodeThenEncodeGivesBackEachDataFile) {
  for (const char* name : {"emblem.cpr", "starburs.cpr", "sports.cpr"}) {
    const std::string original = kDataDir + "/" + name;
    ToolRun r = run("decode '" + original + "' '" + path("p.png") + "'");
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    r = run("encode '" + path("p.png") + "' '" + path("again.cpr") + "'");
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    // Comparing the compressed bytes, not just the pixels, pins down which codes the encoder
    // chooses: a different stream for the same picture would fail here.
    EXPECT_EQ(read_bytes(path("again.cpr")), read_bytes(original)) << name;
  }
}

TEST_F(Cprtool, RawBufferRoundTrip) {
  const std::string original = kDataDir + "/sports.cpr";
  ASSERT_EQ(run("--raw decode '" + original + "' '" + path("p.raw") + "'").status, 0);
  const std::vector<uint8_t> raw = read_bytes(path("p.raw"));
  ASSERT_EQ(raw.size(), 16384u);
  // The PNG and the raw buffer show the same pixels.
  ASSERT_EQ(run("decode '" + original + "' '" + path("p.png") + "'").status, 0);
  std::string error;
  const auto picture = read_picture_png(path("p.png"), error);
  ASSERT_TRUE(picture) << error;
  // The comparison runs over the 16384 bytes of the raw buffer. The picture vector is 8 bytes
  // longer, and those last 8 are left out.
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), picture->begin()));

  // Here --raw stands after the command, while the decode above has it in front: both positions
  // must be accepted.
  ASSERT_EQ(run("encode --raw '" + path("p.raw") + "' '" + path("again.cpr") + "'").status, 0);
  EXPECT_EQ(read_bytes(path("again.cpr")), read_bytes(original));

  // 16000 is the number of picture bytes, 200 lines of 80, but the raw buffer is 16384 bytes with
  // its second bank starting at 8192. A file with just the picture bytes is therefore too short.
  write_bytes(path("short.raw"), std::vector<uint8_t>(16000, 0));
  const ToolRun r = run("--raw encode '" + path("short.raw") + "' '" + path("x.cpr") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("16000 bytes"), std::string::npos) << r.err;
}

TEST_F(Cprtool, StatsOfASingleColourPicture) {
  std::vector<uint8_t> black(16392, 0);
  std::string error;
  ASSERT_TRUE(write_picture_png(path("black.png"), black.data(), error)) << error;

  ToolRun r = run("encode --stats --longest 4 '" + path("black.png") + "' '" + path("b.cpr") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "literal bytes [NC]:                              0\n"
            "copies of repeated 1-byte patterns [PS1]:    16000\n"
            "copies of repeated 2-byte patterns [PS2]:        0\n"
            "copies of repeated 3-byte patterns [PS3]:        0\n"
            "copies of repeated 4-byte patterns [PS4]:        0\n"
            "picture bytes covered [Total]:               16000\n");
  // The whole picture is one repeat: 0xA1 announces a 1-byte pattern with a 16-bit count, 0x80
  // 0x3E is 0x3E80 = 16000 with the low byte first, 0x00 is the pattern, and the last 0x00 is the
  // end code.
  EXPECT_EQ(read_bytes(path("b.cpr")), (std::vector<uint8_t>{0xA1, 0x80, 0x3E, 0x00, 0x00}));

  // The closing literal run counts in the totals.
  std::vector<uint8_t> closing(16392, 0);
  // The positions are in stream order, and stream_offset() turns them into buffer offsets. Cut to
  // a byte, 15997 to 15999 become 125, 126 and 127: three different values that cannot join a
  // repeat, so they end up as the 3 literal bytes after a run of 15997 zeros.
  for (int p = 15997; p < 16000; ++p) closing[stream_offset(p)] = static_cast<uint8_t>(p);
  ASSERT_TRUE(write_picture_png(path("closing.png"), closing.data(), error)) << error;
  r = run("encode --stats --longest 2 '" + path("closing.png") + "' '" + path("c.cpr") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "literal bytes [NC]:                              3\n"
            "copies of repeated 1-byte patterns [PS1]:    15997\n"
            "copies of repeated 2-byte patterns [PS2]:        0\n"
            "picture bytes covered [Total]:               16000\n");

  // Without --stats nothing is printed; with it every length up to 15 is listed.
  r = run("encode '" + path("black.png") + "' '" + path("b.cpr") + "'");
  EXPECT_EQ(r.out, "");
  r = run("encode --stats '" + kDataDir + "/emblem.cpr' '" + path("x.cpr") + "'");
  EXPECT_EQ(r.status, 1);  // a .cpr is not a PNG
  ASSERT_EQ(run("decode '" + kDataDir + "/emblem.cpr' '" + path("e.png") + "'").status, 0);
  r = run("encode --stats '" + path("e.png") + "' '" + path("e.cpr") + "'");
  ASSERT_EQ(r.status, 0);
  // NC, PS1 to PS15, Total, each labelled, with its short name in brackets,
  // on a line of its own; the literal bytes and every pattern's copies add
  // up to the picture bytes covered.
  std::vector<std::string> names = {"NC"};
  for (int i = 1; i <= 15; ++i) names.push_back("PS" + std::to_string(i));
  names.push_back("Total");
  size_t at = 0;
  int sum = 0, total = -1;
  for (size_t n = 0; n < names.size(); ++n) {
    const size_t end = r.out.find('\n', at);
    ASSERT_NE(end, std::string::npos) << r.out;
    const std::string line = r.out.substr(at, end - at);
    at = end + 1;
    const size_t label = line.find("[" + names[n] + "]:");
    ASSERT_NE(label, std::string::npos) << names[n] << " in\n" << r.out;
    // The 3 skips the two brackets and the colon around the name: for "[PS1]:" the number is
    // looked for 6 characters after the opening bracket. stoi passes over the padding blanks.
    const int value = std::stoi(line.substr(label + names[n].size() + 3));
    if (n + 1 == names.size()) total = value;
    else sum += n == 0 ? value : static_cast<int>(n) * value;
  }
  // Nothing may follow the Total line.
  EXPECT_EQ(at, r.out.size());
  EXPECT_EQ(sum, 16000);
  EXPECT_EQ(total, 16000);
}

TEST_F(Cprtool, RefusedPicturesAndFiles) {
  std::vector<uint8_t> picture(16392, 0);
  std::string error;
  ASSERT_TRUE(write_picture_png(path("good.png"), picture.data(), error));
  // The exclamation mark makes ImageMagick ignore the aspect ratio; without it the result would be
  // fitted inside 320 x 100 and have another width.
  ASSERT_EQ(std::system(("convert '" + path("good.png") + "' -resize 320x100! '" + path("small.png") + "'").c_str()), 0)
      << "needs ImageMagick";
  ASSERT_EQ(std::system(("convert '" + path("good.png") + "' -fill '#123456' -draw 'point 12,3' -fill '#FF0000' -draw 'point 200,100' PNG24:'" +
                         path("foreign.png") + "'")
                            .c_str()),
            0);
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"encode '" + path("small.png") + "' '" + path("o.cpr") + "'", "320 x 100, not 320 x 200"},
      {"encode '" + path("foreign.png") + "' '" + path("o.cpr") + "'", "x 12, y 3: colour #123456 is not one of the four"},
      {"encode '" + path("missing.png") + "' '" + path("o.cpr") + "'", path("missing.png")},
      {"decode '" + path("missing.cpr") + "' '" + path("o.png") + "'", path("missing.cpr")},
      {"encode '" + path("good.png") + "' '" + path("no/such/dir/o.cpr") + "'", "no/such/dir/o.cpr"},
      {"decode '" + kDataDir + "/sports.cpr' '" + path("no/such/dir/o.png") + "'", "no/such/dir/o.png"},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST_F(Cprtool, IllegalCodeKeepsWhatWasDecoded) {
  // A short literal of two bytes, then an illegal code, then bytes never reached.
  write_bytes(path("bad.cpr"), {0xC2, 0x1B, 0xE4, 0xE0, 0x41, 0x05, 0xFF});
  ToolRun r = run("decode '" + path("bad.cpr") + "' '" + path("bad.png") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "UNCOMPRESS: Illegal data format count = 2\n");
  std::string error;
  const auto picture = read_picture_png(path("bad.png"), error);
  ASSERT_TRUE(picture) << error;
  // Column 0 of lines 0 and 1 (the two banks), then nothing.
  std::vector<uint8_t> expected(16392, 0);
  expected[0] = 0x1B;
  expected[8192] = 0xE4;
  EXPECT_EQ(*picture, expected);
}

TEST_F(Cprtool, DecodingTellsHowTheStreamEnded) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    int status;
    std::string printed, message;  // on stdout, and a part of stderr ("": nothing)
  };
  const std::string covers = "the stream covers ";
  // Status 0 needs either all 16000 bytes covered, whatever follows them, or an end code, which
  // may come early at the price of a note on stderr. The counts follow from the codes: 0x82 0x03
  // 0xAA 0xBB is 3 copies of 2 bytes, so 6. A literal that is cut short counts the bytes present,
  // 2 of the 5 for 0xC5, while a repeat without its full pattern counts none.
  const Case cases[] = {
      {"whole picture, junk behind it", {0xA1, 0x80, 0x3E, 0x00, 0xE0}, 0, "", ""},
      {"whole picture, no end code", {0xA1, 0x80, 0x3E, 0x07}, 0, "", ""},
      {"early end code", {0xC1, 0x55, 0x00}, 0, "", "covers 1 of the 16000 picture bytes; the rest is colour 0"},
      {"illegal after a repeat", {0x82, 0x03, 0xAA, 0xBB, 0x20}, 1, "UNCOMPRESS: Illegal data format count = 6\n",
       "illegal code 0x20 after 6 picture bytes"},
      {"illegal after a 16-bit literal", {0x60, 0x01, 0x00, 0x77, 0xFF}, 1,
       "UNCOMPRESS: Illegal data format count = 1\n", "illegal code 0xFF after 1 picture bytes"},
      {"empty file", {}, 1, "", "ends without an end code after 0 of the 16000 picture bytes"},
      {"cut after a whole code", {0xC1, 0x55}, 1, "", "ends without an end code after 1 of the 16000 picture bytes"},
      {"cut inside a literal", {0xC5, 0x01, 0x02}, 1, "", "ends inside a code (0xC5) after 2 of the 16000 picture bytes"},
      {"cut inside a count", {0xC1, 0x01, 0x60, 0x10}, 1, "", "ends inside a code (0x60) after 1 of the 16000"},
      {"cut inside a pattern", {0x83, 0x05, 0x01, 0x02}, 1, "", "ends inside a code (0x83) after 0 of the 16000"},
      {"whole picture claimed, pattern cut", {0xA1, 0x80, 0x3E}, 1, "", "ends inside a code (0xA1) after 0 of"},
  };
  for (const Case& c : cases) {
    write_bytes(path("s.cpr"), c.stream);
    const ToolRun r = run("--raw decode '" + path("s.cpr") + "' '" + path("s.raw") + "'");
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_EQ(r.out, c.printed) << c.what;
    if (c.message.empty()) {
      EXPECT_EQ(r.err, "") << c.what;
    } else {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
    }
    // The part decoded is written out in every case.
    EXPECT_EQ(read_bytes(path("s.raw")).size(), 16384u) << c.what;
  }
  // Only the bytes the file holds are decoded.
  write_bytes(path("cut.cpr"), {0xC5, 0x01, 0x02});
  ASSERT_EQ(run("--raw decode '" + path("cut.cpr") + "' '" + path("cut.raw") + "'").status, 1);
  // The literal claims 5 bytes and the file holds 2. The other three must stay 0 rather than show
  // whatever lay behind the input in memory.
  std::vector<uint8_t> expected(16384, 0);
  expected[0] = 0x01;
  expected[8192] = 0x02;
  EXPECT_EQ(read_bytes(path("cut.raw")), expected);
}

TEST_F(Cprtool, InputsThatAreNoPictureFileAreRefusedWithTheReason) {
  std::filesystem::create_directory(path("folder"));
  // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer
  // and hang the test, so getting a message at all shows that the program does not wait.
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  // The program reaches the device through a link, so it has to judge the file the link leads to.
  // /dev/zero never ends, and reading it up to its end would not finish.
  std::filesystem::create_symlink("/dev/zero", path("zero"));
  // resize_file works only on an existing file, so an empty one is created first.
  std::ofstream(path("long")).close();
  // 64 MiB is 67108864 bytes, above both the 1048576 allowed for a stream and the 16777216 allowed
  // for a PNG, so one file serves both directions.
  std::filesystem::resize_file(path("long"), size_t{64} << 20);  // sparse
  struct Case {
    std::string input, reason_decode, reason_encode;
  };
  const Case cases[] = {
      {"folder", "Is a directory", "Is a directory"},
      {"pipe", "a pipe, not a plain file", "a pipe, not a plain file"},
      {"zero", "a device, not a plain file", "a device, not a plain file"},
      {"missing", "No such file or directory", "No such file or directory"},
      {"long", "too long (more than 1048576 bytes)", "too long (more than 16777216 bytes)"},
  };
  for (const Case& c : cases) {
    for (const bool encoding : {false, true}) {
      const std::string args = std::string(encoding ? "encode '" : "decode '") + path(c.input) + "' '" + path("out") + "'";
      const ToolRun r = run(args);
      EXPECT_EQ(r.status, 1) << args;
      EXPECT_EQ(r.err, "cprtool: cannot read " + path(c.input) + ": " + (encoding ? c.reason_encode : c.reason_decode) + "\n")
          << args;
      // A refused input must not leave even an empty output file behind.
      EXPECT_FALSE(std::filesystem::exists(path("out"))) << args;
    }
  }
  // The raw reader refuses the same way.
  EXPECT_EQ(run("--raw encode '" + path("pipe") + "' '" + path("out") + "'").err,
            "cprtool: cannot read " + path("pipe") + ": a pipe, not a plain file\n");
}

// Takes the names directly in the folder, without descending. A set is used because directory
// iteration has no fixed order, and two listings have to compare equal.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST_F(Cprtool, AFailedWriteLeavesTheOldOutputAsItWas) {
  // A picture whose stream and PNG are both well above the size limit below.
  std::vector<uint8_t> noise(16392, 0);
  uint32_t state = 12345;
  for (int p = 0; p < 16000; ++p) {
    // A linear congruential generator: the unsigned product wraps modulo 2 to the 32nd, as it
    // should. The fixed seed gives the same picture on every run, and bits 16 to 23 are taken
    // because the lowest bits of such a generator repeat after short periods.
    state = state * 1103515245 + 12345;
    noise[stream_offset(p)] = static_cast<uint8_t>(state >> 16);
  }
  std::string error;
  ASSERT_TRUE(write_picture_png(path("noise.png"), noise.data(), error)) << error;
  ASSERT_EQ(run("encode '" + path("noise.png") + "' '" + path("noise.cpr") + "'").status, 0);

  // Old contents for both the .cpr and the .png targets. These bytes are only compared afterwards
  // and never decoded, so it does not matter that they are no PNG.
  const std::vector<uint8_t> good = {0xA1, 0x80, 0x3E, 0x00, 0x00};
  std::filesystem::create_directory(path("ro"));
  std::filesystem::create_directory(path("as-folder"));
  std::filesystem::create_directory(path("as-folder/old.png"));
  std::filesystem::create_directory(path("as-folder/old.cpr"));
  std::filesystem::create_directory(path("limited"));
  for (const std::string folder : {"ro", "limited"}) {
    write_bytes(path(folder + "/old.cpr"), good);
    write_bytes(path(folder + "/old.png"), good);
  }
  // Only now, as the old files could not be created in the folder once it is read-only.
  chmod(path("ro").c_str(), 0555);

  struct Case {
    const char* what;
    std::string folder;
    Limits limits;
    std::string reason;
  };
  const Case cases[] = {
      {"a file-size limit", "limited", {4096, false}, "File too large"},
      {"a folder as the target", "as-folder", {}, "Is a directory"},
      // Last, as it may not be possible here.
      {"a read-only folder", "ro", {RLIM_INFINITY, true}, "Permission denied"},
  };
  for (const Case& c : cases) {
    if (c.limits.permissions_apply && !folder_refuses_files(path(c.folder), c.limits)) {
      // GTEST_SKIP returns from the test at once, so the chmod at its end would not be reached.
      // This is also why the case has to be the last in the table: later ones would be skipped
      // with it.
      chmod(path("ro").c_str(), 0755);
      GTEST_SKIP() << c.what << " cannot be made here: running as root, the test could not give up the "
                   << "capabilities that override a folder's permissions";
    }
    const std::set<std::string> before = names_in(path(c.folder));
    // Each case is tried in both directions, and the ending of the target decides which: .png is
    // decoded from the noise stream, .cpr is encoded from the noise picture.
    for (const std::string& target : {c.folder + "/old.cpr", c.folder + "/old.png"}) {
      const bool png = target.ends_with(".png");
      const std::string args = png ? "decode '" + path("noise.cpr") + "' '" + path(target) + "'"
                                   : "encode '" + path("noise.png") + "' '" + path(target) + "'";
      // Under the 4096-byte limit a write past it raises SIGXFSZ, which by default ends the
      // process. The expected status 1 and "File too large" require the program to survive the
      // signal and report the failed write.
      const ToolRun r = run(args, c.limits);
      EXPECT_EQ(r.status, 1) << c.what << ": " << args;
      EXPECT_EQ(r.err, "cprtool: cannot write " + path(target) + ": " + c.reason + "\n") << c.what;
      if (std::filesystem::is_regular_file(path(target))) {
        EXPECT_EQ(read_bytes(path(target)), good) << c.what;
      } else {
        // Where the target is a folder, the program must neither replace it nor put its output
        // inside.
        EXPECT_TRUE(std::filesystem::is_empty(path(target))) << c.what;
      }
      // No temporary file is left beside it.
      EXPECT_EQ(names_in(path(c.folder)), before) << c.what;
    }
  }
  chmod(path("ro").c_str(), 0755);
}

TEST_F(Cprtool, TargetsThatAreNoPlainFileAreNamedAsSuch) {
  mkfifo(path("pipe").c_str(), 0600);
  std::filesystem::create_symlink(path("pipe"), path("link-to-pipe"));
  struct Case {
    std::string target;
    std::string redirect;  // for the standard output of the run
    std::string reason;
  };
  const Case cases[] = {
      {path("pipe"), "", "a pipe, not a plain file"},
      {path("link-to-pipe"), "", "a pipe, not a plain file"},
      // A link the kernel makes to a pipe has no path to follow.
      {"/dev/stdout", " | cat >/dev/null", "a pipe, not a plain file"},
      {"/dev/null", "", "a device, not a plain file"},
  };
  for (const Case& c : cases) {
    // The braces make the redirection apply to the whole group. With a pipe behind it, the shell
    // returns the status of cat, not that of cprtool, so the program's own status goes through a
    // file.
    const std::string command = "{ '" + kCprtool + "' decode '" + kDataDir + "/emblem.cpr' '" + c.target + "' 2>'" +
                                path("stderr") + "'; echo $? >'" + path("status") + "'; }" + c.redirect;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto status = read_bytes(path("status")), err = read_bytes(path("stderr"));
    EXPECT_EQ(std::string(status.begin(), status.end()), "1\n") << c.target;
    EXPECT_EQ(std::string(err.begin(), err.end()), "cprtool: cannot write " + c.target + ": " + c.reason + "\n");
  }
}

// An output that is the input file, by its own name, a hard link or a
// symbolic link, would replace the picture being read: refused, the input
// as it was.
TEST_F(Cprtool, OutputThatIsTheInputIsRefused) {
  const std::string original = kDataDir + "/emblem.cpr";
  ASSERT_EQ(run("decode '" + original + "' '" + path("picture.png") + "'").status, 0);
  struct Case {
    const char* command;
    std::string input;
  };
  const Case commands[] = {{"decode", path("same.cpr")}, {"encode", path("picture.png")}};
  for (const Case& c : commands) {
    write_bytes(path("same.cpr"), read_bytes(original));
    // A known mode is set so that a new file put in the input's place, with a default mode, would
    // normally show in the check below.
    chmod(c.input.c_str(), 0640);
    const std::vector<uint8_t> before = read_bytes(c.input);
    // The links of the first round are still there in the second, and creating a link over an
    // existing name throws. remove() just returns false when there is nothing to remove, and on a
    // symbolic link it removes the link, not its target.
    std::filesystem::remove(path("hard"));
    std::filesystem::remove(path("soft"));
    std::filesystem::create_hard_link(c.input, path("hard"));
    std::filesystem::create_symlink(c.input, path("soft"));
    // The last spelling goes through "/./", so it differs as text from the input path while naming
    // the same file. Comparing the two arguments as strings would miss it, as it would miss both
    // links.
    for (const std::string& output : {c.input, path("hard"), path("soft"), path("./") + std::filesystem::path(c.input).filename().string()}) {
      const ToolRun r = run(std::string(c.command) + " '" + c.input + "' '" + output + "'");
      EXPECT_EQ(r.status, 1) << c.command << " to " << output;
      EXPECT_EQ(r.err, "cprtool: " + output + " is the input file " + c.input + ": give the output another name\n")
          << c.command << " to " << output;
      EXPECT_EQ(read_bytes(c.input), before) << c.command << " to " << output;
      struct stat info {};
      ASSERT_EQ(stat(c.input.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0640u);
      // The two links are the input's own name and "hard". Renaming a new file over either name
      // would bring the count down to 1; the symbolic link does not count.
      EXPECT_EQ(info.st_nlink, 2u) << "the hard link was replaced";
      EXPECT_TRUE(std::filesystem::is_symlink(path("soft")));
    }
  }
}

TEST_F(Cprtool, OutputsAreWrittenWhereARedirectionWouldWriteThem) {
  namespace fs = std::filesystem;
  const std::string emblem = kDataDir + "/emblem.cpr";
  ASSERT_EQ(run("decode '" + emblem + "' '" + path("emblem.png") + "'").status, 0);
  const std::vector<uint8_t> old_bytes = {1, 2, 3};
  struct Case {
    const char* what;
    // Prepares the case's folder before the run; null when the folder can stay empty.
    std::function<void(const std::string& dir)> set_up;
    std::string target;  // in the case's folder
    std::string written;  // the file the bytes must reach, "" when refused
    std::string reason;   // of the refusal
  };
  // Each row runs once in each direction. The names of 254 and 255 characters are at the usual
  // Linux limit of 255 bytes for a file name, so a temporary name made by adding to the target's
  // name would be too long.
  const Case cases[] = {
      {"a dangling link", [](const std::string& d) {
         fs::create_directory(d + "/sub");
         // A relative link target counts from the folder of the link, not from the program's
         // working directory, so the bytes have to arrive in sub inside the case's folder.
         fs::create_symlink("sub/real", d + "/out");
       }, "out", "sub/real", ""},
      {"a chain of links, the last one absolute and dangling", [](const std::string& d) {
         fs::create_directory(d + "/sub");
         fs::create_symlink("second", d + "/out");
         fs::create_symlink(d + "/sub/end", d + "/second");
       }, "out", "sub/end", ""},
      {"a link to a file", [&](const std::string& d) {
         write_bytes(d + "/real", old_bytes);
         fs::create_symlink("real", d + "/out");
       }, "out", "real", ""},
      {"a name of 254 characters", nullptr, std::string(254, 'n'), std::string(254, 'n'), ""},
      {"a name of 255 characters", nullptr, std::string(255, 'n'), std::string(255, 'n'), ""},
      {"a read-only file", [&](const std::string& d) {
         write_bytes(d + "/out", old_bytes);
         chmod((d + "/out").c_str(), 0444);
       }, "out", "", "Permission denied"},
      {"a link to a read-only file", [&](const std::string& d) {
         write_bytes(d + "/real", old_bytes);
         chmod((d + "/real").c_str(), 0400);
         fs::create_symlink("real", d + "/out");
       }, "out", "", "Permission denied"},
      {"a writable file in a read-only folder", [&](const std::string& d) {
         fs::create_directory(d + "/ro");
         write_bytes(d + "/ro/out", old_bytes);
         // The file's own mode would allow writing, but no entry can be added to or renamed in
         // this folder, and the expected outcome is a refusal with the old bytes kept.
         chmod((d + "/ro").c_str(), 0555);
       }, "ro/out", "", "Permission denied"},
      {"a new file in a read-only folder", [](const std::string& d) {
         fs::create_directory(d + "/ro");
         chmod((d + "/ro").c_str(), 0555);
       }, "ro/out", "", "Permission denied"},
      {"a link to itself", [](const std::string& d) { fs::create_symlink("out", d + "/out"); }, "out", "",
       "Too many levels of symbolic links"},
  };
  int round = 0;
  for (const Case& c : cases) {
    for (const bool encoding : {false, true}) {
      // The running number gives every case and direction a folder of its own, so nothing from an
      // earlier run can appear in the listings.
      const std::string dir = path("case" + std::to_string(round++));
      fs::create_directory(dir);
      if (c.set_up) c.set_up(dir);
      const std::string target = dir + "/" + c.target;
      // What is in the folder (links not followed), to see that nothing is left behind.
      std::map<std::string, std::string> before;
      // Maps each path to its link target, or to an empty string for anything that is not a link,
      // so a link that was redirected or replaced by a file shows up as a difference.
      for (const auto& entry : fs::recursive_directory_iterator(dir))
        before[entry.path()] = entry.is_symlink() ? fs::read_symlink(entry.path()).string() : "";
      const std::string args = encoding ? "encode '" + path("emblem.png") + "' '" + target + "'"
                                        : "decode '" + emblem + "' '" + target + "'";
      const ToolRun r = run(args);
      const std::string what = std::string(c.what) + (encoding ? ", encoding" : ", decoding");
      if (c.written.empty()) {
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.err, "cprtool: cannot write " + target + ": " + c.reason + "\n") << what;
        std::error_code ec;
        // The overload with an error code returns false for the link to itself, where the other
        // one would throw. It is false for the file that was never created too, so old bytes are
        // compared only where there were some.
        if (fs::is_regular_file(target, ec)) {
          EXPECT_EQ(read_bytes(target), old_bytes) << what;
        }
      } else {
        EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        const std::string written = dir + "/" + c.written;
        if (encoding) {
          EXPECT_EQ(read_bytes(written), read_bytes(emblem)) << what;
        } else {
          std::string error;
          EXPECT_TRUE(read_picture_png(written, error)) << what << ": " << error;
        }
        // The written file is left out of both listings, because it may or may not have existed
        // before. Everything else in the folder has to match exactly.
        before.erase(written);  // may be new
      }
      // The links are still the links they were, and no temporary file is left.
      std::map<std::string, std::string> after;
      for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (c.written.empty() || entry.path() != dir + "/" + c.written)
          after[entry.path()] = entry.is_symlink() ? fs::read_symlink(entry.path()).string() : "";
      EXPECT_EQ(after, before) << what;
      // Lets TearDown delete the folder's contents. In the cases without an "ro" folder the call
      // fails and changes nothing.
      chmod((dir + "/ro").c_str(), 0755);
    }
  }
}

TEST_F(Cprtool, NamesInMessagesHaveTheirControlCharactersEscaped) {
  struct Case {
    std::string name, shown;
  };
  // None of these files exists, so each run puts the name into an error message. The literals with
  // 2J are split in two because a hex escape takes in every hex digit that follows: written in one
  // piece, the 2 would become part of the escape.
  const Case cases[] = {
      {"two\nlines", "two\\nlines"},
      {"\x1B[31mred\x1B[0m", "\\e[31mred\\e[0m"},
      {"tab\there\r", "tab\\there\\r"},
      {"del\x7F", "del\\x7F"},
      // The C1 controls, raw and in UTF-8, and bytes that are no UTF-8.
      {"csi\x9B" "2J", "csi\\x9B2J"},
      {"csi\xC2\x9B" "2J", "csi\\u009B2J"},
      {"cut\xE2\x82", "cut\\xE2\\x82"},
      // Printable UTF-8 is shown as it is.
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    const ToolRun r = run("decode '" + path(c.name) + "' '" + path("out.png") + "'");
    EXPECT_EQ(r.status, 1) << c.shown;
    EXPECT_EQ(r.err, "cprtool: cannot read " + path(c.shown) + ": No such file or directory\n");
  }
  // Output names too, in a message about the stream.
  write_bytes(path("cut.cpr"), {0xC5, 0x01});
  const ToolRun r = run("--raw decode '" + path("cut.cpr") + "' '" + path("a\nb") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the part decoded is in " + path("a\\nb") + "\n"), std::string::npos) << r.err;
  // A single newline means that the one in the file name did not break the message into two lines.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(Cprtool, HostilePicturesCostLittle) {
  // 43 bytes whose text chunk claims 1.98 GB.
  std::vector<uint8_t> claim = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 0, 1, 0x40, 0, 0, 0, 200, 2, 3, 0, 0, 0};
  // A PNG checksum covers the chunk's type and data but not its length: from offset 12, after the
  // 8-byte signature and the 4-byte length, 4 + 13 = 17 bytes. It has to be right, or the file
  // could be refused for its header instead.
  const uint32_t crc = static_cast<uint32_t>(::crc32(0, claim.data() + 12, 17));
  for (int shift = 24; shift >= 0; shift -= 8) claim.push_back(uint8_t(crc >> shift));
  // The first four bytes are the chunk length, high byte first: 0x76000000 = 1979711488. Only two
  // bytes of text, "ab", follow the chunk type.
  for (const char byte : {'\x76', '\0', '\0', '\0', 't', 'E', 'X', 't', 'a', 'b'}) claim.push_back(static_cast<uint8_t>(byte));
  ASSERT_EQ(claim.size(), 43u);
  write_bytes(path("claim.png"), claim);
  // A picture whose palette has two of the four colours its pixels use.
  std::vector<uint8_t> palette_png;
  {
    std::vector<uint8_t> picture(16392, 0);
    picture[0] = 0xE4;  // the first four pixels: 3, 2, 1, 0
    std::string error;
    ASSERT_TRUE(write_picture_png(path("full.png"), picture.data(), error)) << error;
    palette_png = read_bytes(path("full.png"));
    // The palette chunk follows the header: 12 bytes of four colours in 3 bytes each, cut to two.
    const size_t plte = 8 + 25;
    ASSERT_EQ(std::string(palette_png.begin() + plte + 4, palette_png.begin() + plte + 8), "PLTE");
    std::vector<uint8_t> chunk = {0, 0, 0, 6, 'P', 'L', 'T', 'E'};
    // The chunk's data starts 8 bytes in, after length and type; 6 bytes are the first two
    // colours. The checksum is then computed anew over type and data, 4 + 6 = 10 bytes, so that
    // only the short palette is wrong.
    chunk.insert(chunk.end(), palette_png.begin() + plte + 8, palette_png.begin() + plte + 14);
    const uint32_t sum = static_cast<uint32_t>(::crc32(0, chunk.data() + 4, 10));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(sum >> shift));
    // The old chunk is 24 bytes: 12 of length, type and checksum, and 12 of colours. The new one
    // is 18, so the chunks behind it move up by 6, which PNG allows as it stores no absolute
    // offsets.
    palette_png.erase(palette_png.begin() + plte, palette_png.begin() + plte + 12 + 12);
    palette_png.insert(palette_png.begin() + plte, chunk.begin(), chunk.end());
  }
  write_bytes(path("short-palette.png"), palette_png);
  struct Case {
    std::string input, message;
  };
  // With two colours left, the indexes 0 and 1 remain valid. Of the first four pixels, 3, 2, 1 and
  // 0, the first two are out of range, and all the others are 0: hence 2 pixels, the first at x 0.
  const Case cases[] = {
      {"claim.png", "the file ends inside its tEXt chunk, which claims 1979711488 bytes"},
      {"short-palette.png", "2 pixels have a colour index beyond the palette's 2 colours (the first at x 0, y 0)"},
  };
  // The intact picture sets the measure for memory. All the runs go through the same shell, so its
  // share is in the baseline too.
  const ToolRun baseline = run("encode '" + path("full.png") + "' '" + path("o.cpr") + "'");
  ASSERT_EQ(baseline.status, 0) << baseline.err;
  for (const Case& c : cases) {
    const ToolRun r = run("encode '" + path(c.input) + "' '" + path("o.cpr") + "'");
    EXPECT_EQ(r.status, 1) << c.input;
    EXPECT_EQ(r.err, "cprtool: " + path(c.input) + ": " + c.message + "\n");
    // No more memory than a good picture takes, give or take a few MB.
    EXPECT_LT(r.peak_kb, baseline.peak_kb + 8 * 1024) << c.input;
  }
}

TEST_F(Cprtool, UsageOnBadArguments) {
  const std::string png = "'" + path("a.png") + "' '" + path("b.cpr") + "'";
  // 0 and 16 lie just outside the accepted range of 1 to 15. In "encode --longest" without a
  // number, the option is followed directly by the first path, which is no number.
  for (const std::string& args :
       {std::string(""), std::string("decode"), "squash " + png, "encode --longest 0 " + png,
        "encode --longest 16 " + png, "encode --longest " + png, "encode --fast " + png,
        "decode --stats '" + kDataDir + "/emblem.cpr' '" + path("x.png") + "'"}) {
    const ToolRun r = run(args);
    // Status 2 sets a wrong command line apart from status 1 for a failed run. Neither a.png nor
    // b.cpr exists, so the arguments have to be refused before a missing input is reported.
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("\nTry 'cprtool --help'.\n"), std::string::npos) << args << "\n" << r.err;
  }
}

}  // namespace
