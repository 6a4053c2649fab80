#include "tools/png_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/plain_file.h"
#include "launcher/screen_layout.h"
#include "tools/canvas.h"

using namespace platform;
using namespace launcher;

namespace tools {

namespace {

struct ErrorSink {
  char message[256];
};

// libpng reports through these; the error one jumps back to the setjmp.
void on_png_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}

struct MemoryReader {
  const uint8_t* data;
  size_t size, at;
};
void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->size - reader->at < length) png_error(png, "the file ends early");
  std::memcpy(out, reader->data + reader->at, length);
  reader->at += length;
}

// A chunk read whole (text, a colour profile, ...) is refused beyond this, and
// so is text that unpacks to more: a picture's PNG needs none so large, and
// a chunk's length field alone must not decide how much memory is taken.
constexpr png_alloc_size_t kLongestChunkBytes = png_alloc_size_t{1} << 20;
// Ancillary chunks beyond this many are refused.
constexpr png_uint_32 kMostAncillaryChunks = 256;

// What the palette of a palette PNG lacks: the pixels whose index has no
// colour in it.
struct PaletteFaults {
  int entries;  // colours in the palette
  int pixels;   // pixels with an index of no colour
  int first_x, first_y;
};

// Decodes to 8-bit RGB rows; true when the image was 320 x 200 and read whole.
// A palette image is read as its indices (into indices, a byte each) and
// given its colours here, so that an index the palette lacks is told rather
// than shown black. Kept free of C++ objects with destructors between
// setjmp and its jumps.
bool decode_rgb(MemoryReader* reader, uint8_t* rgb, uint8_t* indices, ErrorSink* sink, png_uint_32* width,
                png_uint_32* height, PaletteFaults* faults) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, sink, on_png_error, on_png_warning);
  if (!png) {
    std::snprintf(sink->message, sizeof sink->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  png_bytep rows[kCanvasHeight];
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_chunk_malloc_max(png, kLongestChunkBytes);
  png_set_chunk_cache_max(png, kMostAncillaryChunks);
  png_set_read_fn(png, reader, read_from_memory);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  if (*width != kCanvasWidth || *height != kCanvasHeight) {
    std::snprintf(sink->message, sizeof sink->message, "the picture is %u x %u, not 320 x 200",
                  static_cast<unsigned>(*width), static_cast<unsigned>(*height));
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  const bool paletted = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  if (paletted) {
    png_set_packing(png);  // an index a byte
  } else {
    // Whatever the other colour types, ask libpng for plain 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (int y = 0; y < kCanvasHeight; ++y)
    rows[y] = paletted ? indices + y * kCanvasWidth : rgb + y * kCanvasWidth * 3;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  if (paletted) {
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(png, info, &palette, &entries);
    faults->entries = entries;
    for (int i = 0; i < kCanvasWidth * kCanvasHeight; ++i) {
      uint8_t* to = rgb + 3 * i;
      if (indices[i] < entries) {
        to[0] = palette[indices[i]].red, to[1] = palette[indices[i]].green, to[2] = palette[indices[i]].blue;
      } else if (faults->pixels++ == 0) {
        faults->first_x = i % kCanvasWidth, faults->first_y = i / kCanvasWidth;
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The chunks' lengths, checked before libpng reads any: it takes a chunk's
// length on trust and allocates that much before reading the chunk, so a
// few bytes claiming gigabytes would take gigabytes. "" when each chunk up
// to the end chunk (or the end of the file) fits in the file, and each but
// the picture data within kLongestChunkBytes.
std::string chunk_fault(const uint8_t* data, size_t size) {
  for (size_t at = 8; size - at >= 8;) {
    const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
                            data[at + 3];
    std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
    for (char& c : type)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    const size_t left = size - at - 8;
    if (length > left || left - length < 4)
      return "the file ends inside its " + type + " chunk, which claims " + std::to_string(length) + " bytes";
    if (type != "IDAT" && length > kLongestChunkBytes)
      return "its " + type + " chunk of " + std::to_string(length) + " bytes is larger than any picture needs";
    if (type == "IEND") break;
    at += 8 + size_t{length} + 4;
  }
  return "";
}

}  // namespace

std::optional<std::vector<uint8_t>> read_picture_png_bytes(const uint8_t* data, size_t size,
                                                           std::string& error) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    error = "not a PNG file";
    return std::nullopt;
  }
  if (const std::string fault = chunk_fault(data, size); !fault.empty()) {
    error = fault;
    return std::nullopt;
  }
  MemoryReader reader{data, size, 0};
  std::vector<uint8_t> rgb(kCanvasWidth * kCanvasHeight * 3), indices(kCanvasWidth * kCanvasHeight);
  ErrorSink sink{};
  png_uint_32 width = 0, height = 0;
  PaletteFaults faults{};
  if (!decode_rgb(&reader, rgb.data(), indices.data(), &sink, &width, &height, &faults)) {
    error = sink.message;
    return std::nullopt;
  }
  if (faults.pixels > 0) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%d pixels have a colour index beyond the palette's %d colours (the first at x %d, y %d)",
                  faults.pixels, faults.entries, faults.first_x, faults.first_y);
    error = text;
    return std::nullopt;
  }
  std::vector<uint8_t> picture(kPictureBufferBytes, 0);
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x) {
      const uint8_t* p = &rgb[(y * kCanvasWidth + x) * 3];
      const uint32_t value = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      int colour = 0;
      while (colour < 4 && kPaletteRgb[colour] != value) ++colour;
      if (colour == 4) {
        char text[96];
        std::snprintf(text, sizeof text, "x %d, y %d: colour #%06X is not one of the four", x, y,
                      static_cast<unsigned>(value));
        error = text;
        return std::nullopt;
      }
      set_picture_pixel(picture.data(), x, y, static_cast<uint8_t>(colour));
    }
  return picture;
}

std::optional<std::vector<uint8_t>> read_picture_png(const std::string& path, std::string& error) {
  const auto bytes = read_whole_file(path, kLongestInputFile, error);
  if (!bytes) return std::nullopt;
  auto picture = read_picture_png_bytes(bytes->data(), bytes->size(), error);
  if (!picture) error = path + ": " + error;
  return picture;
}

namespace {

void write_to_memory(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void flush_nothing(png_structp) {}

bool encode_png(std::vector<uint8_t>* out, const uint8_t* indices, ErrorSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_png_error, on_png_warning);
  if (!png) {
    std::snprintf(sink->message, sizeof sink->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, write_to_memory, flush_nothing);
  png_set_IHDR(png, info, kCanvasWidth, kCanvasHeight, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[4];
  for (int i = 0; i < 4; ++i) {
    palette[i].red = static_cast<png_byte>(kPaletteRgb[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPaletteRgb[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPaletteRgb[i]);
  }
  png_set_PLTE(png, info, palette, 4);
  png_write_info(png, info);
  png_set_packing(png);  // one index a byte in, four a byte in the file
  for (int y = 0; y < kCanvasHeight; ++y)
    png_write_row(png, const_cast<png_bytep>(indices + y * kCanvasWidth));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> picture_png_bytes(const uint8_t* picture, std::string& error) {
  std::vector<uint8_t> indices(kCanvasWidth * kCanvasHeight);
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x) indices[y * kCanvasWidth + x] = picture_pixel(picture, x, y);
  std::vector<uint8_t> file;
  ErrorSink sink{};
  if (!encode_png(&file, indices.data(), &sink)) {
    error = sink.message;
    return std::nullopt;
  }
  return file;
}

bool write_picture_png(const std::string& path, const uint8_t* picture, std::string& error) {
  const auto file = picture_png_bytes(picture, error);
  if (!file) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  return write_file_atomically(path, file->data(), file->size(), error);
}

}  // namespace tools
