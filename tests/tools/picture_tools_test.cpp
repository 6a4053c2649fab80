// The maker's building blocks: the screen layout of pixels, the font, and
// the PNG reader over every colour type.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/canvas.h"
#include "tools/font.h"
#include "tools/png_picture.h"

using namespace platform;
using namespace launcher;
using namespace tools;

namespace {

TEST(PictureLayout, PixelLandsInItsBankByteAndBits) {
  struct Case {
    int x, y, offset;
    uint8_t mask;
  };
  // Even lines fill the bytes from 0 and odd lines those from 8192, 80 bytes a line, with the
  // leftmost of four pixels in the top bits. Pixel 318,198 is on the 99th even line counting from
  // 0: 99 * 80 + 318 / 4 = 7999, and 318 % 4 = 2 selects mask 0x0C.
  const Case cases[] = {
      {0, 0, 0, 0xC0},      {3, 0, 0, 0x03},      {1, 2, 80, 0x30},
      {4, 1, 8193, 0xC0},   {318, 198, 7999, 0x0C}, {319, 199, 16191, 0x03},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> picture(16392, 0);
    // Colour 3 sets both bits of a pixel, so in a zeroed buffer the byte must equal the mask
    // itself. Every other byte is checked too, which catches a write that strays into a neighbour
    // or the other bank.
    set_picture_pixel(picture.data(), c.x, c.y, 3);
    for (int i = 0; i < 16392; ++i)
      ASSERT_EQ(picture[i], i == c.offset ? c.mask : 0) << "pixel " << c.x << "," << c.y << " byte " << i;
    EXPECT_EQ(picture_pixel(picture.data(), c.x, c.y), 3);
  }
}

TEST(PictureLayout, CanvasSurvivesTheTripThroughAPictureBuffer) {
  Canvas canvas;
  // The fixed seed makes the same noise on every run, so a failure can be repeated.
  SmallRandom random(7);
  for (uint8_t& c : canvas.pixels) c = static_cast<uint8_t>(random.below(4));
  const std::vector<uint8_t> picture = picture_from_canvas(canvas);
  ASSERT_EQ(picture.size(), 16392u);
  // Each bank shows 100 lines of 80 bytes, 8000 in all. The bytes behind them belong to no pixel,
  // so comparing canvases could not reveal a stray value there; they are checked on their own.
  for (int i = 8000; i < 8192; ++i) EXPECT_EQ(picture[i], 0) << "hidden byte " << i;
  for (int i = 16192; i < 16392; ++i) EXPECT_EQ(picture[i], 0) << "hidden byte " << i;
  EXPECT_EQ(canvas_from_picture(picture.data()).pixels, canvas.pixels);
}

TEST(Font, GlyphsAreWellFormed) {
  const std::string all =
      " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/-.,:!'";
  for (char ch : all) {
    const Glyph* glyph = find_glyph(ch);
    ASSERT_NE(glyph, nullptr) << "'" << ch << "'";
    // The first row sets the width for the whole glyph, so it must not be null. Later rows may be
    // null, and the first null one ends the glyph.
    const size_t width = std::strlen(glyph->rows[0]);
    for (int r = 0; r < kFontRows && glyph->rows[r]; ++r) {
      EXPECT_EQ(std::strlen(glyph->rows[r]), width) << "'" << ch << "' row " << r;
      // strspn counts the leading characters that are '.' or '#'; a count equal to the width means
      // the row holds nothing else.
      EXPECT_EQ(std::strspn(glyph->rows[r], ".#"), width) << "'" << ch << "' row " << r;
    }
    // Capitals and digits stand on the line: nothing below the cap height.
    if (std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch))) {
      for (int r = kFontCapHeight; r < kFontRows; ++r) EXPECT_EQ(glyph->rows[r], nullptr) << ch;
    }
  }
}

