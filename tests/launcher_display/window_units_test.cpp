// The window's own arithmetic: the PC key codes, the 4:3 letterbox, the
// whole multiple, the window size and the memory-to-pixels conversion.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "launcher/backend/pc_keyboard.h"
#include "launcher/backend/sdl_display.h"

namespace {

struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  Uint16 mod;
  int expected;  // BIOS key, or -1 for none
};

class PcKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PcKeyTest, GivesTheBiosCode) {
  const KeyCase& c = GetParam();
  std::optional<BiosKey> key = pc_key_for(c.scancode, c.keycode, c.mod);
  if (c.expected < 0) {
    EXPECT_FALSE(key.has_value()) << c.what << " gave " << std::hex << (key ? *key : 0);
  } else {
    ASSERT_TRUE(key.has_value()) << c.what;
    EXPECT_EQ(*key, c.expected) << c.what << std::hex << " gave 0x" << *key << " not 0x" << c.expected;
  }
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
    {"Ctrl+Up gives nothing", SDL_SCANCODE_UP, SDLK_UP, kCtrl, -1},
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
    {"F11 was not on the PC", SDL_SCANCODE_F11, SDLK_F11, kNone, -1},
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

TEST(WholeMultiple, LeastOneCoveringTheDestination) {
  struct Case {
    SDL_Rect dest;
    int max_texture;
    int want;
  } cases[] = {
      {{0, 0, 960, 720}, 16384, 4},    // 720 lines need 4 x 200
      {{0, 0, 320, 240}, 16384, 2},
      {{0, 0, 320, 200}, 16384, 1},    // the picture's own size
      {{0, 0, 4000, 3000}, 16384, 8},  // capped
      {{0, 0, 2560, 1920}, 1280, 4},   // the renderer's largest texture
      {{0, 0, 0, 0}, 16384, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_multiple_for(c.dest, c.max_texture), c.want) << c.dest.w << "x" << c.dest.h;
  }
}

TEST(InitialWindowSize, DefaultOrLargestThatFits) {
  struct Case {
    int usable_w, usable_h;
    int want_w, want_h;
  } cases[] = {
      {1920, 1080, 960, 720},
      {1280, 1024, 960, 720},
      {1366, 740, 923, 692},  // a laptop: title bar room kept
      {640, 480, 576, 432},
  };
  for (const Case& c : cases) {
    SDL_Point p = initial_window_size(c.usable_w, c.usable_h);
    EXPECT_EQ(p.x, c.want_w) << c.usable_w << "x" << c.usable_h;
    EXPECT_EQ(p.y, c.want_h) << c.usable_w << "x" << c.usable_h;
    EXPECT_LE(p.y + 48, c.usable_h);
  }
}

TEST(CgaToPixels, FollowsTheBanksAndBitOrder) {
  CgaMemory memory{};
  memory[0] = 0b00011011;            // line 0, pixels 0-3: colours 0 1 2 3
  memory[0x2000 + 79] = 0b11000000;  // line 1, pixel 316: colour 3
  memory[80 * 99 + 0x2000] = 0x55;   // line 199, pixels 0-3: colour 1
  memory[8000] = 0xFF;               // hidden between the banks: never shown
  const auto colours = cga_colours(1);
  constexpr int kPitch = 330;        // a pitch wider than the line is honoured
  std::vector<uint32_t> pixels(static_cast<size_t>(kPitch) * 200, 0xDEADBEEF);
  cga_to_pixels(memory, colours, pixels.data(), kPitch);

  EXPECT_EQ(pixels[0], 0xFF000000u);
  EXPECT_EQ(pixels[1], 0xFF55FFFFu);  // light cyan
  EXPECT_EQ(pixels[2], 0xFFFF55FFu);  // light magenta
  EXPECT_EQ(pixels[3], 0xFFFFFFFFu);  // white
  EXPECT_EQ(pixels[kPitch + 316], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[kPitch + 317], 0xFF000000u);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pixels[199 * kPitch + x], 0xFF55FFFFu);
  EXPECT_EQ(pixels[2 * kPitch + 0], 0xFF000000u);  // line 2 starts at offset 80, still 0
  EXPECT_EQ(pixels[320], 0xDEADBEEFu);             // beyond the line: untouched
}

TEST(CgaColours, PaletteOneIsCyanMagentaWhite) {
  const auto one = cga_colours(1);
  EXPECT_EQ(one[0], 0xFF000000u);
  EXPECT_EQ(one[1], 0xFF55FFFFu);
  EXPECT_EQ(one[2], 0xFFFF55FFu);
  EXPECT_EQ(one[3], 0xFFFFFFFFu);
  EXPECT_NE(cga_colours(0)[1], one[1]);
}

// Only a real desktop counts: SDL's invisible drivers start fine but show
// nothing, and without a desktop's address nothing is tried at all.
TEST(OpenSdlWindow, RefusesWithoutARealVideoDriver) {
  struct Case {
    const char* display;        // DISPLAY, or null for unset
    const char* video_driver;   // SDL_VIDEODRIVER, or null for unset
  } cases[] = {
      {nullptr, nullptr},
      {":31999", "offscreen"},
      {":31999", "dummy"},
  };
  for (const Case& c : cases) {
    unsetenv("WAYLAND_DISPLAY");
    if (c.display) setenv("DISPLAY", c.display, 1); else unsetenv("DISPLAY");
    if (c.video_driver) setenv("SDL_VIDEODRIVER", c.video_driver, 1); else unsetenv("SDL_VIDEODRIVER");
    std::string why_not;
    std::unique_ptr<Display> display = open_sdl_window(why_not);
    EXPECT_EQ(display, nullptr) << (c.video_driver ? c.video_driver : "no desktop");
    EXPECT_EQ(why_not, "no window can be opened (no X11 or Wayland display)");
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
