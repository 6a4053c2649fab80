#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <numeric>

#include "launcher/cga_screen.h"
#include "launcher/launcher_run.h"
#include "launcher/picture_codec.h"
#include "launcher/testing/headless_display.h"
#include "launcher/transitions.h"
#include "launcher_test_support.h"

using namespace platform;
using namespace launcher;

namespace {

constexpr BiosKey kUp = bios_key(72, 0), kDown = bios_key(80, 0), kEnter = bios_key(28, 13);

// Where the show draws, and when (nominal times).
constexpr int64_t kDissolveEndUs = 8000 * kDissolveCellUs + 2 * 25'000;
constexpr int64_t kShowEndUs = kDissolveEndUs + 2 * 35 * 150'000 + 200 * 20'000;

struct FramePlace {
  int sheet_x, sheet_y, screen_x, screen_y;
  int64_t shown_us;
};

std::vector<FramePlace> starburst_frames() {
  const struct {
    int sheet_y, first_x, frames, screen_x, screen_y;
    bool wait;
  } steps[] = {{1, 0, 9, 8, 11, true},     {1, 216, 4, 224, 14, true}, {23, 0, 5, 224, 14, true},
               {23, 120, 8, 80, 33, true}, {45, 0, 1, 80, 33, false},  {45, 24, 9, 140, 18, true}};
  std::vector<FramePlace> places;
  int64_t t = kDissolveEndUs;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& s : steps)
      for (int f = 0; f < s.frames; ++f) {
        places.push_back({s.first_x + 24 * f, s.sheet_y, s.screen_x, s.screen_y, t});
        if (s.wait) t += 150'000;
      }
  return places;
}

// The sheet: every frame place a pattern of its own, the pointer colour 3
// with colour 1 dots, the eraser colour 2 (unlike the menu beneath it).
PictureBuffer make_sheet() {
  PictureBuffer sheet = blank_picture();
  int n = 0;
  for (int y0 : {1, 23, 45})
    for (int x0 = 0; x0 <= 288; x0 += 24, ++n)
      for (int y = 0; y < 22; ++y)
        for (int c = 0; c < 6; ++c) sheet[layout_offset(x0 / 4 + c, y0 + y)] = static_cast<uint8_t>(n * 5 + y + c + 1);
  for (int y = 67; y < 74; ++y)
    for (int x = 0; x < 28; ++x) {
      set_pixel(sheet.data(), x, y, (x + y) % 5 == 0 ? 1 : 3);
      set_pixel(sheet.data(), 28 + x, y, 2);
    }
  return sheet;
}

struct Disk {
  std::filesystem::path dir;
  PictureBuffer emblem, sheet, menu;
  DissolveOrder order;
};

void save_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  ASSERT_TRUE(save_file(path.string(), bytes, error)) << error;
}

void save_picture(const std::filesystem::path& path, const PictureBuffer& picture) {
  save_bytes(path, compress(picture.data(), 15).stream);
}

Disk make_disk(const std::string& name) {
  Disk disk{scratch_dir(name), random_picture(31, 1, 255), make_sheet(), random_picture(32, 0, 255), {}};
  // The menu leaves colour 0 around the pointer's column so the eraser shows.
  save_picture(disk.dir / "emblem.cpr", disk.emblem);
  save_picture(disk.dir / "starburs.cpr", disk.sheet);
  save_picture(disk.dir / "sports.cpr", disk.menu);
  std::iota(disk.order.begin(), disk.order.end(), 0);
  std::shuffle(disk.order.begin(), disk.order.end(), std::mt19937(5));
  std::vector<uint8_t> bytes;
  for (uint16_t e : disk.order) {
    bytes.push_back(static_cast<uint8_t>(e & 0xFF));
    bytes.push_back(static_cast<uint8_t>(e >> 8));
  }
  save_bytes(disk.dir / "rnd.dat", bytes);
  return disk;
}

LauncherPictures load_disk(const Disk& disk) {
  std::string error;
  auto pictures = load_launcher_pictures(disk.dir.string(), error);
  EXPECT_TRUE(pictures) << error;
  return pictures ? *pictures : LauncherPictures{};
}

