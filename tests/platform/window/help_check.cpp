// Compares a screenshot of a window with the F1 summary it must show over
// its picture: the summary of the named program's keys (as its entry hands
// them down from the keys table) drawn by the window's own drawing into a
// picture of the window's size; every pixel of the summary's box must
// match exactly.
//
//   help_check SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H PROGRAM OUT_PREFIX
//
// PROGRAM is launcher, golf, instructions or football, or "none" for a
// program that handed no keys; the scale choice shown is WINDOW_SHOT_SCALE's
// (fit unless set). Exit 0 when the box shows, 1 when not (the box as seen
// and as expected are then written as OUT_PREFIX-actual.ppm and
// OUT_PREFIX-expected.ppm), 2 on bad input.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "cli/keys.h"
#include "platform/window/window.h"
#include "tests/platform/window/window_shot.h"

using namespace platform;

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: help_check SHOT.rgb SCREEN_W SCREEN_H WIN_X WIN_Y WIN_W WIN_H PROGRAM OUT_PREFIX\n");
    return 2;
  }
  WindowShot shot;
  if (!read_window_shot(argv, 1, shot)) return 2;
  const std::string program = argv[8], out_prefix = argv[9];
  const cli::KeySection* section = cli::keys_of(program);
  if (section == nullptr && program != "none") {
    std::fprintf(stderr, "help_check: no program %s\n", program.c_str());
    return 2;
  }
  SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, shot.win_w, shot.win_h, 32, SDL_PIXELFORMAT_RGB888);
  if (expected == nullptr) return 2;
  const SDL_Rect box = draw_window_help(expected, window_help_lines(section != nullptr ? *section : platform::KeySection{}, shot.scale));
  std::vector<uint32_t> seen, wanted;
  int wrong = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) {
      const int sx = shot.win_x + x, sy = shot.win_y + y;
      uint32_t s = 0;
      if (sx >= 0 && sy >= 0 && sx < shot.screen_w && sy < shot.screen_h) {
        const uint8_t* p = &shot.rgb[(static_cast<size_t>(sy) * shot.screen_w + sx) * 3];
        s = static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
      }
      const uint32_t w =
          static_cast<const uint32_t*>(expected->pixels)[static_cast<size_t>(y) * (expected->pitch / 4) + x] & 0xFFFFFF;
      if (s != w) ++wrong;
      seen.push_back(s);
      wanted.push_back(w);
    }
  }
  std::printf("the summary of %s's keys: %d x %d at %d,%d; %d of its pixels differ\n", program.c_str(), box.w, box.h,
              box.x, box.y, wrong);
  SDL_FreeSurface(expected);
  if (wrong == 0) return 0;
  write_ppm(out_prefix + "-actual.ppm", seen, box.w, box.h);
  write_ppm(out_prefix + "-expected.ppm", wanted, box.w, box.h);
  return 1;
}
