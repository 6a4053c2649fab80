// The launcher on a host: the host's one stream as the keyboard buffer and
// the menu's clicks, the break key and the end as closing; the screen
// memory as the host's picture.
#include "launcher/backend/host_display.h"

#include <gtest/gtest.h>

#include "tests/platform/testing/fake_host.h"

using namespace launcher;
using platform::testing::FakeHost;

namespace {

TEST(LauncherOnHost, KeysKeepTheirScanCodeInTheBuffer) {
  FakeHost host;
  host.key('y', 0x15);
  host.key(0, 0x48);  // Up
  auto display = borrow_host_display(host);
  EXPECT_EQ(display->read_key(), bios_key(0x15, 'y'));
  const std::optional<MenuInput> up = display->read_input();
  ASSERT_TRUE(up);
  EXPECT_EQ(up->key, bios_key(0x48, 0));
}

TEST(LauncherOnHost, APressOnThePictureIsAClickAtTheMenuOnly) {
  FakeHost host;
  auto display = borrow_host_display(host);
  // During the show's wait a press is dropped; keys typed then wait in the buffer.
  host.pointer(100, 40);
  host.key('\r', 0x1C);
  EXPECT_TRUE(display->sleep_until(host.now_us() + 1000));
  EXPECT_TRUE(host.pointer_wanted.empty() || !host.pointer_wanted.back());
  host.pointer(120, 62, 2);
  std::optional<MenuInput> first = display->read_input();
  ASSERT_TRUE(first && first->key);  // keys typed ahead come first
  EXPECT_EQ(*first->key, bios_key(0x1C, '\r'));
  std::optional<MenuInput> click = display->read_input();
  ASSERT_TRUE(click && click->click);
  EXPECT_EQ(*click->click, (PictureClick{120, 62, 2}));
  EXPECT_TRUE(host.pointer_wanted.back());  // asked for at the menu
  display->set_video_mode(3);
  EXPECT_FALSE(host.pointer_wanted.back());  // and given back with the host
}

// What closes the launcher: the end of the stream, the break key.
class LauncherOnHostCloses : public testing::TestWithParam<bool> {};

TEST_P(LauncherOnHostCloses, TheLauncherOnEndOrBreak) {
  FakeHost host;
  if (GetParam())
    host.end();
  else
    host.key(0, 0);  // Ctrl+Break
  host.key('x', 0x2D);
  auto display = borrow_host_display(host);
  EXPECT_FALSE(display->read_input());
  EXPECT_FALSE(display->sleep_until(host.now_us() + 1000));
}

INSTANTIATE_TEST_SUITE_P(EndOrBreak, LauncherOnHostCloses, testing::Bool());

TEST(LauncherOnHost, AWakeDoesNotCutTheWaitShort) {
  FakeHost host;
  host.woken();
  auto display = borrow_host_display(host);
  const int64_t deadline = host.now_us() + 40000;
  EXPECT_TRUE(display->sleep_until(deadline));
  EXPECT_GE(host.now_us(), deadline);
}

TEST(LauncherOnHost, TheScreenMemoryGoesToTheHostWithItsPaletteAndTheMenusRow) {
  FakeHost host;
  auto display = borrow_host_display(host);
  CgaMemory memory{};
  memory[5] = 0x1B;
  display->select_palette(0);
  display->present(memory);
  display->show_menu_row(3);
  ASSERT_FALSE(host.pictures.empty());
  EXPECT_EQ(host.pictures.back()[5], 0x1B);
  EXPECT_EQ(host.menu_rows.back(), 3);
  display->set_video_mode(3);
  const size_t shown = host.pictures.size();
  display->present(memory);  // back in text mode: nothing more is shown
  EXPECT_EQ(host.pictures.size(), shown);
}

}  // namespace