TEST(Font, TextIsDrawnWhereItsWidthSays) {
  Canvas canvas;
  const std::string text = "Gridmash Football";
  draw_text(canvas, text, 10, 20, kWhite);
  // The bounds start inside out, so the first lit pixel replaces all four. If nothing is drawn
  // they keep these values and the checks below fail.
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (canvas.at(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(left, 10);
  // text_width must not count a gap after the last letter: the last lit column is exactly the
  // start plus the width minus one.
  EXPECT_EQ(right, 10 + text_width(text) - 1);
  EXPECT_EQ(top, 20);
  EXPECT_EQ(bottom, 26);  // no descenders in this text
  // A character without a glyph, here the tab, must throw rather than be measured as nothing.
  EXPECT_THROW(text_width("tab\there"), std::invalid_argument);
}

// A libpng writer whose file goes into out.
png_structp png_writer_into(std::vector<uint8_t>& out, png_infop& info) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  info = png_create_info_struct(png);
  // The writer keeps a pointer to out and appends to it on each write, so out must outlive the
  // writer. The caller finishes the file and destroys both structs.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  return png;
}

// A PNG of the given colour type and depth made with libpng from RGB pixels.
std::vector<uint8_t> make_png(int width, int height, int colour_type, int depth,
                              const std::vector<uint32_t>& rgb) {
  std::vector<uint8_t> out;
  png_infop info = nullptr;
  png_structp png = png_writer_into(out, info);
  png_set_IHDR(png, info, width, height, depth, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t c : kPaletteRgb)
      palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    png_set_PLTE(png, info, palette.data(), 4);
  }
  png_write_info(png, info);
  // Palette and grey pictures have one sample a pixel. For grey that sample is the red byte, so
  // the source pixels must have equal red, green and blue.
  const int channels = colour_type == PNG_COLOR_TYPE_RGB ? 3 : colour_type == PNG_COLOR_TYPE_RGBA ? 4 : 1;
  const int bytes = depth == 16 ? 2 : 1;
  std::vector<uint8_t> row(width * channels * bytes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = rgb[y * width + x];
      uint8_t v[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
      // A palette row stores indices, found by searching for the colour. The search has no end of
      // its own, so every source pixel must be one of the kPaletteRgb colours.
      if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        v[0] = 0;
        while (kPaletteRgb[v[0]] != c) ++v[0];
      }
      // Repeating the byte scales 8 bits to 16 exactly, so the reader can get the same colour
      // back. With 16-bit RGB, pixel 1's blue sample fills row bytes (1 * 3 + 2) * 2 = 10 and 11.
      for (int ch = 0; ch < channels; ++ch)
        for (int b = 0; b < bytes; ++b) row[(x * channels + ch) * bytes + b] = v[ch];  // 0x55 -> 0x5555
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngReader, ReadsEveryColourTypeToTheSamePicture) {
  std::vector<uint32_t> rgb(320 * 200);
  // Stripes three pixels wide do not line up with the four pixels of a picture byte, and they
  // shift with y, so a mix-up of bit positions or lines shows.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) rgb[y * 320 + x] = kPaletteRgb[(x / 3 + y) % 4];
  std::vector<uint32_t> grey(rgb.size());
  // The grey source uses black and white alone, because its pixels too must belong to the four
  // colours: every seventh pixel is white.
  for (size_t i = 0; i < rgb.size(); ++i) grey[i] = (i % 7) ? 0x000000 : 0xFFFFFF;

  struct Case {
    const char* name;
    int colour_type, depth;
    bool greys;
  };
  const Case cases[] = {
      {"palette 8-bit", PNG_COLOR_TYPE_PALETTE, 8, false}, {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, false},
      {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false},       {"RGBA 8-bit", PNG_COLOR_TYPE_RGBA, 8, false},
      {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, true},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t>& source = c.greys ? grey : rgb;
    const std::vector<uint8_t> file = make_png(320, 200, c.colour_type, c.depth, source);
    std::string error;
    const auto picture = read_picture_png_bytes(file.data(), file.size(), error);
    ASSERT_TRUE(picture.has_value()) << c.name << ": " << error;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(kPaletteRgb[picture_pixel(picture->data(), x, y)], source[y * 320 + x])
            << c.name << " at " << x << "," << y;
  }
}

TEST(PngReader, RefusesWhatIsNotAFourColourScreen) {
  // One column too many is enough to be refused, and the message has to name the size found.
  std::vector<uint32_t> black(321 * 200, 0);
  std::string error;
  auto file = make_png(321, 200, PNG_COLOR_TYPE_RGB, 8, black);
  EXPECT_FALSE(read_picture_png_bytes(file.data(), file.size(), error));
  EXPECT_NE(error.find("321 x 200"), std::string::npos) << error;

  std::vector<uint32_t> odd(320 * 200, 0x55FFFF);
  odd[3 * 320 + 12] = 0x123456;
  odd[150 * 320 + 1] = 0x654321;  // a later one is not the one named
  file = make_png(320, 200, PNG_COLOR_TYPE_RGB, 8, odd);
  EXPECT_FALSE(read_picture_png_bytes(file.data(), file.size(), error));
  EXPECT_EQ(error, "x 12, y 3: colour #123456 is not one of the four");

  // A PNG cut short, and bytes that are no PNG at all.
  file = make_png(320, 200, PNG_COLOR_TYPE_RGB, 8, std::vector<uint32_t>(320 * 200, 0));
  file.resize(file.size() / 2);
  EXPECT_FALSE(read_picture_png_bytes(file.data(), file.size(), error));
  // Where half the file falls depends on how zlib packed it, so only the presence of a message is
  // checked, not its wording.
  EXPECT_FALSE(error.empty());
  const uint8_t junk[] = "not a picture";
  EXPECT_FALSE(read_picture_png_bytes(junk, sizeof junk, error));
  EXPECT_EQ(error, "not a PNG file");
}

// A 320 x 200 palette PNG at 2 bits with the first entries of the menu's
// colours and the given indices, whether or not the palette has them.
std::vector<uint8_t> make_palette_png(int entries, const std::vector<uint8_t>& indices) {
  std::vector<uint8_t> out;
  png_infop info = nullptr;
  png_structp png = png_writer_into(out, info);
  // The index check of libpng is turned off because some cases write indices beyond the palette on
  // purpose; otherwise libpng would complain about them when the file is finished.
  png_set_check_for_invalid_index(png, 0);
  png_set_IHDR(png, info, 320, 200, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // entries may be at most 4, the number of colours in kPaletteRgb.
  for (int i = 0; i < entries; ++i)
    palette.push_back({png_byte(kPaletteRgb[i] >> 16), png_byte(kPaletteRgb[i] >> 8), png_byte(kPaletteRgb[i])});
  png_set_PLTE(png, info, palette.data(), entries);
  png_write_info(png, info);
  // The rows hold one index per byte; packing has libpng squeeze four into each byte, 320 down to
  // 80 a line. The call follows png_write_info, where libpng expects its write transformations.
  png_set_packing(png);
  for (int y = 0; y < 200; ++y) png_write_row(png, const_cast<png_bytep>(indices.data() + y * 320));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngReader, RefusesPixelsWhoseIndexThePaletteLacks) {
  struct Case {
    const char* what;
    int entries;
    std::vector<std::pair<int, uint8_t>> pixels;  // (y * 320 + x, index) over colour 0
    std::string error;                            // "": read
  };
  // In the second case indices 3 and 2 lie beyond a palette of two, while index 1 at the last
  // pixel is valid, so two are counted. The first is the earliest in reading order: 3 * 320 + 12
  // is x 12, y 3.
  const Case cases[] = {
      {"a whole palette", 4, {{5, 3}, {700, 2}}, ""},
      {"two colours, indices 2 and 3", 2, {{3 * 320 + 12, 3}, {150 * 320 + 1, 2}, {199 * 320 + 319, 1}},
       "2 pixels have a colour index beyond the palette's 2 colours (the first at x 12, y 3)"},
      {"three colours, index 3 once", 3, {{199 * 320 + 319, 3}},
       "1 pixels have a colour index beyond the palette's 3 colours (the first at x 319, y 199)"},
      {"one colour, every pixel in it", 1, {}, ""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> indices(320 * 200, 0);
    for (const auto& [at, index] : c.pixels) indices[at] = index;
    const std::vector<uint8_t> file = make_palette_png(c.entries, indices);
    std::string error;
    const auto picture = read_picture_png_bytes(file.data(), file.size(), error);
    if (c.error.empty()) {
      ASSERT_TRUE(picture) << c.what << ": " << error;
      // Position 700 turns back into x 700 % 320 = 60, y 700 / 320 = 2. An accepted picture must
      // keep the index itself, not just a matching colour.
      for (const auto& [at, index] : c.pixels) EXPECT_EQ(picture_pixel(picture->data(), at % 320, at / 320), index);
    } else {
      EXPECT_FALSE(picture) << c.what;
      EXPECT_EQ(error, c.error) << c.what;
    }
  }
}

// A chunk as a PNG holds it: the length it claims, its type, its data and
// the checksum.
std::vector<uint8_t> png_chunk(const char* type, const std::vector<uint8_t>& data, uint32_t claimed) {
  std::vector<uint8_t> chunk;
  // PNG stores numbers high byte first. The claimed length is written as given and may differ from
  // the data's real size, which is how the tests build chunks that lie.
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(claimed >> shift));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, so the first four bytes are
  // skipped.
  const auto crc = static_cast<uint32_t>(::crc32(0, chunk.data() + 4, static_cast<unsigned>(chunk.size() - 4)));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(crc >> shift));
  return chunk;
}

TEST(PngReader, AChunkIsCheckedAgainstTheFileBeforeItIsRead) {
  const std::vector<uint8_t> good = make_png(320, 200, PNG_COLOR_TYPE_RGB, 8, std::vector<uint32_t>(320 * 200, 0));
  // The signature and the header chunk of a real picture, then the chunk under test.
  const std::vector<uint8_t> head(good.begin(), good.begin() + 8 + 25);
  std::vector<uint8_t> cut = png_chunk("tEXt", {'k', 0, 'v'}, 3);
  // The whole chunk is 4 + 4 + 3 + 4 = 15 bytes. Dropping two leaves all its data but only half
  // its checksum, which must still count as cut short.
  cut.resize(cut.size() - 2);
  struct Case {
    const char* what;
    std::vector<uint8_t> tail;
    std::string error;
  };
  // Two separate limits are tried: a claim beyond the end of the file, as 0x76000000 = 1979711488
  // bytes, and a chunk that is fully there but too large. In the last case the type bytes 1 and 27
  // must appear as "?" in the message, so no control byte is printed.
  const Case cases[] = {
      // 43 bytes in all, claiming 1.98 GB of text.
      {"text claiming 1.98 GB", {0x76, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'a', 'b'},
       "the file ends inside its tEXt chunk, which claims 1979711488 bytes"},
      {"a chunk cut in its checksum", cut, "the file ends inside its tEXt chunk, which claims 3 bytes"},
      {"text of 2 MB, all there", png_chunk("tEXt", std::vector<uint8_t>(2 << 20, 'a'), 2 << 20),
       "its tEXt chunk of 2097152 bytes is larger than any picture needs"},
      {"picture data claiming more than the file", png_chunk("IDAT", {1, 2, 3}, 0x7FFFFFFF),
       "the file ends inside its IDAT chunk, which claims 2147483647 bytes"},
      {"a type of control bytes", {0x7F, 0, 0, 0, 1, 27, '[', 'm'},
       "the file ends inside its ??[m chunk, which claims 2130706432 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = head;
    file.insert(file.end(), c.tail.begin(), c.tail.end());
    std::string error;
    EXPECT_FALSE(read_picture_png_bytes(file.data(), file.size(), error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  // Text well within the bound is read past.
  std::vector<uint8_t> file = head;
  const auto text = png_chunk("tEXt", {'k', 0, 'v'}, 3);
  file.insert(file.end(), text.begin(), text.end());
  // Byte 33 is where the header chunk ends, so the text lands between the header and the rest of
  // the good file, a place where PNG allows it.
  file.insert(file.end(), good.begin() + 33, good.end());
  std::string error;
  EXPECT_TRUE(read_picture_png_bytes(file.data(), file.size(), error)) << error;
}

}  // namespace
