// cprtool run as a program: round trips, statistics, errors and usage.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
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

class Cprtool : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cprtool_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  ToolRun run(const std::string& args) const {
    const std::string command =
        "'" + kCprtool + "' " + args + " >'" + path("stdout") + "' 2>'" + path("stderr") + "'";
    const int raw = std::system(command.c_str());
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
  build_screen_tables();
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

TEST_F(Cprtool, OnlyAnIllegalCodeTheDecoderMeetsIsAnError) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    int status;
    std::string printed;
  };
  const Case cases[] = {
      {"empty file", {}, 0, ""},
      {"early end code", {0xC1, 0x55, 0x00}, 0, ""},
      {"whole picture, junk behind it", {0xA1, 0x80, 0x3E, 0x00, 0xE0}, 0, ""},
      {"whole picture, no end code", {0xA1, 0x80, 0x3E, 0x07}, 0, ""},
      {"illegal after a repeat", {0x82, 0x03, 0xAA, 0xBB, 0x20}, 1, "UNCOMPRESS: Illegal data format count = 6\n"},
      {"illegal after a 16-bit literal", {0x60, 0x01, 0x00, 0x77, 0xFF}, 1, "UNCOMPRESS: Illegal data format count = 1\n"},
  };
  for (const Case& c : cases) {
    write_bytes(path("s.cpr"), c.stream);
    const ToolRun r = run("--raw decode '" + path("s.cpr") + "' '" + path("s.raw") + "'");
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_EQ(r.out, c.printed) << c.what;
    EXPECT_EQ(read_bytes(path("s.raw")).size(), 16384u) << c.what;
  }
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
