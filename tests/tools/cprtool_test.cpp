// cprtool run as a program: round trips, statistics, errors and usage.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/screen_layout.h"
#include "tools/canvas.h"
#include "tools/png_picture.h"

namespace {

const std::string kDataDir = SPORTS_DATA_DIR;
const std::string kCprtool = CPRTOOL_PATH;

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct ToolRun {
  int status;
  std::string out, err;
};

// What the program runs under, beyond the test's own settings.
struct Limits {
  rlim_t file_size = RLIM_INFINITY;  // bytes a file may grow to
  // Folder permissions hold even for root: the program runs without the
  // capabilities that override them.
  bool permissions_apply = false;
};

class Cprtool : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cprtool_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Whether the folder refuses a new file under the limits (it may not,
  // where the test runs as root and cannot give up the capabilities).
  static bool folder_refuses_files(const std::string& folder, const Limits& limits) {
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
    if (limits.permissions_apply) {
      for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
    const rlimit file_size{limits.file_size, limits.file_size};
    setrlimit(RLIMIT_FSIZE, &file_size);
  }

  ToolRun run(const std::string& args, const Limits& limits = {}) const {
    const std::string command =
        "'" + kCprtool + "' " + args + " >'" + path("stdout") + "' 2>'" + path("stderr") + "'";
    const pid_t child = fork();
    if (child == 0) {
      apply(limits);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ""};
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
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), picture->begin()));

  ASSERT_EQ(run("encode --raw '" + path("p.raw") + "' '" + path("again.cpr") + "'").status, 0);
  EXPECT_EQ(read_bytes(path("again.cpr")), read_bytes(original));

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
  EXPECT_EQ(r.out, "NC[0] \nPS1[16000] \nPS2[0] \nPS3[0] \nPS4[0] \nTotal[16000] \n");
  EXPECT_EQ(read_bytes(path("b.cpr")), (std::vector<uint8_t>{0xA1, 0x80, 0x3E, 0x00, 0x00}));

  // The closing literal run counts in the totals.
  std::vector<uint8_t> closing(16392, 0);
  for (int p = 15997; p < 16000; ++p) closing[stream_offset(p)] = static_cast<uint8_t>(p);
  ASSERT_TRUE(write_picture_png(path("closing.png"), closing.data(), error)) << error;
  r = run("encode --stats --longest 2 '" + path("closing.png") + "' '" + path("c.cpr") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "NC[3] \nPS1[15997] \nPS2[0] \nTotal[16000] \n");

  // Without --stats nothing is printed; with it every length up to 15 is listed.
  r = run("encode '" + path("black.png") + "' '" + path("b.cpr") + "'");
  EXPECT_EQ(r.out, "");
  r = run("encode --stats '" + kDataDir + "/emblem.cpr' '" + path("x.cpr") + "'");
  EXPECT_EQ(r.status, 1);  // a .cpr is not a PNG
  ASSERT_EQ(run("decode '" + kDataDir + "/emblem.cpr' '" + path("e.png") + "'").status, 0);
  r = run("encode --stats '" + path("e.png") + "' '" + path("e.cpr") + "'");
  ASSERT_EQ(r.status, 0);
  // NC, PS1 to PS15, Total, each "NAME[number] " on its own line.
  std::vector<std::string> names = {"NC"};
  for (int i = 1; i <= 15; ++i) names.push_back("PS" + std::to_string(i));
  names.push_back("Total");
  size_t at = 0;
  for (const std::string& name : names) {
    ASSERT_EQ(r.out.compare(at, name.size() + 1, name + "["), 0) << name << " in\n" << r.out;
    at += name.size() + 1;
    const size_t close = r.out.find("] \n", at);
    ASSERT_NE(close, std::string::npos) << r.out;
    EXPECT_GT(close, at);
    EXPECT_EQ(r.out.find_first_not_of("0123456789", at), close) << name;
    at = close + 3;
  }
  EXPECT_EQ(at, r.out.size());
}

TEST_F(Cprtool, RefusedPicturesAndFiles) {
  std::vector<uint8_t> picture(16392, 0);
  std::string error;
  ASSERT_TRUE(write_picture_png(path("good.png"), picture.data(), error));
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
  std::vector<uint8_t> expected(16384, 0);
  expected[0] = 0x01;
  expected[8192] = 0x02;
  EXPECT_EQ(read_bytes(path("cut.raw")), expected);
}

