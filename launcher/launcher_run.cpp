#include "launcher/launcher_run.h"

#include <cstdio>
#include <filesystem>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"
#include "launcher/transitions.h"
#include "platform/pc_keyboard.h"

using namespace platform;

namespace launcher {

namespace {

constexpr int64_t kDissolvePauseUs = 25'000;
constexpr int64_t kFrameWaitUs = 150'000;
constexpr int kWipeLineWaitMs = 20;
constexpr int kStarburstPasses = 2;

constexpr int kFrameWidthBytes = 6;  // 24 pixels
constexpr int kFrameHeightLines = 22;
constexpr int kPointerX = 91;
constexpr int kPointerWidthBytes = 7;  // 28 pixels
constexpr int kPointerHeightLines = 7;
constexpr int kPointerSheetX = 0, kPointerSheetY = 67;
constexpr int kEraserSheetX = 28, kEraserSheetY = 67;
constexpr int kFirstRowY = 38, kLastRowY = 86, kRowStepY = 12;
// The menu's frame on the picture: each row is a band kRowStepY lines
// high, from two lines above its pointer.
constexpr int kMenuLeftX = 84, kMenuRightX = 240;
constexpr int kMenuRows = (kLastRowY - kFirstRowY) / kRowStepY + 1;

// Deviation: The menu takes the mouse
// The pointer's place (its top line) for the row under a click; nullopt off the rows.
std::optional<int> row_at(const PictureClick& click) {
  if (click.x < kMenuLeftX || click.x > kMenuRightX) return std::nullopt;
  const int from_top = click.y - (kFirstRowY - 2);
  if (from_top < 0 || from_top >= kMenuRows * kRowStepY) return std::nullopt;
  return kFirstRowY + from_top / kRowStepY * kRowStepY;
}

constexpr int kKeyUp = platform::pc_scan::up, kKeyDown = platform::pc_scan::down, kKeyEnter = 13;

struct DissolvePortion {
  int first, last;
  bool wait_after;
};
constexpr DissolvePortion kDissolvePortions[] = {{0, 2639, true}, {2640, 5759, true}, {5760, 7999, false}};

struct StarburstStep {
  int sheet_y;
  int first_sheet_x, frames;  // sheet x runs first_sheet_x, +24, ...
  int screen_x, screen_y;
  bool wait_after;
};
constexpr StarburstStep kStarburstSteps[] = {
    {1, 0, 9, 8, 11, true},     {1, 216, 4, 224, 14, true},  {23, 0, 5, 224, 14, true},
    {23, 120, 8, 80, 33, true}, {45, 0, 1, 80, 33, false},   {45, 24, 9, 140, 18, true},
};

std::string file_path(const std::string& dir, const char* name) {
  if (dir.empty() || dir == ".") return name;
  return (std::filesystem::path(dir) / name).string();
}

// The menu key as the PC reduced it: the character code when there is one,
// otherwise the scan code.
int reduce_key(BiosKey key) {
  const int character = key & 0xFF;
  return character != 0 ? character : key >> 8;
}

// Deviation: The menu at once after a program
// The show played with no time passing and nothing shown: the screen
// memory ends as the show leaves it, and the menu starts from there.
class SkipTheShow final : public Display {
 public:
  explicit SkipTheShow(Display& real) : real_(real) {}
  void set_video_mode(int mode) override { real_.set_video_mode(mode); }
  void select_palette(int palette) override { real_.select_palette(palette); }
  void present(const CgaMemory&) override {}
  int64_t now_us() override { return 0; }
  bool sleep_until(int64_t) override { return true; }
  std::optional<BiosKey> read_key() override { return real_.read_key(); }
  std::optional<MenuInput> read_input() override { return real_.read_input(); }

