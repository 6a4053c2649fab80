// Asking the terminal what it can show: the replies of real terminals
// sorted from the keys typed among them, in reads of any size, and the cell
// size from whichever answer there is.
#include "platform/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/terminal/picture_output.h"

using namespace platform;

namespace {

struct ReplyCase {
  const char* name;
  std::string bytes;
  bool sixel, kitty;
  int cell_width, cell_height, area_width, area_height;
  std::string others;  // what was not a reply: keys
  int limit_width = 0, limit_height = 0;  // the largest sixel image told
};

class Replies : public testing::TestWithParam<ReplyCase> {};

void expect_read_as(const ProbeReplyReader& reader, const ReplyCase& c) {
  EXPECT_TRUE(reader.done());
  const TerminalAbilities& a = reader.abilities();
  EXPECT_EQ(a.sixel, c.sixel);
  EXPECT_EQ(a.kitty, c.kitty);
  EXPECT_EQ(a.cell_width_px, c.cell_width);
  EXPECT_EQ(a.cell_height_px, c.cell_height);
  EXPECT_EQ(a.text_area_width_px, c.area_width);
  EXPECT_EQ(a.text_area_height_px, c.area_height);
  EXPECT_EQ(reader.other_bytes(), c.others);
  EXPECT_EQ(a.sixel_limit_width_px, c.limit_width);
  EXPECT_EQ(a.sixel_limit_height_px, c.limit_height);
  EXPECT_FALSE(a.out_of_bounds);
}

TEST_P(Replies, InOneRead) {
  ProbeReplyReader reader;
  reader.feed(GetParam().bytes);
  expect_read_as(reader, GetParam());
}

TEST_P(Replies, ByteByByte) {
  ProbeReplyReader reader;
  for (char c : GetParam().bytes) reader.feed(std::string_view(&c, 1));
  expect_read_as(reader, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Replies,
    testing::Values(
        // xterm -ti vt340: attribute 4 is sixel; it keeps its sizes to itself.
        ReplyCase{"xterm_as_vt340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", true, false, 0, 0, 0, 0, ""},
        // xterm tells its largest sixel image when asked.
        ReplyCase{"xterm_with_its_sixel_limit", "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28c", true, false, 0,
                  0, 0, 0, "", 1000, 1000},
        // A terminal that cannot tell (status 3) and one that knows no size.
        ReplyCase{"sixel_limit_refused", "\x1b[?2;3;0S\x1b[?62;4c", true, false, 0, 0, 0, 0, ""},
        ReplyCase{"sizes_unknown", "\x1b[6;0;0t\x1b[4;0;0t\x1b[?2;0;0;0S\x1b[?62;4c", true, false, 0, 0, 0, 0, ""},
        // Plain xterm: 64 and 4x are not 4.
        ReplyCase{"xterm_as_vt420", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, false, 0, 0, 0, 0, ""},
        ReplyCase{"attribute_4_last", "\x1b[?62;44;4c", true, false, 0, 0, 0, 0, ""},
        ReplyCase{"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[4;800;1000t\x1b[?62;c", false, true, 10, 20, 1000,
                  800, ""},
        ReplyCase{"kitty_protocol_refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4c", true, false, 0, 0, 0, 0, ""},
        ReplyCase{"an_answer_for_someone_else", "\x1b_Gi=7;OK\x1b\\\x1b[?1;2c", false, false, 0, 0, 0, 0, ""},
        // tmux answers for itself: no pictures through it.
        ReplyCase{"tmux", "\x1b[?1;2c", false, false, 0, 0, 0, 0, ""},
        // Keys typed while the answers come are the player's, in order:
        // letters, an arrow, Enter, a lone Escape.
        ReplyCase{"keys_among_the_replies", "a\x1b[A\x1b[6;17;9t\r\x1b\x1b[?62;4c", true, false, 9, 17, 0, 0,
                  "a\x1b[A\r\x1b"},
        ReplyCase{"a_window_report_of_another_kind", "\x1b[8;24;80t\x1b[?62c", false, false, 0, 0, 0, 0,
                  "\x1b[8;24;80t"}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(ProbeReplyReader, AnUnfinishedSequenceIsThePlayersWhenTheProbeGivesUp) {
  ProbeReplyReader reader;
  reader.feed("x\x1b_");  // Alt+_ typed, no answer at all
  EXPECT_FALSE(reader.done());
  reader.finish();
  EXPECT_EQ(reader.other_bytes(), "x\x1b_");
}

struct CellSizeCase {
  const char* name;
  TerminalAbilities told;
  int window_width, window_height;
  int width, height;
};

class CellSizes : public testing::TestWithParam<CellSizeCase> {};

TEST_P(CellSizes, FromTheBestAnswer) {
  const CellSizeCase& c = GetParam();
  const CellSize cell = cell_size_from(c.told, 80, 24, c.window_width, c.window_height);
  EXPECT_EQ(cell.width_px, c.width);
  EXPECT_EQ(cell.height_px, c.height);
}

TerminalAbilities told_cell(int w, int h) {
  TerminalAbilities a;
  a.cell_width_px = w;
  a.cell_height_px = h;
  return a;
}

TerminalAbilities told_area(int w, int h) {
  TerminalAbilities a;
  a.text_area_width_px = w;
  a.text_area_height_px = h;
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CellSizes,
    testing::Values(// xterm's kernel size includes its 2-pixel border: 6 x 13 cells.
                    CellSizeCase{"kernel_size_with_border", {}, 484, 316, 6, 13},
                    // The font grew since the terminal told its cell size.
                    CellSizeCase{"kernel_size_over_an_old_answer", told_cell(6, 13), 800, 480, 10, 20},
                    CellSizeCase{"cell_told_kernel_silent", told_cell(9, 17), 0, 0, 9, 17},
                    CellSizeCase{"text_area_told_kernel_silent", told_area(800, 480), 0, 0, 10, 20},
                    CellSizeCase{"nothing_known", {}, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<CellSizeCase>& info) { return std::string(info.param.name); });

// What a hostile or broken terminal (or kernel) may tell, on an 80 x 24
// terminal: sizes beyond every bound mean blocks; within them, the picture
// stays within its limit, so none of them costs more than a few MB.
struct HostileCase {
  const char* name;
  std::string replies;
  int kernel_width_px, kernel_height_px;  // the kernel's pixel size; 0: none
  std::optional<PictureProtocol> expected;
  int widest_px = 0;  // the picture at most this wide (and 3/4 of it tall)
};

class Hostile : public testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, BlocksOrAPictureWithinBounds) {
  const HostileCase& c = GetParam();
  ProbeReplyReader reader;
  reader.feed(c.replies);
  reader.finish();
  const TerminalAbilities& told = reader.abilities();
  const CellSize cell = cell_size_from(told, 80, 24, c.kernel_width_px, c.kernel_height_px);
  EXPECT_LE(cell.width_px, kLargestCellWidthPx);
  EXPECT_LE(cell.height_px, kLargestCellHeightPx);
  const std::optional<PictureProtocol> protocol = choose_protocol(told, cell);
  ASSERT_EQ(protocol, c.expected);
  if (!protocol) return;
  const PictureLimit limit = picture_limit_for(*protocol, told);
  const std::optional<PicturePlace> layout = place_picture(80, 24, cell, *protocol == PictureProtocol::sixel, limit);
  ASSERT_TRUE(layout);
  EXPECT_LE(layout->width_px, c.widest_px);
  EXPECT_LE(layout->width_px, limit.width_px);
  EXPECT_LE(layout->height_px, limit.height_px);
  EXPECT_LE(int64_t{layout->width_px} * layout->height_px, int64_t{3200} * 2400);
  // And the picture is made and sent.
  PictureOutput output(*protocol);
  output.set_layout(layout);
  EXPECT_FALSE(output.frame(CgaMemory{}).empty());
}

const char kSixelTerminal[] = "\x1b[?63;1;2;4;22c";
const char kKittyTerminal[] = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";

INSTANTIATE_TEST_SUITE_P(
    Replies, Hostile,
    testing::Values(
        HostileCase{"huge_cell", std::string("\x1b[6;999999;999999t") + kSixelTerminal, 0, 0, std::nullopt},
        HostileCase{"huge_cell_beside_a_sane_kernel", std::string("\x1b[6;999999;999999t") + kKittyTerminal, 640, 384,
                    std::nullopt},
        HostileCase{"huge_text_area", std::string("\x1b[4;99999999;99999999t") + kSixelTerminal, 0, 0, std::nullopt},
        HostileCase{"eight_gigabytes_of_cell", std::string("\x1b[6;2000;1000t") + kKittyTerminal, 0, 0, std::nullopt},
        HostileCase{"cell_one_line_too_tall", std::string("\x1b[6;129;8t") + kSixelTerminal, 0, 0, std::nullopt},
        HostileCase{"cell_one_pixel_too_wide", std::string("\x1b[6;16;65t") + kSixelTerminal, 0, 0, std::nullopt},
        HostileCase{"huge_sixel_limit", std::string("\x1b[?2;0;99999999;99999999S") + kSixelTerminal, 640, 384,
                    std::nullopt},
        HostileCase{"text_area_giving_a_huge_cell", std::string("\x1b[4;60000;60000t") + kSixelTerminal, 0, 0,
                    std::nullopt},
        // The kernel's 65535 x 65535: no cell of 819 x 2730; the terminal's
        // own answer, or nothing.
        HostileCase{"huge_kernel_size_alone", kSixelTerminal, 65535, 65535, std::nullopt},
        HostileCase{"huge_kernel_size_and_a_cell_told", std::string("\x1b[6;16;8t") + kSixelTerminal, 65535, 65535,
                    PictureProtocol::sixel, 508},
        // At the bounds: the largest cells, the picture kept to the limits.
        HostileCase{"largest_cell_sixel_untold_limit", std::string("\x1b[6;128;64t") + kSixelTerminal, 0, 0,
                    PictureProtocol::sixel, kUntoldSixelLimitPx},
        HostileCase{"largest_cell_sixel_told_limit", std::string("\x1b[?2;0;1600;1200S\x1b[6;128;64t") + kSixelTerminal,
                    0, 0, PictureProtocol::sixel, 1600},
        HostileCase{"largest_cell_kitty", std::string("\x1b[6;128;64t") + kKittyTerminal, 0, 0, PictureProtocol::kitty,
                    3200},
        HostileCase{"kernel_size_at_the_bounds", kKittyTerminal, 80 * 64, 24 * 128, PictureProtocol::kitty, 3200}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
