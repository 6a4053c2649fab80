// The launcher's window: the memory-to-pixels conversion, its colours, and
// which desktops count.
#include "platform/host/open_host.h"
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "launcher/backend/host_display.h"

using namespace platform;
using namespace launcher;

namespace {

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
    std::unique_ptr<Host> display = open_host(DisplayChoice::window, FirstScreen::graphics, "test", why_not);
    EXPECT_EQ(display, nullptr) << (c.video_driver ? c.video_driver : "no desktop");
    EXPECT_EQ(why_not, "no window can be opened (no X11 or Wayland display)");
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
