// The launcher's picture in graphics terminals: where it goes at each size,
// that every CGA pixel shows unblended, and that the bytes sent (sixel
// images, kitty commands) put exactly the screen memory on a model
// terminal, whole at first and afterwards only in the bands that changed.
#include "platform/terminal/picture_output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/cell_grid.h"
#include "tests/launcher/launcher_test_support.h"
#include "tests/launcher/terminal/picture_check_support.h"
#include "tests/launcher/terminal/picture_terminal.h"

using namespace platform;
using namespace launcher;

namespace {

struct LayoutCase {
  const char* name;
  int columns, rows, cell_width, cell_height;
  bool spare_last_row;
  std::optional<PicturePlace> expected;
  PictureLimit limit{};
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, LargestFourThirdsCentredOnCells) {
  const LayoutCase& c = GetParam();
  const auto layout = place_picture(c.columns, c.rows, {c.cell_width, c.cell_height}, c.spare_last_row, c.limit);
  ASSERT_EQ(layout.has_value(), c.expected.has_value());
  if (!layout) return;
  EXPECT_EQ(*layout, *c.expected);
  EXPECT_EQ(layout->width_px * 3, layout->height_px * 4);
  // Inside the terminal, and off the last row where it must be.
  const int rows = c.rows - (c.spare_last_row ? 1 : 0);
  EXPECT_LE(layout->column * c.cell_width + layout->width_px, c.columns * c.cell_width);
  EXPECT_LE(layout->row * c.cell_height + layout->height_px, rows * c.cell_height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Layout,
    testing::Values(
        // 600 x 507 pixels above the last row: the width decides.
        LayoutCase{"xterm_100x40_fixed_font", 100, 40, 6, 13, true, PicturePlace{0, 2, 600, 450, 6, 13}},
        // 800 x 480: the height decides; centred on whole cells.
        LayoutCase{"wide_terminal", 80, 24, 10, 20, false, PicturePlace{8, 0, 640, 480, 10, 20}},
        LayoutCase{"same_with_the_last_row_spared", 80, 24, 10, 20, true, PicturePlace{9, 0, 612, 459, 10, 20}},
        // 80 x 25 cells of 9 x 17: 720 x 408 below the last row.
        LayoutCase{"default_terminal", 80, 25, 9, 17, true, PicturePlace{9, 0, 544, 408, 9, 17}},
        // Smaller than the screen: still a picture, scaled down.
        LayoutCase{"tiny_window", 30, 10, 8, 16, false, PicturePlace{1, 0, 212, 159, 8, 16}},
        // xterm with a TrueType font at 160 x 60: 1280 x 1003 pixels above
        // the last row, but no sixel image over 1000 x 1000.
        LayoutCase{"within_the_sixel_limit", 160, 60, 8, 17, true, PicturePlace{17, 7, 1000, 750, 8, 17},
                   PictureLimit{1000, 1000}},
        LayoutCase{"a_limit_lower_than_wide", 160, 60, 8, 17, true, PicturePlace{32, 12, 760, 570, 8, 17},
                   PictureLimit{1000, 570}},
        // 64 x 128 cells of 64 x 128 pixels: the largest picture of all.
        LayoutCase{"largest_picture", 64, 128, 64, 128, false, PicturePlace{7, 54, 3200, 2400, 64, 128}},
        LayoutCase{"cell_size_unknown", 100, 40, 0, 0, false, std::nullopt},
        LayoutCase{"only_the_spared_row", 100, 1, 6, 13, true, std::nullopt},
        LayoutCase{"too_small_for_a_picture", 4, 2, 6, 13, false, std::nullopt}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(Layout, TheSixelLimitIsTheTerminalsOrTheCautiousOne) {
  auto told = [](int w, int h) {
    TerminalAbilities a;
    a.sixel_limit_width_px = w;
    a.sixel_limit_height_px = h;
    return a;
  };
  const struct {
    const char* name;
    PictureProtocol protocol;
    TerminalAbilities abilities;
    int width, height;
  } cases[] = {
      {"sixel_untold", PictureProtocol::sixel, {}, kUntoldSixelLimitPx, kUntoldSixelLimitPx},
      {"sixel_told", PictureProtocol::sixel, told(1600, 1200), 1600, 1200},
      {"sixel_told_small", PictureProtocol::sixel, told(640, 480), 640, 480},
      {"sixel_told_more_than_sent", PictureProtocol::sixel, told(20000, 20000), 3200, 2400},
      {"kitty", PictureProtocol::kitty, told(640, 480), 3200, 2400},
  };
  for (const auto& c : cases) {
    const PictureLimit limit = picture_limit_for(c.protocol, c.abilities);
    EXPECT_EQ(limit.width_px, c.width) << c.name;
    EXPECT_EQ(limit.height_px, c.height) << c.name;
  }
}

CgaMemory memory_of(const PictureBuffer& picture) {
  CgaMemory memory{};
  std::copy(picture.begin(), picture.begin() + kCgaMemoryBytes, memory.begin());
  return memory;
}

// A vertical line at x and a horizontal one at y in colour 3 on black: the
// screen columns and lines they take must be runs of the even share, so that
// every pixel shows, none twice as wide as its neighbour.
TEST(ScaledPicture, EveryPixelShowsAsAnEvenBlock) {
  for (const PicturePlace& layout : {PicturePlace{0, 0, 600, 450, 6, 13}, PicturePlace{0, 0, 1280, 960, 8, 16},
                                      PicturePlace{0, 0, 324, 243, 9, 17}}) {
    for (int k : {0, 1, 91, 199}) {
      PictureBuffer picture = blank_picture();
      for (int y = 0; y < 200; ++y) set_pixel(picture.data(), k, y, 3);
      for (int x = 0; x < 320; ++x) set_pixel(picture.data(), x, k, 3);
      const std::vector<uint8_t> pixels = scale_picture(memory_of(picture), layout);
      // A screen line of CGA line 100 and a screen column of CGA column 150,
      // where only the other line is lit.
      const size_t across = static_cast<size_t>((100 * layout.height_px + 199) / 200) * layout.width_px;
      const int down = (150 * layout.width_px + 319) / 320;
      int first_column = -1, columns = 0, first_line = -1, lines = 0;
      for (int x = 0; x < layout.width_px; ++x) {
        if (pixels[across + x] == 0) continue;
        if (first_column < 0) first_column = x;
        EXPECT_EQ(x, first_column + columns) << "a pixel's columns are not side by side";
        ++columns;
      }
      for (int y = 0; y < layout.height_px; ++y) {
        if (pixels[static_cast<size_t>(y) * layout.width_px + down] == 0) continue;
        if (first_line < 0) first_line = y;
        EXPECT_EQ(y, first_line + lines) << "a line's screen lines are not one above the other";
        ++lines;
      }
      EXPECT_GE(columns, layout.width_px / 320) << layout.width_px << " wide, column " << k;
      EXPECT_LE(columns, (layout.width_px + 319) / 320) << layout.width_px << " wide, column " << k;
      EXPECT_GE(lines, layout.height_px / 200) << layout.height_px << " high, line " << k;
      EXPECT_LE(lines, (layout.height_px + 199) / 200) << layout.height_px << " high, line " << k;
    }
  }
}

struct ProtocolCase {
  const char* name;
  PictureProtocol protocol;
  int columns, rows, cell_width, cell_height;
};

class PictureOnTerminal : public testing::TestWithParam<ProtocolCase> {
 protected:
  void SetUp() override {
    const ProtocolCase& c = GetParam();
    layout_ = *place_picture(c.columns, c.rows, {c.cell_width, c.cell_height}, c.protocol == PictureProtocol::sixel);
    output_.set_layout(layout_);
  }

  PictureTerminal new_terminal() const {
    const ProtocolCase& c = GetParam();
    return PictureTerminal(c.columns, c.rows, c.cell_width, c.cell_height);
  }

  // Every pixel of the terminal: the CGA pixel under it inside the picture,
  // black outside. Reports the first that differs.
  testing::AssertionResult shows(const PictureTerminal& terminal, const PictureBuffer& picture, int palette = 1) {
    const ProtocolCase& c = GetParam();
    const std::vector<uint32_t> want =
        expected_text_area(memory_of(picture), layout_, c.columns, c.rows, c.protocol, palette);
    const std::vector<uint32_t> seen = terminal.screen();
    for (size_t i = 0; i < want.size(); ++i) {
      if (seen[i] != want[i]) {
        const int width = c.columns * c.cell_width;
        return testing::AssertionFailure() << "pixel " << i % width << ", " << i / width << " is " << std::hex
                                           << seen[i] << ", not " << want[i];
      }
    }
    return testing::AssertionSuccess();
  }

  PicturePlace layout_;
  PictureOutput output_{GetParam().protocol};
};

TEST_P(PictureOnTerminal, FirstFrameShowsTheWholePictureExactly) {
  const PictureBuffer picture = patterned_picture(7);
  PictureTerminal terminal = new_terminal();
  ASSERT_TRUE(terminal.feed(output_.frame(memory_of(picture)))) << terminal.error();
  EXPECT_TRUE(shows(terminal, picture));
  if (GetParam().protocol == PictureProtocol::kitty) {
    EXPECT_EQ(static_cast<int>(terminal.kitty_images().size()), layout_.band_count());
  } else {
    // One image for all the bands, kept off the last row, which would scroll.
    EXPECT_EQ(terminal.sixel_images(), 1);
    EXPECT_LT(terminal.lowest_sixel_row(), GetParam().rows - 1);
  }
}

TEST_P(PictureOnTerminal, AfterThatOnlyTheBandsThatChanged) {
  PictureBuffer picture = patterned_picture(11);
  PictureTerminal terminal = new_terminal();
  ASSERT_TRUE(terminal.feed(output_.frame(memory_of(picture)))) << terminal.error();
  EXPECT_EQ(output_.frame(memory_of(picture)), "") << "the same memory again sends nothing";

  // The menu pointer's place on row 2: lines 50 to 56.
  for (int y = 50; y < 57; ++y)
    for (int x = 91; x < 119; ++x) set_pixel(picture.data(), x, y, (pixel_of(picture.data(), x, y) + 1) % 4);
  const int sixels_before = terminal.sixel_images(), kitty_before = terminal.kitty_transmissions();
  ASSERT_TRUE(terminal.feed(output_.frame(memory_of(picture)))) << terminal.error();
  EXPECT_TRUE(shows(terminal, picture));

  // The bands of cell rows that hold screen lines of CGA lines 50 to 56.
  const int first_band = ((50 * layout_.height_px + 199) / 200) / layout_.cell_height_px;
  const int last_band = ((57 * layout_.height_px + 199) / 200 - 1) / layout_.cell_height_px;
  if (GetParam().protocol == PictureProtocol::kitty) {
    EXPECT_EQ(terminal.kitty_transmissions() - kitty_before, last_band - first_band + 1);
    EXPECT_EQ(static_cast<int>(terminal.kitty_images().size()), layout_.band_count());
  } else {
    EXPECT_EQ(terminal.sixel_images() - sixels_before, 1);
  }
}

TEST_P(PictureOnTerminal, ANewPaletteRedrawsEverything) {
  const PictureBuffer picture = patterned_picture(3);
  PictureTerminal terminal = new_terminal();
  ASSERT_TRUE(terminal.feed(output_.frame(memory_of(picture)))) << terminal.error();
  output_.set_palette(0);
  ASSERT_TRUE(terminal.feed(output_.frame(memory_of(picture)))) << terminal.error();
  EXPECT_TRUE(shows(terminal, picture, 0));
}

TEST_P(PictureOnTerminal, ANewLayoutReplacesTheOldPicture) {
  const PictureBuffer picture = patterned_picture(5);
  PictureTerminal terminal = new_terminal();
  ASSERT_TRUE(terminal.feed(output_.frame(memory_of(picture)))) << terminal.error();
  // The terminal lost a third of its rows: a smaller picture, fewer bands.
  const ProtocolCase& c = GetParam();
  const auto smaller = place_picture(c.columns, c.rows * 2 / 3, {c.cell_width, c.cell_height},
                                      c.protocol == PictureProtocol::sixel);
  ASSERT_TRUE(smaller);
  ASSERT_LT(smaller->band_count(), layout_.band_count());
  output_.set_layout(smaller);
  const std::string bytes = output_.frame(memory_of(picture));
  ASSERT_TRUE(terminal.feed(bytes)) << terminal.error();
  if (c.protocol == PictureProtocol::kitty) {
    // The old bands' images are deleted, none is left below the new picture.
    EXPECT_EQ(static_cast<int>(terminal.kitty_images().size()), smaller->band_count());
    ASSERT_TRUE(terminal.feed(output_.remove())) << terminal.error();
    EXPECT_TRUE(terminal.kitty_images().empty());
  } else {
    EXPECT_EQ(output_.remove(), "") << "sixel pixels go with the text under them";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, PictureOnTerminal,
    testing::Values(ProtocolCase{"sixel_xterm_100x40", PictureProtocol::sixel, 100, 40, 6, 13},
                    ProtocolCase{"sixel_cells_9x17_not_six_lines", PictureProtocol::sixel, 90, 30, 9, 17},
                    ProtocolCase{"kitty_100x40", PictureProtocol::kitty, 100, 40, 6, 13},
                    ProtocolCase{"kitty_large_cells", PictureProtocol::kitty, 120, 40, 10, 22}),
    [](const testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.name); });

TEST(PictureOutput, NothingWithoutALayout) {
  PictureOutput output(PictureProtocol::kitty);
  EXPECT_EQ(output.frame(memory_of(patterned_picture(1))), "");
  output.set_layout(std::nullopt);
  EXPECT_EQ(output.frame(memory_of(patterned_picture(1))), "");
}

}  // namespace
