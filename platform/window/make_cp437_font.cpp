// Build step: the 256 glyphs of code page 437 at 8 x 16 pixels, taken from
// the classic PC text font of Debian's console-data (default8x16.psf.gz, a
// PSF 1 font in code-page order with a Unicode table), written out as C++
// data. The programs read no font file when they run.
//   make_cp437_font FONT_PSF OUTPUT_CPP   (the font unpacked by the build)
// Every glyph is checked against the font's Unicode table, so a font of
// another order or a missing glyph stops the build instead of showing the
// wrong character.
#include <fstream>
#include <iterator>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"

using namespace platform;

namespace {

constexpr unsigned char kPsf1Magic0 = 0x36, kPsf1Magic1 = 0x04;
constexpr unsigned kPsf1Has512 = 0x01, kPsf1HasTable = 0x02, kPsf1HasSequences = 0x04;
constexpr int kGlyphRows = 16;

bool read_file(const char* path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool is_blank(const unsigned char* glyph) {
  for (int row = 0; row < kGlyphRows; ++row)
    if (glyph[row] != 0) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_cp437_font FONT_PSF OUTPUT_CPP\n");
    return 2;
  }
  std::vector<unsigned char> psf;
  if (!read_file(argv[1], psf)) {
    std::fprintf(stderr, "make_cp437_font: cannot read %s\n", argv[1]);
    return 1;
  }
  if (psf.size() < 4 || psf[0] != kPsf1Magic0 || psf[1] != kPsf1Magic1 || psf[3] != kGlyphRows ||
      (psf[2] & kPsf1HasTable) == 0) {
    std::fprintf(stderr, "make_cp437_font: %s is not an 8 x 16 PSF 1 font with a Unicode table\n", argv[1]);
    return 1;
  }
  const size_t glyphs = (psf[2] & kPsf1Has512) ? 512 : 256;
  const size_t table_at = 4 + glyphs * kGlyphRows;
  if (psf.size() < table_at) {
    std::fprintf(stderr, "make_cp437_font: %s ends inside its glyphs\n", argv[1]);
    return 1;
  }
  // The code points each glyph shows; sequences (after 0xFFFE) are skipped.
  std::vector<std::set<char32_t>> shows(glyphs);
  std::map<char32_t, size_t> glyph_of;
  size_t glyph = 0;
  bool in_sequence = false;
  for (size_t at = table_at; at + 1 < psf.size() && glyph < glyphs; at += 2) {
    const unsigned value = psf[at] | psf[at + 1] << 8;
    if (value == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (value == 0xFFFE && (psf[2] & kPsf1HasSequences) != 0) {
      in_sequence = true;
    } else if (!in_sequence) {
      shows[glyph].insert(value);
      glyph_of.emplace(value, glyph);
    }
  }

  std::string out =
      "// Made by make_cp437_font from console-data's default8x16 (GPL-2); do not edit.\n"
      "#include \"platform/window/cp437_font.h\"\n\n"
      "const std::array<platform::Glyph8x16, 256> platform::kCp437Font = {{\n";
  for (int code = 0; code < 256; ++code) {
    const char32_t cp = cp437_to_unicode(static_cast<uint8_t>(code));
    size_t chosen = glyphs;
    if (shows[static_cast<size_t>(code)].count(cp) != 0) {
      chosen = static_cast<size_t>(code);
    } else if (cp == U' ' && is_blank(&psf[4 + static_cast<size_t>(code) * kGlyphRows])) {
      chosen = static_cast<size_t>(code);  // 0 and 255, the blanks beside the space
    } else if (auto it = glyph_of.find(cp); it != glyph_of.end()) {
      chosen = it->second;
    }
    if (chosen == glyphs) {
      std::fprintf(stderr, "make_cp437_font: no glyph for code %d (U+%04X) in %s\n", code,
                   static_cast<unsigned>(cp), argv[1]);
      return 1;
    }
    const unsigned char* rows = &psf[4 + chosen * kGlyphRows];
    out += "    {{";
    for (int row = 0; row < kGlyphRows; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", rows[row]);
      out += hex;
      out += row < kGlyphRows - 1 ? ", " : "";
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
