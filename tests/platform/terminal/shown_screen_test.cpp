// Only changed cells are drawn; the last screen as text with colour escapes.
#include "platform/terminal/shown_screen.h"

#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace platform;

namespace {

struct Drawn {
  int row, col;
  TextCell cell;
  bool hidden;
};

struct Sink {
  std::vector<Drawn> drawn;
  ShownScreen::DrawCell fn() {
    return [this](int r, int c, const TextCell& cell, bool hidden) { drawn.push_back({r, c, cell, hidden}); };
  }
};

TEST(ShownScreen, FirstShowDrawsAllThenOnlyChanges) {
  ShownScreen shown;
  Sink sink;
  TextScreen m;
  EXPECT_EQ(shown.update(m, sink.fn()), kTextRows * kTextCols);

  sink.drawn.clear();
  EXPECT_EQ(shown.update(m, sink.fn()), 0);

  m.at(1, 1).ch = 'A';
  m.at(25, 80).attr = 0x1E;
  m.at(12, 40) = TextCell{219, 0x4F};
  m.border = 3;              // the border is the terminal's own business
  m.cursor_row = 5;          // as is the cursor
  m.cursor_visible = true;
  EXPECT_EQ(shown.update(m, sink.fn()), 3);
  ASSERT_EQ(sink.drawn.size(), 3u);
  EXPECT_EQ(std::tie(sink.drawn[0].row, sink.drawn[0].col), std::make_tuple(1, 1));
  EXPECT_EQ(sink.drawn[0].cell.ch, 'A');
  EXPECT_EQ(std::tie(sink.drawn[1].row, sink.drawn[1].col), std::make_tuple(12, 40));
  EXPECT_EQ(sink.drawn[1].cell, (TextCell{219, 0x4F}));
  EXPECT_EQ(std::tie(sink.drawn[2].row, sink.drawn[2].col), std::make_tuple(25, 80));

  // A cell set back to what it was is a change too.
  sink.drawn.clear();
  m.at(1, 1).ch = ' ';
  EXPECT_EQ(shown.update(m, sink.fn()), 1);

  shown.invalidate();
  EXPECT_EQ(shown.update(m, sink.fn()), kTextRows * kTextCols);
}

TEST(ShownScreen, OwnBlinkRedrawsOnlyBlinkingCells) {
  ShownScreen shown;
  Sink sink;
  TextScreen m;
  m.at(3, 3) = TextCell{'*', 0x8E};
  m.at(3, 4) = TextCell{'*', 0x0E};
  m.at(4, 1) = TextCell{'#', 0x97};
  EXPECT_FALSE(shown.has_blinking());
  shown.update(m, sink.fn());
  EXPECT_TRUE(shown.has_blinking());

  sink.drawn.clear();
  EXPECT_EQ(shown.toggle_blink(sink.fn()), 2);
  ASSERT_EQ(sink.drawn.size(), 2u);
  EXPECT_TRUE(sink.drawn[0].hidden);
  EXPECT_EQ(sink.drawn[0].col, 3);
  EXPECT_EQ(sink.drawn[1].row, 4);

  // A blinking cell drawn during the hidden half is drawn hidden.
  sink.drawn.clear();
  m.at(5, 5) = TextCell{'x', 0x87};
  m.at(5, 6) = TextCell{'y', 0x07};
  shown.update(m, sink.fn());
  ASSERT_EQ(sink.drawn.size(), 2u);
  EXPECT_TRUE(sink.drawn[0].hidden);
  EXPECT_FALSE(sink.drawn[1].hidden);

  sink.drawn.clear();
  EXPECT_EQ(shown.toggle_blink(sink.fn()), 3);
  for (const auto& d : sink.drawn) EXPECT_FALSE(d.hidden);
}

TEST(Utf8, Encode) {
  EXPECT_EQ(utf8_encode(U'A'), "A");
  EXPECT_EQ(utf8_encode(U'\u00e9'), "\xc3\xa9");
  EXPECT_EQ(utf8_encode(U'\u2591'), "\xe2\x96\x91");
  EXPECT_EQ(utf8_encode(U'\U0001F600'), "\xf0\x9f\x98\x80");
}

TEST(ScreenAsSgr, RowsGlyphsAndColours) {
  TextScreen m;
  m.at(1, 1) = TextCell{176, 0x1E};  // light shade, yellow on blue
  m.at(1, 2) = TextCell{'A', 0x1E};
  m.at(2, 1) = TextCell{0, 0x87};    // code 0 blank, blinking
  const std::string out = screen_as_sgr(m, 16);

  // 25 lines, each ending in a reset and CR LF.
  size_t lines = 0;
  for (size_t p = out.find("\x1b[0m\r\n"); p != std::string::npos; p = out.find("\x1b[0m\r\n", p + 1)) ++lines;
  EXPECT_EQ(lines, 25u);
  // Yellow (ANSI bright yellow 93) on blue (44) once for both cells, then the glyphs.
  EXPECT_EQ(out.rfind("\x1b[0;93;44m\xe2\x96\x91" "A\x1b[0;37;40m ", 0), 0u);
  EXPECT_NE(out.find("\r\n\x1b[0;37;40;5m "), std::string::npos);

  const std::string rich = screen_as_sgr(m, 256);
  EXPECT_EQ(rich.rfind("\x1b[0;38;5;227;48;5;19m", 0), 0u);
  const std::string mono = screen_as_sgr(m, 0);
  EXPECT_EQ(mono.rfind("\x1b[0;7;1m", 0), 0u);
}

}  // namespace
