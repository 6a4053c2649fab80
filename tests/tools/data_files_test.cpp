// The committed data files keep the promises the launcher relies on.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"
#include "tools/canvas.h"

using namespace platform;
using namespace launcher;
using namespace tools;

namespace {

// The build must define SPORTS_DATA_DIR as a string literal naming the directory; file names are
// appended with a "/" between.
const std::string kDataDir = SPORTS_DATA_DIR;

struct Place {
  int x, y;
};
// The launcher's screen places, and the sheet frames each one plays, in order.
struct BurstRun {
  Place screen;
  std::vector<Place> frames;
};

// Both ends are included and frames lie 24 pixels apart, so frames_of(1, 216, 288) gives x 216,
// 240, 264 and 288, while equal ends give a single frame.
std::vector<Place> frames_of(int sheet_y, int first_x, int last_x) {
  std::vector<Place> out;
  for (int x = first_x; x <= last_x; x += 24) out.push_back({x, sheet_y});
  return out;
}

std::vector<BurstRun> burst_runs() {
  auto join = [](std::vector<Place> a, const std::vector<Place>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  return {
      {{8, 11}, frames_of(1, 0, 192)},
      {{224, 14}, join(frames_of(1, 216, 288), frames_of(23, 0, 96))},
      {{80, 33}, join(frames_of(23, 120, 288), frames_of(45, 0, 0))},
      {{140, 18}, frames_of(45, 24, 216)},
  };
}

constexpr int kPointerX = 91;
constexpr std::array<int, 5> kRowY = {38, 50, 62, 74, 86};

class DataFiles : public ::testing::Test {
 protected:
  // The checks here are EXPECT, since gtest's ASSERT cannot be used in a function that returns a
  // value. If loading fails, the zeroed buffer is still turned into a canvas and the calling test
  // goes on.
  static Canvas decode(const std::string& name) {
    std::string error;
    const auto stream = load_file(kDataDir + "/" + name, error);
    EXPECT_TRUE(stream.has_value()) << error;
    std::vector<uint8_t> picture(kPictureBufferBytes, 0);
    if (stream) {
      const DecodeResult result = uncompress(*stream, picture.data());
      // 200 lines of 80 bytes make the 16000 visible bytes, so a stream that skips any of them
      // fails here.
      EXPECT_EQ(result.covered, 16000) << name << " does not cover the whole picture";
      EXPECT_EQ(result.end, StreamEnd::kFull) << name;
    }
    return canvas_from_picture(picture.data());
  }
};

TEST_F(DataFiles, DissolveOrderHoldsEveryCellOnce) {
  std::ifstream in(kDataDir + "/rnd.dat", std::ios::binary);
  ASSERT_TRUE(in);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 16000u);
  std::vector<int> seen(8000, 0);
  int in_place = 0;
  for (int i = 0; i < 8000; ++i) {
    // Entries are stored low byte first: bytes 0x3F, 0x1F give 0x1F3F, which is 7999, the last
    // cell.
    const int v = bytes[2 * i] | bytes[2 * i + 1] << 8;
    // This has to stop the test, because v indexes seen on the next step.
    ASSERT_LT(v, 8000) << "entry " << i;
    ++seen[v];
    in_place += v == i;
  }
  for (int v = 0; v < 8000; ++v) EXPECT_EQ(seen[v], 1) << "cell " << v;
  // A shuffled order, not the identity or something near it.
  EXPECT_LT(in_place, 20);
}

TEST_F(DataFiles, EmblemIsDarkWhereTheBurstsPlay) {
  const Canvas emblem = decode("emblem.cpr");
  for (const BurstRun& run : burst_runs())
    for (int y = run.screen.y; y < run.screen.y + 22; ++y)
      for (int x = run.screen.x; x < run.screen.x + 24; ++x)
        ASSERT_EQ(emblem.at(x, y), 0) << "x " << x << ", y " << y;
  // ...and it is a picture, not an empty screen.
  int lit = 0;
  for (uint8_t c : emblem.pixels) lit += c != 0;
  EXPECT_GT(lit, 5000);
}

int lit_pixels(const Canvas& sheet, Place at) {
  int lit = 0;
  for (int y = at.y; y < at.y + 22; ++y)
    for (int x = at.x; x < at.x + 24; ++x) lit += sheet.at(x, y) != 0;
  return lit;
}

TEST_F(DataFiles, EachBurstGrowsThenFades) {
  const Canvas sheet = decode("starburs.cpr");
  for (const BurstRun& run : burst_runs()) {
    // Nine frames are needed before the index bounds on the peak below mean anything.
    ASSERT_EQ(run.frames.size(), 9u);
    std::vector<int> lit;
    for (Place f : run.frames) lit.push_back(lit_pixels(sheet, f));
    std::string counts;
    for (int n : lit) counts += std::to_string(n) + " ";
    SCOPED_TRACE("burst at screen x " + std::to_string(run.screen.x) + ": lit " + counts);
    EXPECT_GT(lit.front(), 0);
    // max_element gives the first of equal maxima, so a tie for the brightest frame fails the
    // strict fall checked below.
    const size_t peak = std::max_element(lit.begin(), lit.end()) - lit.begin();
    // A peak between index 2 and 6 leaves at least two steps of growth and two of fading. As each
    // step must be strict, only the last frame may have no lit pixels.
    EXPECT_GE(peak, 2u);
    EXPECT_LE(peak, 6u);
    for (size_t i = 1; i <= peak; ++i) EXPECT_LT(lit[i - 1], lit[i]) << "frame " << i;
    for (size_t i = peak + 1; i < lit.size(); ++i) EXPECT_GT(lit[i - 1], lit[i]) << "frame " << i;
  }
}

TEST_F(DataFiles, EraserPatchIsTheMenuUnderThePointerAtEveryRow) {
  const Canvas sheet = decode("starburs.cpr");
  const Canvas menu = decode("sports.cpr");
  for (int row : kRowY)
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 28; ++x)
        ASSERT_EQ(sheet.at(28 + x, 67 + y), menu.at(kPointerX + x, row + y))
            << "row " << row << ", pixel " << x << "," << y;
}