const HeadlessDisplay::Frame* frame_at(const HeadlessDisplay& display, int64_t time_us) {
  const HeadlessDisplay::Frame* found = nullptr;
  for (const auto& f : display.frames())
    if (f.time_us == time_us) found = &f;  // the last one shown at that time
  return found;
}

// The last frame shown before a time.
const HeadlessDisplay::Frame* frame_before(const HeadlessDisplay& display, int64_t time_us) {
  const HeadlessDisplay::Frame* found = nullptr;
  for (const auto& f : display.frames())
    if (f.time_us < time_us) found = &f;
  return found;
}

bool pointer_image_at(const uint8_t* screen, const PictureBuffer& sheet, int sheet_x, int row_y) {
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 28; ++x)
      if (pixel_of(screen, 91 + x, row_y + y) != pixel_of(sheet.data(), sheet_x + x, 67 + y)) return false;
  return true;
}

TEST(Show, FramesComeInOrderAtTheirPlacesAndTimes) {
  const Disk disk = make_disk("show");
  HeadlessDisplay display;
  display.script_key(kShowEndUs + 1'000'000, kEnter);
  ASSERT_EQ(run_launcher(display, load_disk(disk), disk.dir.string()), 1);
  EXPECT_EQ(display.modes(), (std::vector<int>{4, 3}));
  EXPECT_EQ(display.palettes(), (std::vector<int>{1}));

  // The dissolve: a portion, a pause without change, the next portion;
  // the logo is whole before the first starburst frame.
  const int64_t first_pause_end_us = 2640 * kDissolveCellUs + 25'000;
  const auto* first_portion = frame_before(display, first_pause_end_us);
  ASSERT_NE(first_portion, nullptr);
  EXPECT_LT(first_portion->time_us, 2640 * kDissolveCellUs);
  EXPECT_EQ(first_portion->memory[disk.order[2639]], disk.emblem[disk.order[2639]]);
  EXPECT_EQ(first_portion->memory[disk.order[2640]], 0);
  const auto* second_portion = frame_at(display, first_pause_end_us);
  ASSERT_NE(second_portion, nullptr);
  EXPECT_EQ(second_portion->memory[disk.order[2640]], disk.emblem[disk.order[2640]]);
  const auto* logo = frame_before(display, kDissolveEndUs);
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(shown_bytes_equal(logo->memory.data(), disk.emblem.data()));

  const auto places = starburst_frames();
  ASSERT_EQ(places.size(), 72u);
  for (size_t i = 0; i < places.size(); ++i) {
    const FramePlace& p = places[i];
    const auto* shown = frame_at(display, p.shown_us);
    ASSERT_NE(shown, nullptr) << "frame " << i;
    for (int y = 0; y < 22; ++y)
      for (int c = 0; c < 6; ++c)
        ASSERT_EQ(shown->memory[layout_offset(p.screen_x / 4 + c, p.screen_y + y)],
                  disk.sheet[layout_offset(p.sheet_x / 4 + c, p.sheet_y + y)])
            << "frame " << i << " line " << y << " byte " << c;
  }
  // Frames replace each other without erasing: the logo is still around them.
  const auto* last_frame = frame_at(display, places.back().shown_us);
  EXPECT_EQ(last_frame->memory[layout_offset(0, 0)], disk.emblem[layout_offset(0, 0)]);

  // The wipe: line 199 first, line 0 last, 20 ms apart.
  const int64_t wipe_start_us = kDissolveEndUs + 2 * 35 * 150'000;
  const auto* first_line = frame_at(display, wipe_start_us);
  ASSERT_NE(first_line, nullptr);
  EXPECT_EQ(first_line->memory[layout_offset(5, 199)], disk.menu[layout_offset(5, 199)]);
  EXPECT_EQ(first_line->memory[layout_offset(5, 198)], disk.emblem[layout_offset(5, 198)]);
  const auto* last_line = frame_at(display, wipe_start_us + 199 * 20'000);
  ASSERT_NE(last_line, nullptr);
  EXPECT_EQ(last_line->memory[layout_offset(5, 0)], disk.menu[layout_offset(5, 0)]);

  // The menu with the pointer on row 1, once the wipe's last wait is over.
  const auto* menu = frame_at(display, kShowEndUs);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(pointer_image_at(menu->memory.data(), disk.sheet, 0, 38));
  EXPECT_EQ(pixel_of(menu->memory.data(), 90, 40), pixel_of(disk.menu.data(), 90, 40));
  EXPECT_EQ(pixel_of(menu->memory.data(), 119, 40), pixel_of(disk.menu.data(), 119, 40));
  EXPECT_EQ(menu, &display.frames().back());
  std::filesystem::remove_all(disk.dir);
}

TEST(Show, TakesItsNominalTime) {
  const Disk disk = make_disk("time");
  HeadlessDisplay display;
  display.script_key(0, kEnter);  // typed before the show: taken once the menu starts
  ASSERT_EQ(run_launcher(display, load_disk(disk), disk.dir.string()), 1);
  EXPECT_EQ(kShowEndUs, 14'870'000);
  EXPECT_EQ(display.now_us(), kShowEndUs);
  std::filesystem::remove_all(disk.dir);
}

TEST(Menu, PointerMovesAndWraps) {
  const Disk disk = make_disk("pointer");
  const LauncherPictures pictures = load_disk(disk);
  const struct {
    BiosKey key;
    int row_after;
  } moves[] = {{kDown, 50}, {kDown, 62}, {kDown, 74}, {kDown, 86}, {kDown, 38},
               {kUp, 86},   {kUp, 74},   {kUp, 62},   {kUp, 50},   {kUp, 38}};
  HeadlessDisplay display;
  for (size_t i = 0; i < std::size(moves); ++i) display.script_key(kShowEndUs + (i + 1) * 1'000'000, moves[i].key);
  display.script_key(kShowEndUs + 20'000'000, kEnter);
  ASSERT_EQ(run_launcher(display, pictures, disk.dir.string()), 1);
  int previous_row = 38;
  for (size_t i = 0; i < std::size(moves); ++i) {
    const auto* shown = frame_at(display, kShowEndUs + (i + 1) * 1'000'000);
    ASSERT_NE(shown, nullptr) << "move " << i;
    EXPECT_TRUE(pointer_image_at(shown->memory.data(), disk.sheet, 0, moves[i].row_after)) << "move " << i;
    // The old place shows the eraser patch, not the menu picture.
    EXPECT_TRUE(pointer_image_at(shown->memory.data(), disk.sheet, 28, previous_row)) << "move " << i;
    previous_row = moves[i].row_after;
  }
  // The display hears of no row until the menu is whole on the screen,
  // then of every row the pointer goes to.
  std::vector<std::pair<int64_t, int>> told = {{0, 0}, {kShowEndUs, 1}};
  for (size_t i = 0; i < std::size(moves); ++i) {
    told.push_back({kShowEndUs + static_cast<int64_t>(i + 1) * 1'000'000, (moves[i].row_after - 38) / 12 + 1});
  }
  EXPECT_EQ(display.menu_rows(), told);
  std::filesystem::remove_all(disk.dir);
}

TEST(Menu, KeysAreReducedToTheirCharacterFirst) {
  const Disk disk = make_disk("keys");
  const LauncherPictures pictures = load_disk(disk);
  const struct {
    const char* name;
    std::vector<BiosKey> keys;
    int exit_code;
  } cases[] = {
      {"Enter before moving", {kEnter}, 1},
      {"Up from row 1", {kUp, kEnter}, 5},
      {"Down, Down", {kDown, kDown, kEnter}, 3},
      {"Down then Up", {kDown, kUp, kEnter}, 1},
      {"Up, Up", {kUp, kUp, kEnter}, 4},
      {"capital H is Up", {bios_key(0x23, 'H'), kEnter}, 5},
      {"capital P is Down", {bios_key(0x19, 'P'), kEnter}, 2},
      {"Ctrl+M is Enter", {kDown, bios_key(0x32, 13)}, 2},
      {"a scan code 13 without character is Enter", {kDown, kDown, bios_key(13, 0)}, 3},
      {"small h and p are ignored", {bios_key(0x23, 'h'), bios_key(0x19, 'p'), kEnter}, 1},
      {"the keypad's 8 with its digit is ignored", {bios_key(72, '8'), kEnter}, 1},
      {"F1 is ignored", {bios_key(0x3B, 0), kDown, kEnter}, 2},
      {"keys after Enter are left", {kDown, kEnter, kDown}, 2},
  };
  for (const auto& c : cases) {
    HeadlessDisplay display;
    for (size_t i = 0; i < c.keys.size(); ++i) display.script_key(kShowEndUs + (i + 1) * 100'000, c.keys[i]);
    EXPECT_EQ(run_launcher(display, pictures, disk.dir.string()), c.exit_code) << c.name;
  }
  std::filesystem::remove_all(disk.dir);
}

// The mouse on the menu: a click on a row moves the pointer there, a
// double click or a click on the pointer's row chooses it; clicks off the
// rows and clicks during the show count for nothing.
TEST(Menu, ClicksMoveThePointerAndChoose) {
  const Disk disk = make_disk("clicks");
  const LauncherPictures pictures = load_disk(disk);
  struct Step {
    PictureClick click;
    BiosKey key = 0;  // a key instead, when set
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    int exit_code;
  } cases[] = {
      {"a click on the pointer's row", {{{150, 40}}}, 1},
      {"a click on row 3, then Enter", {{{150, 64}}, {{}, kEnter}}, 3},
      {"a click on row 3, then on it again", {{{150, 64}}, {{100, 70}}}, 3},
      {"a double click on row 4", {{{200, 80, 2}}}, 4},
      {"a double click's second press on the next row only moves there",
       {{{150, 52}}, {{150, 64, 2}}, {{}, kUp}, {{}, kEnter}}, 2},
      {"the row's band: two lines above its pointer", {{{150, 36 + 48}}, {{}, kEnter}}, 5},
      {"the last line of row 5's band", {{{150, 95}}, {{}, kEnter}}, 5},
      {"the frame's left and right columns", {{{84, 50}}, {{240, 50}}}, 2},
      {"left of the frame", {{{83, 50, 2}}, {{}, kEnter}}, 1},
      {"right of the frame", {{{241, 50, 2}}, {{}, kEnter}}, 1},
      {"above the rows", {{{150, 35, 2}}, {{}, kEnter}}, 1},
      {"below the rows", {{{150, 96, 2}}, {{}, kEnter}}, 1},
      {"a click, then the keys from there", {{{150, 76}}, {{}, kDown}, {{}, kEnter}}, 5},
  };
  for (const auto& c : cases) {
    HeadlessDisplay display;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const int64_t at = kShowEndUs + static_cast<int64_t>(i + 1) * 100'000;
      if (c.steps[i].key != 0) display.script_key(at, c.steps[i].key);
      else display.script_click(at, c.steps[i].click);
    }
    EXPECT_EQ(run_launcher(display, pictures, disk.dir.string()), c.exit_code) << c.name;
  }

  // The pointer is drawn at the row clicked, the eraser where it was.
  HeadlessDisplay moved;
  moved.script_click(kShowEndUs + 1'000'000, PictureClick{150, 64});
  moved.script_key(kShowEndUs + 2'000'000, kEnter);
  ASSERT_EQ(run_launcher(moved, pictures, disk.dir.string()), 3);
  const auto* shown = frame_at(moved, kShowEndUs + 1'000'000);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(pointer_image_at(shown->memory.data(), disk.sheet, 0, 62));
  EXPECT_TRUE(pointer_image_at(shown->memory.data(), disk.sheet, 28, 38));

  // During the show a click is dropped: the Enter after it takes row 1.
  HeadlessDisplay early;
  early.script_click(1'000'000, PictureClick{150, 64, 2});
  early.script_key(kShowEndUs + 1'000'000, kEnter);
  EXPECT_EQ(run_launcher(early, pictures, disk.dir.string()), 1);
  std::filesystem::remove_all(disk.dir);
}

TEST(Menu, KeysTypedDuringTheShowAreTakenInOrder) {
  const Disk disk = make_disk("typeahead");
  const LauncherPictures pictures = load_disk(disk);
  HeadlessDisplay display;
  display.script_key(100'000, kDown);     // during the dissolve
  display.script_key(2'000'000, kDown);   // during the starbursts
  display.script_key(12'000'000, kEnter); // during the wipe
  EXPECT_EQ(run_launcher(display, pictures, disk.dir.string()), 3);
  EXPECT_EQ(display.now_us(), kShowEndUs);  // nothing waited for after the show

  HeadlessDisplay early_enter;
  early_enter.script_key(1'000'000, kEnter);
  EXPECT_EQ(run_launcher(early_enter, pictures, disk.dir.string()), 1);
  EXPECT_EQ(early_enter.now_us(), kShowEndUs);
  std::filesystem::remove_all(disk.dir);
}

TEST(Menu, AtTheMenuItIsTheShowsLastFrameAtOnce) {
  const Disk disk = make_disk("at-menu");
  const LauncherPictures pictures = load_disk(disk);
  // The whole show, then Down and Enter: the frames the menu shows.
  HeadlessDisplay whole;
  whole.script_key(kShowEndUs + 1'000'000, kDown);
  whole.script_key(kShowEndUs + 2'000'000, kEnter);
  ASSERT_EQ(run_launcher(whole, pictures, disk.dir.string()), 2);
  const CgaMemory menu_shown = frame_before(whole, kShowEndUs + 500'000)->memory;
  const CgaMemory pointer_moved = whole.frames().back().memory;

  HeadlessDisplay at_menu;
  at_menu.script_key(1'000'000, kDown);
  at_menu.script_key(2'000'000, kEnter);
  ASSERT_EQ(run_launcher(at_menu, pictures, disk.dir.string(), true), 2);
  // Nothing of the show was shown or waited for: the first frame is the
  // menu as the show leaves it, at the start, with the pointer on row 1.
  ASSERT_FALSE(at_menu.frames().empty());
  EXPECT_EQ(at_menu.frames().front().time_us, 0);
  EXPECT_TRUE(at_menu.frames().front().memory == menu_shown);
  EXPECT_TRUE(at_menu.frames().back().memory == pointer_moved);
  EXPECT_EQ(at_menu.modes(), whole.modes());
  EXPECT_EQ(at_menu.palettes(), whole.palettes());
  std::filesystem::remove_all(disk.dir);
}

TEST(Show, EndsWithStatusZeroWhenTheDisplayCloses) {
  const Disk disk = make_disk("closed");
  const LauncherPictures pictures = load_disk(disk);
  for (int64_t close_us : {int64_t{10'000}, int64_t{5'000'000}, int64_t{13'000'000}, kShowEndUs + 1}) {
    HeadlessDisplay display;
    display.close_at(close_us);
    display.script_key(kShowEndUs + 10, kEnter);
    EXPECT_EQ(run_launcher(display, pictures, disk.dir.string()), 0) << close_us;
    EXPECT_EQ(display.modes().back(), 3) << close_us;
  }
  HeadlessDisplay no_keys;  // nothing typed at all: the headless display reports closed
  EXPECT_EQ(run_launcher(no_keys, pictures, disk.dir.string()), 0);
  std::filesystem::remove_all(disk.dir);
}

TEST(Show, BrokenPicturesAreReportedBeforeTheShowAndTheShowGoesOn) {
  Disk disk = make_disk("broken");
  save_bytes(disk.dir / "emblem.cpr", {0xC1, 0x55, 0x20});
  save_bytes(disk.dir / "sports.cpr", {0xC2, 0x66, 0x77, 0xE0});
  // The messages come while the pictures are loaded, in their order, before
  // any display exists; the show itself prints nothing.
  ::testing::internal::CaptureStdout();
  const LauncherPictures pictures = load_disk(disk);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "UNCOMPRESS: Illegal data format count = 1\nUNCOMPRESS: Illegal data format count = 2\n");
  HeadlessDisplay display;
  display.script_key(0, kEnter);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run_launcher(display, pictures, disk.dir.string()), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // What was decoded is kept, the rest is colour 0.
  EXPECT_EQ(display.frames().back().memory[0], 0x66);
  EXPECT_EQ(display.frames().back().memory[8192], 0x77);
  EXPECT_EQ(display.frames().back().memory[80], 0);
  std::filesystem::remove_all(disk.dir);
}

TEST(Menu, TypeAheadHoldsFifteenKeys) {
  const Disk disk = make_disk("typeahead-full");
  const LauncherPictures pictures = load_disk(disk);
  // Keys typed during the show, then Enter once the menu runs. Fifteen Downs
  // go round the five rows three times; a sixteenth is lost.
  const struct {
    int downs;
    int exit_code;
  } cases[] = {{14, 5}, {15, 1}, {16, 1}, {20, 1}};
  for (const auto& c : cases) {
    HeadlessDisplay display;
    for (int i = 0; i < c.downs; ++i) display.script_key(1'000'000 + i * 1000, kDown);
    display.script_key(kShowEndUs + 1'000'000, kEnter);
    EXPECT_EQ(run_launcher(display, pictures, disk.dir.string()), c.exit_code) << c.downs << " keys typed ahead";
  }
  std::filesystem::remove_all(disk.dir);
}

// The data files as something other than a plain file: refused with the
// reason, without waiting on a pipe or reading a device without end.
enum class FileKind { kMissing, kFolder, kPipe, kEndlessDevice, kTooLong };

void make_file_of_kind(const std::filesystem::path& path, FileKind kind) {
  std::filesystem::remove(path);
  switch (kind) {
    case FileKind::kMissing:
      break;
    case FileKind::kFolder:
      std::filesystem::create_directory(path);
      break;
    case FileKind::kPipe:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case FileKind::kEndlessDevice:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case FileKind::kTooLong: {
      // Sparse: long without taking room on the disk.
      std::ofstream(path).close();
      std::filesystem::resize_file(path, size_t{64} << 20);
      break;
    }
  }
}

TEST(Files, APictureThatIsNoPlainFileIsNamedWithTheReason) {
  const struct {
    FileKind kind;
    const char* reason;
  } kinds[] = {
      {FileKind::kMissing, "No such file or directory"},
      {FileKind::kFolder, "Is a directory"},
      {FileKind::kPipe, "a pipe, not a plain file"},
      {FileKind::kEndlessDevice, "a device, not a plain file"},
      {FileKind::kTooLong, "too long (more than 1048576 bytes)"},
  };
  const Disk disk = make_disk("not-plain");
  for (const char* name : {"emblem.cpr", "starburs.cpr", "sports.cpr"}) {
    const std::filesystem::path path = disk.dir / name;
    const std::filesystem::path kept = disk.dir / "kept";
    std::filesystem::rename(path, kept);
    for (const auto& k : kinds) {
      make_file_of_kind(path, k.kind);
      std::string error;
      ::testing::internal::CaptureStdout();
      EXPECT_FALSE(load_launcher_pictures(disk.dir.string(), error)) << name;
      // Nothing is decoded when a file is missing.
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
      EXPECT_EQ(error, "cannot read " + path.string() + ": " + k.reason);
      std::filesystem::remove_all(path);
    }
    std::filesystem::rename(kept, path);
  }
  std::filesystem::remove_all(disk.dir);
}

TEST(Files, AnOrderFileThatIsNoPlainFileCountsAsMissing) {
  for (FileKind kind : {FileKind::kMissing, FileKind::kFolder, FileKind::kPipe, FileKind::kEndlessDevice}) {
    const Disk disk = make_disk("order-not-plain");
    make_file_of_kind(disk.dir / "rnd.dat", kind);
    HeadlessDisplay display;
    display.script_key(0, kEnter);
    ASSERT_EQ(run_launcher(display, load_disk(disk), disk.dir.string()), 1);
    // The zero table: only the first cell of the logo before the starbursts.
    CgaMemory expected{};
    expected[0] = disk.emblem[0];
    expected[8192] = disk.emblem[8192];
    const auto* before = frame_before(display, kDissolveEndUs);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->memory, expected) << static_cast<int>(kind);
    std::filesystem::remove_all(disk.dir);
  }
}

}  // namespace