 private:
  Display& real_;
};

}  // namespace

std::optional<LauncherPictures> load_launcher_pictures(const std::string& dir, std::string& error) {
  std::vector<uint8_t> streams[3];
  const char* const names[3] = {"emblem.cpr", "starburs.cpr", "sports.cpr"};
  for (int i = 0; i < 3; ++i) {
    // Deviation: A missing picture is reported
    // The PC went on with whatever memory it had; we name the file and why.
    auto data = load_file(file_path(dir, names[i]), error);
    if (!data) return std::nullopt;
    streams[i] = std::move(*data);
  }
  LauncherPictures pictures;
  std::vector<uint8_t>* const into[3] = {&pictures.emblem, &pictures.sheet, &pictures.menu};
  for (int i = 0; i < 3; ++i) {
    into[i]->assign(kPictureBufferBytes, 0);
    const std::string message = decode_message(uncompress(streams[i], into[i]->data()));
    if (!message.empty()) {
      std::fputs(message.c_str(), stdout);
      std::fflush(stdout);
    }
  }
  return pictures;
}

int run_launcher(Display& real_display, const LauncherPictures& pictures, const std::string& dir,
                 bool at_menu) {
  SkipTheShow skipped(real_display);
  Display* shown_on = at_menu ? static_cast<Display*>(&skipped) : &real_display;
  const uint8_t* const emblem = pictures.emblem.data();
  const uint8_t* const sheet = pictures.sheet.data();
  const uint8_t* const menu = pictures.menu.data();
  DissolveOrder order{};
  // The screen memory of this run: every run starts it afresh in mode 4.
  CgaMemory screen{};

  set_video_mode(*shown_on, screen, 4);
  select_palette(*shown_on, 1);
  real_display.show_menu_row(0);
  // A missing order keeps the zero table: the logo never appears, as on the PC.
  load_dissolve_order(file_path(dir, "rnd.dat"), order);

  auto finish = [&](int code) {
    set_video_mode(real_display, screen, 3);
    return code;
  };

  // Deviation: Waits sleep instead of spinning
  // Waits sleep to deadlines on one timeline, so the show keeps its
  // nominal length on any machine (the PC busy-waited).
  int64_t deadline_us = shown_on->now_us();
  auto wait_us = [&](int64_t duration_us) {
    shown_on->present(screen);
    deadline_us += duration_us;
    return shown_on->sleep_until(deadline_us);
  };

  for (const DissolvePortion& portion : kDissolvePortions) {
    if (!dissolve(*shown_on, screen, emblem, order, portion.first, portion.last)) return finish(0);
    deadline_us += (portion.last - portion.first + 1) * kDissolveCellUs;
    if (portion.wait_after && !wait_us(kDissolvePauseUs)) return finish(0);
  }

  for (int pass = 0; pass < kStarburstPasses; ++pass) {
    for (const StarburstStep& step : kStarburstSteps) {
      for (int frame = 0; frame < step.frames; ++frame) {
        blit(sheet, screen.data(), step.first_sheet_x + 24 * frame, step.sheet_y, step.screen_x,
             step.screen_y, kFrameWidthBytes, kFrameHeightLines);
        if (step.wait_after && !wait_us(kFrameWaitUs)) return finish(0);
      }
    }
  }

  if (!wipe_up(*shown_on, screen, menu, kWipeLineWaitMs)) return finish(0);

  int row_y = kFirstRowY;
  auto draw_pointer = [&] {
    blit(sheet, screen.data(), kPointerSheetX, kPointerSheetY, kPointerX, row_y, kPointerWidthBytes,
         kPointerHeightLines);
    real_display.show_menu_row((row_y - kFirstRowY) / kRowStepY + 1);
  };
  // Erasing copies the sheet's patch, not the menu picture, as the disk did.
  auto erase_pointer = [&] {
    blit(sheet, screen.data(), kEraserSheetX, kEraserSheetY, kPointerX, row_y, kPointerWidthBytes,
         kPointerHeightLines);
  };
  draw_pointer();
  // The row of the last click on a row: the second press of a double click
  // on another row (rows closer than a double click's reach, on a phone)
  // only moves the pointer.
  std::optional<int> last_clicked;

  // Keys typed during the show wait in the display's buffer and are taken
  // here in order. The PC polled; we block until a key comes.
  for (;;) {
    real_display.present(screen);
    const std::optional<MenuInput> input = real_display.read_input();
    if (!input) return finish(0);
    if (input->click) {
      // A click on a row moves the pointer there, as Up and Down would; a
      // double click, or a click on the pointer's own row, chooses it.
      const std::optional<int> clicked = row_at(*input->click);
      if (!clicked) continue;
      const bool first_click = !last_clicked;
      last_clicked = clicked;
      if (*clicked == row_y || (input->click->presses >= 2 && first_click)) {
        if (*clicked != row_y) {
          erase_pointer();
          row_y = *clicked;
          draw_pointer();
          real_display.present(screen);
        }
        return finish((row_y - kFirstRowY) / kRowStepY + 1);
      }
      erase_pointer();
      row_y = *clicked;
      draw_pointer();
      continue;
    }
    if (!input->key) continue;
    const int value = reduce_key(*input->key);
    if (value == kKeyUp) {
      erase_pointer();
      row_y = row_y < kFirstRowY + kRowStepY ? kLastRowY : row_y - kRowStepY;
      draw_pointer();
    } else if (value == kKeyDown) {
      erase_pointer();
      row_y = row_y > kLastRowY - kRowStepY ? kFirstRowY : row_y + kRowStepY;
      draw_pointer();
    } else if (value == kKeyEnter) {
      return finish((row_y - kFirstRowY) / kRowStepY + 1);
    }
  }
}

}  // namespace launcher
