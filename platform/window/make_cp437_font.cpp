// Build step: the 256 glyphs of code page 437 at 8 x 16 pixels, taken from
// GNU Unifont's unifont.hex, written out as C++ data. The programs read no
// font file when they run.
//   make_cp437_font UNIFONT_HEX OUTPUT_CPP
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/cp437.h"

using namespace platform;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_cp437_font UNIFONT_HEX OUTPUT_CPP\n");
    return 2;
  }
  std::map<char32_t, char32_t> wanted;  // code point -> first code of code page 437 showing it
  for (int code = 0; code < 256; ++code) wanted.emplace(cp437_to_unicode(static_cast<uint8_t>(code)), code);

  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "make_cp437_font: cannot read %s\n", argv[1]);
    return 1;
  }
  std::map<char32_t, std::string> found;  // code point -> 32 hex digits
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const char32_t cp = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    if (wanted.count(cp) == 0) continue;
    std::string bits = line.substr(colon + 1);
    while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' ')) bits.pop_back();
    if (bits.size() != 32) {
      std::fprintf(stderr, "make_cp437_font: U+%04X is not 8 x 16 in %s\n", static_cast<unsigned>(cp), argv[1]);
      return 1;
    }
    found[cp] = bits;
  }

  std::string out =
      "// Made by make_cp437_font from GNU Unifont (GPL-2+); do not edit.\n"
      "#include \"platform/window/cp437_font.h\"\n\n"
      "const std::array<platform::Glyph8x16, 256> platform::kCp437Font = {{\n";
  for (int code = 0; code < 256; ++code) {
    const char32_t cp = cp437_to_unicode(static_cast<uint8_t>(code));
    auto it = found.find(cp);
    if (it == found.end()) {
      std::fprintf(stderr, "make_cp437_font: no glyph for code %d (U+%04X) in %s\n", code,
                   static_cast<unsigned>(cp), argv[1]);
      return 1;
    }
    out += "    {{";
    for (int row = 0; row < 16; ++row) {
      out += "0x" + it->second.substr(static_cast<size_t>(row) * 2, 2);
      out += row < 15 ? ", " : "";
    }
    out += "}},  // " + std::to_string(code) + "\n";
  }
  out += "}};\n";

  const std::string part = std::string(argv[2]) + ".part";
  std::FILE* f = std::fopen(part.c_str(), "w");
  if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0 ||
      std::rename(part.c_str(), argv[2]) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
