// The window layer's own arithmetic: the PC key codes, the sharp 4:3
// layout, the first window's size, the remembered place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/window/pc_keyboard.h"
#include "platform/window/scaling.h"
#include "platform/window/window.h"

using namespace platform;

namespace {

struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  Uint16 mod;
  int expected;  // BIOS key (scan code high, character low), or -1 for none
};

class PcKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PcKeyTest, GivesTheBiosCode) {
  const KeyCase& c = GetParam();
  std::optional<PcKey> key = pc_key_for(c.scancode, c.keycode, c.mod);
  const int got = key ? key->scan << 8 | key->ch : -1;
  EXPECT_EQ(got, c.expected) << c.what << std::hex << " gave 0x" << got << " not 0x" << c.expected;
}

constexpr Uint16 kNone = KMOD_NONE;
constexpr Uint16 kShift = KMOD_LSHIFT;
constexpr Uint16 kCtrl = KMOD_LCTRL;
constexpr Uint16 kAlt = KMOD_LALT;
constexpr Uint16 kCaps = KMOD_CAPS;
constexpr Uint16 kNum = KMOD_NUM;

const KeyCase kKeyCases[] = {
    // The launcher's own keys, and what stands in for them.
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, 0x1C0D},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNone, 0x1C0D},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kCtrl, 0x1C0A},
    {"Ctrl+M", SDL_SCANCODE_M, SDLK_m, kCtrl, 0x320D},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, kNone, 0x4800},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kNone, 0x5000},
    {"Shift+Up stays Up", SDL_SCANCODE_UP, SDLK_UP, kShift, 0x4800},
    {"capital H", SDL_SCANCODE_H, SDLK_h, kShift, 0x2348},
    {"capital P by Caps Lock", SDL_SCANCODE_P, SDLK_p, kCaps, 0x1950},
    {"Shift with Caps Lock is small", SDL_SCANCODE_P, SDLK_p, kShift | kCaps, 0x1970},
    // Letters, digits and the symbols of the US keyboard.
    {"a", SDL_SCANCODE_A, SDLK_a, kNone, 0x1E61},
    {"z", SDL_SCANCODE_Z, SDLK_z, kNone, 0x2C7A},
    {"q", SDL_SCANCODE_Q, SDLK_q, kNone, 0x1071},
    {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, kCtrl, 0x1E01},
    {"Ctrl+C is a key here", SDL_SCANCODE_C, SDLK_c, kCtrl, 0x2E03},
    {"Alt+X", SDL_SCANCODE_X, SDLK_x, kAlt, 0x2D00},
    {"1", SDL_SCANCODE_1, SDLK_1, kNone, 0x0231},
    {"0", SDL_SCANCODE_0, SDLK_0, kNone, 0x0B30},
    {"Shift+2 is @", SDL_SCANCODE_2, SDLK_2, kShift, 0x0340},
    {"Caps Lock leaves digits", SDL_SCANCODE_2, SDLK_2, kCaps, 0x0332},
    {"Alt+1", SDL_SCANCODE_1, SDLK_1, kAlt, 0x7800},
    {"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kAlt, 0x8300},
    {"Ctrl+2 is NUL", SDL_SCANCODE_2, SDLK_2, kCtrl, 0x0300},
    {"Ctrl+[ is Escape", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, kCtrl, 0x1A1B},
    {"Ctrl+1 gives nothing", SDL_SCANCODE_1, SDLK_1, kCtrl, -1},
    {"slash", SDL_SCANCODE_SLASH, SDLK_SLASH, kNone, 0x352F},
    {"question mark", SDL_SCANCODE_SLASH, SDLK_SLASH, kShift, 0x353F},
    {"double quote", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, kShift, 0x2822},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, 0x3920},
    {"Shift+Space", SDL_SCANCODE_SPACE, SDLK_SPACE, kShift, 0x3920},
    // A national layout: the place gives the scan code, the layout the character.
    {"z on a layout that puts it where y is", SDL_SCANCODE_Y, SDLK_z, kNone, 0x157A},
    // Editing keys.
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, 0x011B},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, 0x0E08},
    {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kCtrl, 0x0E7F},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, 0x0F09},
    {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, 0x0F00},
    // The cursor block and the keypad.
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNone, 0x4B00},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kNone, 0x4D00},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, kNone, 0x4700},
    {"End", SDL_SCANCODE_END, SDLK_END, kNone, 0x4F00},
    {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kNone, 0x4900},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, 0x5100},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, 0x5200},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, 0x5300},
    {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, 0x7300},
    {"Ctrl+Home", SDL_SCANCODE_HOME, SDLK_HOME, kCtrl, 0x7700},
    {"Ctrl+Up", SDL_SCANCODE_UP, SDLK_UP, kCtrl, 0x8D00},
    {"Alt+Up", SDL_SCANCODE_UP, SDLK_UP, kAlt, 0x9800},
    {"Alt+keypad 8 types by code: nothing", SDL_SCANCODE_KP_8, SDLK_KP_8, kAlt, -1},
    {"keypad 8 without Num Lock is Up", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, 0x4800},
    {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, 0x4838},
    {"keypad 2 with Num Lock and Shift is Down", SDL_SCANCODE_KP_2, SDLK_KP_2, kNum | kShift, 0x5000},
    {"keypad point with Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum, 0x532E},
    {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, -1},
    {"keypad minus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNone, 0x4A2D},
    {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kNone, 0x4E2B},
    // Function keys, with the BIOS's shifted sets.
    {"F1", SDL_SCANCODE_F1, SDLK_F1, kNone, 0x3B00},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, 0x4400},
    {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, kShift, 0x5400},
    {"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, kCtrl, 0x6700},
    {"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, kAlt, 0x7100},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, kNone, 0x8500},
    {"Ctrl+F12", SDL_SCANCODE_F12, SDLK_F12, kCtrl, 0x8A00},
    // The break key: Ctrl+Pause; Pause alone gives no key.
    {"Ctrl+Pause is Ctrl+Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl, 0x0000},
    {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kNone, -1},
    // Keys that give the BIOS nothing.
    {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, -1},
    {"Caps Lock alone", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, kCaps, -1},
    {"a letter outside ASCII", SDL_SCANCODE_SEMICOLON, 0xF6, kNone, -1},
};

std::string case_name(const ::testing::TestParamInfo<KeyCase>& info) {
  std::string name;
  for (const char* p = info.param.what; *p != '\0'; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Keys, PcKeyTest, ::testing::ValuesIn(kKeyCases), case_name);

TEST(FourThirdsRect, LetterboxesAndCentres) {
  struct Case {
    int w, h;
    SDL_Rect want;
  } cases[] = {
      {960, 720, {0, 0, 960, 720}},      // exactly 4:3
      {1280, 720, {160, 0, 960, 720}},   // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},   // tall: bars above and below
      {321, 240, {0, 0, 320, 240}},      // odd leftover pixel stays beside
      {0, 0, {0, 0, 0, 0}},              // minimised
  };
  for (const Case& c : cases) {
    SDL_Rect r = four_thirds_rect(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
  }
}

// fit takes the largest 4:3 box; integer a whole multiple of the width only,
// letterboxed; both enlarge by the whole factor at or above the box first.
TEST(LayoutPicture, FitFillsAndIntegerTakesWholeMultiples) {
  struct Case {
    const char* what;
    int out_w, out_h, source_w, source_h;
    ScaleMode mode;
    SDL_Rect want;
    int up_x, up_y;
  } cases[] = {
      {"menu, exactly twice", 640, 480, 320, 200, ScaleMode::fit, {0, 0, 640, 480}, 2, 3},
      {"menu, 1200 x 600: fills the height", 1200, 600, 320, 200, ScaleMode::fit, {200, 0, 800, 600}, 3, 3},
      {"menu, 1200 x 600 in whole multiples", 1200, 600, 320, 200, ScaleMode::integer, {280, 60, 640, 480}, 2, 3},
      {"menu, wide full screen", 1920, 1080, 320, 200, ScaleMode::fit, {240, 0, 1440, 1080}, 5, 6},
      {"menu, wide full screen in whole multiples", 1920, 1080, 320, 200, ScaleMode::integer, {320, 60, 1280, 960}, 4, 5},
      {"text, its smallest window", 720, 540, 720, 400, ScaleMode::fit, {0, 0, 720, 540}, 1, 2},
      {"text, a pixel short of twice", 1439, 1080, 720, 400, ScaleMode::integer, {359, 270, 720, 540}, 1, 2},
      {"text, twice", 1440, 1080, 720, 400, ScaleMode::integer, {0, 0, 1440, 1080}, 2, 3},
      {"text, a 4K screen", 3840, 2160, 720, 400, ScaleMode::fit, {480, 0, 2880, 2160}, 4, 6},
      {"integer where not even once fits", 500, 400, 720, 400, ScaleMode::integer, {0, 12, 500, 375}, 1, 1},
      {"minimised", 0, 0, 720, 400, ScaleMode::fit, {0, 0, 0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    const PictureLayout l = layout_picture(c.out_w, c.out_h, c.source_w, c.source_h, c.mode);
    EXPECT_EQ(l.dest.x, c.want.x) << c.what;
    EXPECT_EQ(l.dest.y, c.want.y) << c.what;
    EXPECT_EQ(l.dest.w, c.want.w) << c.what;
    EXPECT_EQ(l.dest.h, c.want.h) << c.what;
    EXPECT_EQ(l.up_x, c.up_x) << c.what;
    EXPECT_EQ(l.up_y, c.up_y) << c.what;
  }
  EXPECT_EQ(parse_scale_mode("fit"), ScaleMode::fit);
  EXPECT_EQ(parse_scale_mode("integer"), ScaleMode::integer);
  EXPECT_FALSE(parse_scale_mode("Integer").has_value());
  EXPECT_FALSE(parse_scale_mode("").has_value());
}

TEST(InitialWindowSize, LargestWholeMultipleInTwoThirdsOfTheScreen) {
  struct Case {
    int usable_w, usable_h, source_w, min_whole;
    int want_w, want_h;
  } cases[] = {
      {1920, 1080, 320, 2, 960, 720},    // the menu on a full HD screen
      {1920, 1050, 320, 2, 640, 480},    // the same with a panel: three times is more than two thirds
      {3840, 2160, 320, 2, 1920, 1440},  // a 4K screen: six times, not four
      {1280, 1024, 320, 2, 640, 480},    // never below its smallest window
      {1280, 1024, 720, 1, 720, 540},    // the text screen
      {3840, 2160, 720, 1, 1440, 1080},
      {5120, 2880, 720, 1, 2160, 1620},
      {1024, 700, 720, 1, 720, 540},     // more than two thirds, still within the screen
      {600, 400, 720, 1, 533, 400},      // a screen smaller than the picture: 4:3 that fits
  };
  for (const Case& c : cases) {
    SDL_Point p = initial_window_size(c.usable_w, c.usable_h, c.source_w, c.min_whole);
    EXPECT_EQ(p.x, c.want_w) << c.usable_w << "x" << c.usable_h << " for " << c.source_w;
    EXPECT_EQ(p.y, c.want_h) << c.usable_w << "x" << c.usable_h << " for " << c.source_w;
  }
}

// The 4-colour menu filled to a size of no whole factor: every output
// pixel is a pure source colour but for the seams between source pixels,
// where one pixel across or down blends two of them.
TEST(ScalePicture, SharpFillBlendsOnlyTheSeams) {
  constexpr int kW = 320, kH = 200;
  const uint32_t colours[4] = {0xFF000000u, 0xFF55FFFFu, 0xFFFF55FFu, 0xFFFFFFFFu};
  std::vector<uint32_t> source(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) source[y * kW + x] = colours[(x * 7 + y * 3 + x * y) % 4];
  for (const SDL_Point size : {SDL_Point{1200, 600}, SDL_Point{1000, 750}, SDL_Point{641, 481}}) {
    const PictureLayout layout = layout_picture(size.x, size.y, kW, kH, ScaleMode::fit);
    const int w = layout.dest.w, h = layout.dest.h;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    scale_picture_rows(source.data(), kW, kH, layout, out.data(), 0, h - 1);
    int blended = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = out[static_cast<size_t>(y) * w + x];
        // The source pixel under the output pixel's centre.
        const uint32_t under = source[((2 * y + 1) * kH / (2 * h)) * kW + (2 * x + 1) * kW / (2 * w)];
        if (v == under) continue;
        ++blended;
        // Only next to a seam: the source pixel changes within one output pixel.
        const int sx0 = std::max(0, (2 * x - 1)) * kW / (2 * w), sx1 = std::min(2 * w - 1, 2 * x + 3) * kW / (2 * w);
        const int sy0 = std::max(0, (2 * y - 1)) * kH / (2 * h), sy1 = std::min(2 * h - 1, 2 * y + 3) * kH / (2 * h);
        ASSERT_TRUE(sx0 != sx1 || sy0 != sy1) << size.x << "x" << size.y << ": pixel " << x << "," << y
                                              << " blended inside a source pixel";
      }
    // A seam blends at most one output line in each direction per source pixel.
    EXPECT_LE(blended, w * kH + h * kW) << size.x << "x" << size.y;
  }
}

// Enlarged by a whole factor in both directions, nothing blends at all.
TEST(ScalePicture, WholeFactorsArePlainRepetition) {
  constexpr int kW = 4, kH = 3;
  std::vector<uint32_t> source(kW * kH);
  for (int i = 0; i < kW * kH; ++i) source[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x111111);
  const PictureLayout layout = layout_picture(8, 6, kW, kH, ScaleMode::fit);  // 8 x 6 is 4:3 and twice
  ASSERT_EQ(layout.up_x, 2);
  ASSERT_EQ(layout.up_y, 2);
  std::vector<uint32_t> out(8 * 6);
  scale_picture_rows(source.data(), kW, kH, layout, out.data(), 0, 5);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out[y * 8 + x], source[(y / 2) * kW + x / 2]) << x << "," << y;
}

// A change to some source rows redraws every output line they reach and
// no line they do not: drawing only those lines gives the whole picture.
TEST(ScalePicture, TheRowsOfAChangeAreAllThatChange) {
  constexpr int kW = 720, kH = 400;
  for (const SDL_Point size : {SDL_Point{1440, 1080}, SDL_Point{760, 560}, SDL_Point{1920, 1080}}) {
    const PictureLayout layout = layout_picture(size.x, size.y, kW, kH, ScaleMode::fit);
    std::vector<uint32_t> before(kW * kH, 0xFF0000AAu), after = before;
    for (int y = 160; y < 176; ++y)
      for (int x = 0; x < kW; ++x) after[y * kW + x] = 0xFFFFFF55u;  // text row 11 changed
    const size_t n = static_cast<size_t>(layout.dest.w) * layout.dest.h;
    std::vector<uint32_t> full(n), partial(n);
    scale_picture_rows(before.data(), kW, kH, layout, partial.data(), 0, layout.dest.h - 1);
    int first = 0, last = 0;
    output_rows_for(kH, layout, 160, 175, first, last);
    scale_picture_rows(after.data(), kW, kH, layout, partial.data(), first, last);
    scale_picture_rows(after.data(), kW, kH, layout, full.data(), 0, layout.dest.h - 1);
    EXPECT_TRUE(full == partial) << size.x << "x" << size.y << ": lines " << first << "-" << last;
    EXPECT_LT(last - first, layout.dest.h / 10) << "a text row is a small part of the window";
  }
}

// The remembered place is read back as written; anything else in the file
// (cut, damaged, absurd) counts as no place at all.
TEST(WindowPlace, ReadsWhatWasWrittenAndNothingElse) {
  const WindowPlace p{-20, 35, 1280, 960};
  EXPECT_EQ(parse_window_place(format_window_place(p)), p);
  // Full screen over that place.
  const WindowPlace full{-20, 35, 1280, 960, true};
  EXPECT_EQ(format_window_place(full), "-20 35 1280 960 full\n");
  EXPECT_EQ(parse_window_place(format_window_place(full)), full);
  for (const char* text : {"", "10 20 30", "10 20 30 40 50", "a b c d", "0 0 0 480", "0 0 640 -1",
                           "0 0 99999999 480", "0 0 640 480x", "0 0 640 480 Full",
                           "0 0 640 480 full full", "0 0 640 480 fullscreen", "0 0 640 480full", "0 0 640 +-480"}) {
    EXPECT_FALSE(parse_window_place(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