TEST_F(DataFiles, PointerIsOneColourOnTheMenuBackground) {
  const Canvas sheet = decode("starburs.cpr");
  const uint8_t background = sheet.at(28, 67);  // the eraser's colour
  std::set<uint8_t> ink;
  for (int y = 67; y < 74; ++y)
    for (int x = 0; x < 28; ++x) {
      EXPECT_EQ(sheet.at(28 + x, y), background) << "eraser not uniform at " << x << "," << y;
      if (sheet.at(x, y) != background) ink.insert(sheet.at(x, y));
    }
  // Exactly one ink colour also rules out a blank pointer, which would leave the set empty.
  EXPECT_EQ(ink.size(), 1u);
}

TEST_F(DataFiles, MenuBandHoldsTwoColoursPerBlockWithThePointerAtAnyRow) {
  // A terminal shows 2 x 2 pixels a cell with two colours at most.
  const Canvas sheet = decode("starburs.cpr");
  const Canvas menu = decode("sports.cpr");
  for (int row : kRowY) {
    Canvas screen = menu;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 28; ++x) screen.set(kPointerX + x, row + y, sheet.at(x, 67 + y));
    for (int y = 38; y < 94; y += 2)
      for (int x = 0; x < 320; x += 2) {
        const std::set<uint8_t> colours = {screen.at(x, y), screen.at(x + 1, y), screen.at(x, y + 1),
                                           screen.at(x + 1, y + 1)};
        ASSERT_LE(colours.size(), 2u) << "pointer at row " << row << ", block at x " << x << ", y " << y;
      }
  }
}

TEST_F(DataFiles, EveryMenuRowHasTextRightOfThePointer) {
  const Canvas menu = decode("sports.cpr");
  for (int row : kRowY) {
    int ink = 0;
    // The pointer ends at x 118, so counting from 120 leaves it out. The pixel at x 120 on the
    // row's top line stands for the background and must not be part of a letter.
    for (int y = row; y < row + 7; ++y)
      for (int x = 120; x < 310; ++x) ink += menu.at(x, y) != menu.at(120, row);
    EXPECT_GT(ink, 20) << "row " << row;
  }
}

}  // namespace
