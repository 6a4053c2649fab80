/*
 * Checks the two ways a picture is brought to the screen, the dissolve and the wipe from the
 * bottom up, and the loading of the table that gives the dissolve its order. The transition tests
 * start from a zeroed screen, set mode 4 on a headless display, run one transition and compare the
 * screen with the picture, so a byte left at 0 counts as not copied. Time is the display's own:
 * its clock, sleeps and recorded frames show the pacing, and closing it at a set time must make a
 * transition return false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "launcher/cga_screen.h"
#include "launcher/testing/headless_display.h"
#include "launcher/transitions.h"
#include "launcher_test_support.h"

using namespace platform;
using namespace launcher;

namespace {

// Fills the table with 0, 1, 2 and so on before shuffling, so each offset appears exactly once.
// The order std::shuffle gives for a seed may differ between standard libraries, so tests should
// read entries from the table and not expect fixed values.
DissolveOrder shuffled_order(uint32_t seed) {
  DissolveOrder order;
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  return order;
}

// Writes each entry low byte first whatever the host's own order: 0x1234 becomes 34 12. It returns
// void because ASSERT_NE needs that, and a failed open ends only this helper, not the test that
// called it.
void write_order_file(const std::filesystem::path& path, const std::vector<uint16_t>& entries) {
  std::vector<uint8_t> bytes;
  for (uint16_t e : entries) {
    bytes.push_back(static_cast<uint8_t>(e & 0xFF));
    bytes.push_back(static_cast<uint8_t>(e >> 8));
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(DissolveOrderFile, LoadsLittleEndianEntries) {
  const auto dir = scratch_dir("order");
  const DissolveOrder order = shuffled_order(4);
  write_order_file(dir / "full.dat", std::vector<uint16_t>(order.begin(), order.end()));
  DissolveOrder table{};
  ASSERT_TRUE(load_dissolve_order((dir / "full.dat").string(), table));
  EXPECT_EQ(table, order);

  // A short file fills only its first entries; a long one only 8000.
  write_order_file(dir / "short.dat", {0x1234, 7999, 5});
  DissolveOrder short_table{};
  ASSERT_TRUE(load_dissolve_order((dir / "short.dat").string(), short_table));
  EXPECT_EQ(short_table[0], 0x1234);
  EXPECT_EQ(short_table[1], 7999);
  EXPECT_EQ(short_table[2], 5);
  EXPECT_TRUE(std::all_of(short_table.begin() + 3, short_table.end(), [](uint16_t e) { return e == 0; }));

  // 100 entries more than the table holds; the check below looks at its last place.
  std::vector<uint16_t> long_entries(8100, 3);
  write_order_file(dir / "long.dat", long_entries);
  DissolveOrder long_table{};
  ASSERT_TRUE(load_dissolve_order((dir / "long.dat").string(), long_table));
  EXPECT_EQ(long_table[7999], 3);

  DissolveOrder untouched;
  // A value the loader has no reason to write, so a failed load that touched the table would show.
  untouched.fill(77);
  EXPECT_FALSE(load_dissolve_order((dir / "missing.dat").string(), untouched));
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint16_t e) { return e == 77; }));
  std::filesystem::remove_all(dir);
}

TEST(Dissolve, APermutationReproducesThePicture) {
  CgaMemory screen{};
  HeadlessDisplay display;
  set_video_mode(display, screen, 4);
  const PictureBuffer picture = random_picture(21, 1, 255);
  const DissolveOrder order = shuffled_order(9);
  // The last two arguments are positions in the order, both included, so 0 to 7999 is the whole
  // table.
  ASSERT_TRUE(dissolve(display, screen, picture.data(), order, 0, 7999));
  EXPECT_TRUE(shown_bytes_equal(screen.data(), picture.data()));
  // Paced as on the slow machine: the cells take their time, in batches.
  EXPECT_EQ(display.now_us(), 8000 * kDissolveCellUs);
  // One sleep and one frame for each batch, not for each cell.
  EXPECT_EQ(display.sleep_calls(), 8000 / kDissolveBatchCells);
  EXPECT_EQ(display.frames().size(), 8000u / kDissolveBatchCells);
}

TEST(Dissolve, ARepeatedOffsetLeavesItsCellAsItWas) {
  CgaMemory screen{};
  HeadlessDisplay display;
  set_video_mode(display, screen, 4);
  const PictureBuffer picture = random_picture(22, 1, 255);
  DissolveOrder order = shuffled_order(10);
  // Kept before the entry is overwritten: afterwards this offset is nowhere in the order, while
  // the one in order[10] is there twice.
  const int missing = order[5000];
  order[5000] = order[10];
  ASSERT_TRUE(dissolve(display, screen, picture.data(), order, 0, 7999));
  EXPECT_EQ(screen[missing], 0);
  // One entry stands for two bytes, the offset itself and the one 8192 further on in the second
  // bank, so both stay blank.
  EXPECT_EQ(screen[missing + 8192], 0);
  for (int v = 0; v < 8000; ++v) {
    if (v == missing) continue;
    ASSERT_EQ(screen[v], picture[v]) << v;
    ASSERT_EQ(screen[v + 8192], picture[v + 8192]) << v;
  }
}

TEST(Dissolve, CopiesOnlyTheGivenPortion) {
  CgaMemory screen{};
  HeadlessDisplay display;
  set_video_mode(display, screen, 4);
  const PictureBuffer picture = random_picture(23, 1, 255);
  DissolveOrder order;
  // With entry n equal to n, the positions given to dissolve are also the offsets copied, which
  // lets the loop below test v directly.
  std::iota(order.begin(), order.end(), 0);
  ASSERT_TRUE(dissolve(display, screen, picture.data(), order, 2640, 5759));
  for (int v = 0; v < 8000; ++v) {
    const bool in_portion = v >= 2640 && v <= 5759;
    ASSERT_EQ(screen[v], in_portion ? picture[v] : 0) << v;
  }
  // Both ends count: 5759 - 2640 + 1 = 3120 cells.
  EXPECT_EQ(display.now_us(), 3120 * kDissolveCellUs);

  // First above last: nothing copied, no time taken.
  HeadlessDisplay other;
  set_video_mode(other, screen, 4);
  ASSERT_TRUE(dissolve(other, screen, picture.data(), order, 10, 9));
  // The first part left its cells in this same screen, so this holds only because setting the mode
  // again blanks it.
  EXPECT_EQ(screen, CgaMemory{});
  EXPECT_EQ(other.now_us(), 0);
}

TEST(Dissolve, EntriesBeyondTheCells) {
  CgaMemory screen{};
  HeadlessDisplay display;
  set_video_mode(display, screen, 4);
  PictureBuffer picture(kPictureBufferBytes, 0x3C);
  DissolveOrder order{};
  order[0] = 8000;   // the hidden bytes between the banks, as the PC did
  order[1] = 8191;
  order[2] = 8192;   // from here on: not copied (it would leave both pictures)
  order[3] = 16000;
  order[4] = 65535;
  ASSERT_TRUE(dissolve(display, screen, picture.data(), order, 0, 4));
  // The whole memory is compared, so a stray write anywhere fails. Entry 8000 gives bytes 8000 and
  // 16192, and entry 8191 gives 8191 and 16383.
  CgaMemory expected{};
  expected[8000] = expected[8000 + 8192] = 0x3C;
  expected[8191] = expected[8191 + 8192] = 0x3C;
  EXPECT_EQ(screen, expected);
}

TEST(Dissolve, StopsWhenTheDisplayCloses) {
  CgaMemory screen{};
  HeadlessDisplay display;
  set_video_mode(display, screen, 4);
  // Well before the 8000 cells have taken their time, so the dissolve is cut off midway.
  display.close_at(1000);
  const PictureBuffer picture = random_picture(24);
  EXPECT_FALSE(dissolve(display, screen, picture.data(), shuffled_order(1), 0, 7999));
}

TEST(Wipe, LinesComeFromTheBottomUpWithAWaitEach) {
  CgaMemory screen{};
  HeadlessDisplay display;
  set_video_mode(display, screen, 4);
  const PictureBuffer picture = random_picture(25, 1, 255);
  ASSERT_TRUE(wipe_up(display, screen, picture.data(), 20));
  const auto& frames = display.frames();
  ASSERT_EQ(frames.size(), 200u);
  for (int k = 0; k < 200; ++k) {
    const int line = 199 - k;
    EXPECT_EQ(frames[k].time_us, k * 20'000) << "line " << line;
    // Lines line..199 are shown, the lines above are still blank.
    for (int y : {line, line - 1}) {
      if (y < 0) continue;
      const bool shown = y >= line;
      for (int column = 0; column < 80; column += 13)
        ASSERT_EQ(frames[k].memory[layout_offset(column, y)], shown ? picture[layout_offset(column, y)] : 0)
            << "frame " << k << " line " << y;
    }
  }
  EXPECT_EQ(display.now_us(), 200 * 20'000);
  EXPECT_TRUE(shown_bytes_equal(screen.data(), picture.data()));
}

TEST(Wipe, WithoutAWaitTheScreenEqualsThePicture) {
  CgaMemory screen{};
  HeadlessDisplay display;
  set_video_mode(display, screen, 4);
  const PictureBuffer picture = random_picture(26);
  ASSERT_TRUE(wipe_up(display, screen, picture.data(), 0));
  EXPECT_EQ(display.now_us(), 0);
  EXPECT_TRUE(shown_bytes_equal(screen.data(), picture.data()));
}

TEST(Wipe, StopsWhenTheDisplayCloses) {
  CgaMemory screen{};
  HeadlessDisplay display;
  set_video_mode(display, screen, 4);
  // Five waits of 20,000 in, when only a few of the 200 lines have come.
  display.close_at(100'000);
  const PictureBuffer picture = random_picture(27, 1, 255);
  EXPECT_FALSE(wipe_up(display, screen, picture.data(), 20));
  EXPECT_EQ(screen[layout_offset(0, 0)], 0);  // line 0 never came
}

}  // namespace
