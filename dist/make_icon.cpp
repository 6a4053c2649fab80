// Makes the disk's icon at one size from the menu's logo picture (a PNG as
// cprtool decodes it): the square around the emblem, the black around it
// made transparent (and the sky's stars with it), scaled with each output pixel the average of the
// picture area it covers. The screen's pixels are shown 1.2 times as tall
// as wide, so a square on the monitor is fewer lines than columns.
//   make_icon LOGO.png X Y WIDTH HEIGHT SIZE OUT.png
// An OUT ending in .cpp gets the icon as data for the windows instead
// (kWindowIcon, 0xAARRGGBB), so they carry it without reading a file.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/canvas.h"
#include "tools/png_picture.h"

using namespace platform;
using namespace launcher;
using namespace tools;

namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // linear light, premultiplied by a
};

double to_linear(int c) { return std::pow(c / 255.0, 2.2); }
int to_srgb(double v) { return static_cast<int>(std::lround(std::pow(std::clamp(v, 0.0, 1.0), 1 / 2.2) * 255)); }

// The crop as colours and a mask of what is background: the black reachable
// from the crop's edge without crossing a lit pixel.
std::vector<Rgba> cut_out(const uint8_t* picture, int x0, int y0, int w, int h) {
  std::vector<bool> background(w * h, false);
  std::vector<int> todo;
  auto push = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h || background[y * w + x]) return;
    if (picture_pixel(picture, x0 + x, y0 + y) != kBlack) return;
    background[y * w + x] = true;
    todo.push_back(y * w + x);
  };
  for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
  for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    const int x = at % w, y = at / w;
    push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
  }
  // The sky's stars inside the square are specks apart from the emblem:
  // every lit group of a few pixels is background too.
  constexpr size_t kSpeck = 5;
  std::vector<bool> seen(background);
  for (int start = 0; start < w * h; ++start) {
    if (seen[start]) continue;
    std::vector<int> group = {start};
    seen[start] = true;
    for (size_t k = 0; k < group.size(); ++k) {
      const int x = group[k] % w, y = group[k] / w;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx]) continue;
          seen[ny * w + nx] = true;
          group.push_back(ny * w + nx);
        }
    }
    if (group.size() <= kSpeck)
      for (int at : group) background[at] = true;
  }
  std::vector<Rgba> out(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (background[y * w + x]) continue;
      const uint32_t rgb = kPaletteRgb[picture_pixel(picture, x0 + x, y0 + y)];
      out[y * w + x] = {to_linear(rgb >> 16 & 0xFF), to_linear(rgb >> 8 & 0xFF), to_linear(rgb & 0xFF), 1};
    }
  return out;
}

// How much of source cell i (of n cells spread over size output pixels) lies in output pixel o.
double overlap(int i, int o, int n, int size) {
  const double lo = std::max(double(i) / n, double(o) / size), hi = std::min(double(i + 1) / n, double(o + 1) / size);
  return hi > lo ? (hi - lo) * n : 0;
}

bool write_rgba_png(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, const_cast<uint8_t*>(&rgba[size_t(y) * size * 4]));
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

bool write_icon_cpp(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  std::string out = "// Made by make_icon from the menu's logo picture; do not edit.\n"
                    "#include \"platform/window/window_icon.h\"\n\n"
                    "const int platform::kWindowIconSize = " + std::to_string(size) + ";\n"
                    "const uint32_t platform::kWindowIcon[] = {\n";
  for (size_t i = 0; i < rgba.size(); i += 4) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%02X%02X%02X%02Xu,", rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]);
    out += hex;
    out += (i / 4 + 1) % static_cast<size_t>(size) == 0 ? "\n" : " ";
  }
  out += "};\n";
  const std::string part = path + ".part";
  FILE* file = std::fopen(part.c_str(), "w");
  if (!file) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && ok && std::rename(part.c_str(), path.c_str()) == 0;
}

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: make_icon LOGO.png X Y WIDTH HEIGHT SIZE OUT.png\n");
    return 2;
  }
  const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const int size = std::atoi(argv[6]);
  if (w < 1 || h < 1 || x0 < 0 || y0 < 0 || x0 + w > kCanvasWidth || y0 + h > kCanvasHeight || size < 1 ||
      size > 1024) {
    std::fprintf(stderr, "make_icon: the square %s,%s %sx%s or the size %s is out of range\n", argv[2], argv[3],
                 argv[4], argv[5], argv[6]);
    return 2;
  }
  std::string error;
  const auto picture = read_picture_png(argv[1], error);
  if (!picture) {
    std::fprintf(stderr, "make_icon: %s\n", error.c_str());
    return 1;
  }
  const std::vector<Rgba> cut = cut_out(picture->data(), x0, y0, w, h);
  std::vector<uint8_t> rgba(size_t(size) * size * 4);
  for (int oy = 0; oy < size; ++oy)
    for (int ox = 0; ox < size; ++ox) {
      Rgba sum;
      double weight = 0;
      for (int y = oy * h / size; y < h && y <= (oy + 1) * h / size; ++y)
        for (int x = ox * w / size; x < w && x <= (ox + 1) * w / size; ++x) {
          const double k = overlap(x, ox, w, size) * overlap(y, oy, h, size);
          if (k <= 0) continue;
          const Rgba& c = cut[y * w + x];
          sum.r += k * c.r, sum.g += k * c.g, sum.b += k * c.b, sum.a += k * c.a;
          weight += k;
        }
      uint8_t* px = &rgba[(size_t(oy) * size + ox) * 4];
      const double a = weight > 0 ? sum.a / weight : 0;
      px[0] = uint8_t(a > 0 ? to_srgb(sum.r / sum.a) : 0);
      px[1] = uint8_t(a > 0 ? to_srgb(sum.g / sum.a) : 0);
      px[2] = uint8_t(a > 0 ? to_srgb(sum.b / sum.a) : 0);
      px[3] = uint8_t(std::lround(a * 255));
    }
  const std::string out = argv[7];
  if (!(ends_with(out, ".cpp") ? write_icon_cpp(out, size, rgba) : write_rgba_png(out, size, rgba))) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[7]);
    return 1;
  }
  return 0;
}
