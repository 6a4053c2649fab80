/*
 * Loads a raw RGB screenshot and checks that a window in it shows an expected picture. The
 * arguments and the environment fill a WindowShot; the layout code then says where the picture
 * lies in the window, and each source pixel is compared with the one screen pixel under its
 * centre. Differences are counted twice, overall and inside areas of one colour, because the two
 * counts have different limits. A failed comparison leaves both pictures behind as PPM files.
 */
#include "tests/platform/window/window_shot.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/window/scaling.h"

using namespace platform;

namespace {

// Signed channels, so that close_enough can subtract them either way round.
struct Rgb {
  int r, g, b;
};

Rgb rgb_of(uint32_t argb) {
  return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
          static_cast<int>(argb & 0xFF)};
}

// Each channel must be within the tolerance by itself: 0xAA against 0x55 is 85 apart and fails, a
// difference of exactly 40 passes.
bool close_enough(const Rgb& a, const Rgb& b) {
  // Smoothing may tint a pixel next to a colour edge a little.
  constexpr int kTolerance = 40;
  return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
         std::abs(a.b - b.b) <= kTolerance;
}

void write_ppm(const std::string& path, const std::vector<Rgb>& pixels, int width, int height) {
  // Binary mode keeps a channel value of 10 from being translated as a line end on platforms that
  // do so.
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  for (const Rgb& p : pixels) out.put(static_cast<char>(p.r)).put(static_cast<char>(p.g)).put(static_cast<char>(p.b));
}

// A pixel whose four neighbours have its colour: smoothing cannot touch it,
// so it must show exactly.
bool inside_uniform_area(const std::vector<uint32_t>& argb, int width, int height, int x, int y) {
  // Border pixels lack a neighbour, so they count as edges; returning here also keeps the reads
  // below inside the vector.
  if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return false;
  const uint32_t c = argb[y * width + x];
  return argb[y * width + x - 1] == c && argb[y * width + x + 1] == c && argb[(y - 1) * width + x] == c &&
         argb[(y + 1) * width + x] == c;
}

}  // namespace

void write_ppm(const std::string& path, const std::vector<uint32_t>& argb, int width, int height) {
  std::vector<Rgb> pixels;
  pixels.reserve(argb.size());
  for (uint32_t p : argb) pixels.push_back(rgb_of(p));
  write_ppm(path, pixels, width, height);
}

// Needs seven arguments from argv[first] on; the caller sees to that.
bool read_window_shot(char** argv, int first, WindowShot& shot) {
  shot.screen_w = std::atoi(argv[first + 1]);
  shot.screen_h = std::atoi(argv[first + 2]);
  shot.win_x = std::atoi(argv[first + 3]);
  shot.win_y = std::atoi(argv[first + 4]);
  shot.win_w = std::atoi(argv[first + 5]);
  shot.win_h = std::atoi(argv[first + 6]);
  // An unknown mode falls back to fit; an unset variable leaves shot.scale as it was.
  if (const char* mode = std::getenv("WINDOW_SHOT_SCALE")) shot.scale = parse_scale_mode(mode).value_or(ScaleMode::fit);
  std::ifstream in(argv[first], std::ios::binary);
  shot.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The signs are tested before the cast, which would turn a negative width into a huge size. A
  // file that cannot be opened gives no bytes and is refused here too.
  if (shot.screen_w <= 0 || shot.screen_h <= 0 ||
      shot.rgb.size() != static_cast<size_t>(shot.screen_w) * shot.screen_h * 3) {
    std::fprintf(stderr, "screenshot of %zu bytes does not fit %d x %d\n", shot.rgb.size(), shot.screen_w,
                 shot.screen_h);
    return false;
  }
  return true;
}

// The result is relative to the window's corner, so win_x and win_y must still be added.
SDL_Rect shot_picture_rect(const WindowShot& shot, int width, int height) {
  return layout_picture(shot.win_w, shot.win_h, width, height, shot.scale).dest;
}

int compare_window_shot(const WindowShot& shot, const std::vector<uint32_t>& expected, int width,
                        int height, double edge_percent, const std::string& out_prefix) {
  const SDL_Rect picture = shot_picture_rect(shot, width, height);
  std::vector<Rgb> actual, wanted;
  int mismatches = 0, interior_mismatches = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Half a pixel is added to hit the centre: with 320 pixels shown 640 wide, x = 0 samples
      // column 1 and x = 319 column 639.
      const int sx = shot.win_x + picture.x + static_cast<int>((x + 0.5) * picture.w / width);
      const int sy = shot.win_y + picture.y + static_cast<int>((y + 0.5) * picture.h / height);
      // A sample that falls off the screen stays black.
      Rgb seen{0, 0, 0};
      if (sx >= 0 && sy >= 0 && sx < shot.screen_w && sy < shot.screen_h) {
        const uint8_t* p = &shot.rgb[(static_cast<size_t>(sy) * shot.screen_w + sx) * 3];
        seen = {p[0], p[1], p[2]};
      }
      const Rgb want = rgb_of(expected[static_cast<size_t>(y) * width + x]);
      if (!close_enough(seen, want)) {
        ++mismatches;
        if (inside_uniform_area(expected, width, height, x, y)) ++interior_mismatches;
      }
      actual.push_back(seen);
      wanted.push_back(want);
    }
  }
  const int total = width * height;
  std::printf("%d of %d pixels differ, %d of them inside areas of one colour\n", mismatches, total,
              interior_mismatches);
  // One interior mismatch is enough to fail. Otherwise all mismatches share the allowance: for 320
  // x 200 at 0.5 percent, 320 pass and 321 fail.
  if (interior_mismatches > 0 || mismatches > total * edge_percent / 100) {
    write_ppm(out_prefix + "-actual.ppm", actual, width, height);
    write_ppm(out_prefix + "-expected.ppm", wanted, width, height);
    return 1;
  }
  return 0;
}
