// Draws the launcher's three pictures, compresses them and writes them with
// the dissolve order into the folder given: make_data OUTDIR.
#include <csignal>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "launcher/picture_codec.h"
#include "tools/artwork.h"
#include "tools/canvas.h"

using namespace platform;
using namespace launcher;
using namespace tools;

namespace {

bool write_file(const std::string& path, std::span<const uint8_t> bytes) {
  std::string error;
  if (!save_file(path, bytes, error)) {
    std::fprintf(stderr, "make_data: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool write_picture(const std::string& path, const Canvas& canvas) {
  const std::vector<uint8_t> picture = picture_from_canvas(canvas);
  return write_file(path, compress(picture.data(), 15).stream);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // past a file-size limit: an error, the old file kept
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
  ok = write_file(dir + "rnd.dat", bytes) && ok;
  return ok ? 0 : 1;
}