TEST_F(Cprtool, InputsThatAreNoPictureFileAreRefusedWithTheReason) {
  std::filesystem::create_directory(path("folder"));
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", path("zero"));
  std::ofstream(path("long")).close();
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
      EXPECT_FALSE(std::filesystem::exists(path("out"))) << args;
    }
  }
  // The raw reader refuses the same way.
  EXPECT_EQ(run("--raw encode '" + path("pipe") + "' '" + path("out") + "'").err,
            "cprtool: cannot read " + path("pipe") + ": a pipe, not a plain file\n");
}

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
    state = state * 1103515245 + 12345;
    noise[stream_offset(p)] = static_cast<uint8_t>(state >> 16);
  }
  std::string error;
  ASSERT_TRUE(write_picture_png(path("noise.png"), noise.data(), error)) << error;
  ASSERT_EQ(run("encode '" + path("noise.png") + "' '" + path("noise.cpr") + "'").status, 0);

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
      chmod(path("ro").c_str(), 0755);
      GTEST_SKIP() << c.what << " cannot be made here: running as root, the test could not give up the "
                   << "capabilities that override a folder's permissions";
    }
    const std::set<std::string> before = names_in(path(c.folder));
    for (const std::string& target : {c.folder + "/old.cpr", c.folder + "/old.png"}) {
      const bool png = target.ends_with(".png");
      const std::string args = png ? "decode '" + path("noise.cpr") + "' '" + path(target) + "'"
                                   : "encode '" + path("noise.png") + "' '" + path(target) + "'";
      const ToolRun r = run(args, c.limits);
      EXPECT_EQ(r.status, 1) << c.what << ": " << args;
      EXPECT_EQ(r.err, "cprtool: cannot write " + path(target) + ": " + c.reason + "\n") << c.what;
      if (std::filesystem::is_regular_file(path(target))) {
        EXPECT_EQ(read_bytes(path(target)), good) << c.what;
      } else {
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
    const std::string command = "{ '" + kCprtool + "' decode '" + kDataDir + "/emblem.cpr' '" + c.target + "' 2>'" +
                                path("stderr") + "'; echo $? >'" + path("status") + "'; }" + c.redirect;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto status = read_bytes(path("status")), err = read_bytes(path("stderr"));
    EXPECT_EQ(std::string(status.begin(), status.end()), "1\n") << c.target;
    EXPECT_EQ(std::string(err.begin(), err.end()), "cprtool: cannot write " + c.target + ": " + c.reason + "\n");
  }
}

TEST_F(Cprtool, OutputMayBeTheInput) {
  const std::string original = kDataDir + "/emblem.cpr";
  write_bytes(path("same"), read_bytes(original));
  chmod(path("same").c_str(), 0640);
  ToolRun r = run("decode '" + path("same") + "' '" + path("same") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string error;
  EXPECT_TRUE(read_picture_png(path("same"), error)) << error;
  r = run("encode '" + path("same") + "' '" + path("same") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_bytes(path("same")), read_bytes(original));
  // The file keeps its permissions; a link keeps pointing at it.
  struct stat info {};
  ASSERT_EQ(stat(path("same").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  std::filesystem::create_symlink(path("same"), path("link"));
  ASSERT_EQ(run("decode '" + path("link") + "' '" + path("link") + "'").status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path("link")));
  EXPECT_TRUE(read_picture_png(path("same"), error)) << error;
}

TEST_F(Cprtool, UsageOnBadArguments) {
  const std::string png = "'" + path("a.png") + "' '" + path("b.cpr") + "'";
  for (const std::string& args :
       {std::string(""), std::string("decode"), "squash " + png, "encode --longest 0 " + png,
        "encode --longest 16 " + png, "encode --longest " + png, "encode --fast " + png,
        "decode --stats '" + kDataDir + "/emblem.cpr' '" + path("x.png") + "'"}) {
    const ToolRun r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("usage: cprtool"), std::string::npos) << args << "\n" << r.err;
  }
}

}  // namespace
