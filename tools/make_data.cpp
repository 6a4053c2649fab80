// Draws the launcher's three pictures, compresses them and writes them with
// the dissolve order into the folder given: make_data OUTDIR.
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/cga_screen.h"
#include "launcher/picture_codec.h"
#include "tools/artwork.h"
#include "tools/canvas.h"

namespace {

bool write_picture(const std::string& path, const Canvas& canvas) {
  const std::vector<uint8_t> picture = picture_from_canvas(canvas);
  std::vector<uint8_t> stream(kCompressOutputBytes);
  const int length = compress(picture.data(), stream.data(), 15);
  if (!save_file(path, stream.data(), static_cast<size_t>(length))) {
    std::fprintf(stderr, "make_data: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  build_screen_tables();  // the codec walks pictures through the line table
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_data OUTDIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const Canvas menu = draw_menu();
  bool ok = write_picture(dir + "emblem.cpr", draw_emblem());
  ok = write_picture(dir + "starburs.cpr", draw_starburst_sheet(menu)) && ok;
  ok = write_picture(dir + "sports.cpr", menu) && ok;

  const std::array<uint16_t, 8000> order = make_dissolve_order();
  std::vector<uint8_t> bytes;
  for (uint16_t v : order) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));  // little-endian, as the PC read it
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  if (!save_file(dir + "rnd.dat", bytes.data(), bytes.size())) {
    std::fprintf(stderr, "make_data: cannot write %srnd.dat\n", dir.c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
