#include "tools/png_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "launcher/file_io.h"
#include "launcher/screen_layout.h"
#include "tools/canvas.h"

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

// Decodes to 8-bit RGB rows; true when the image was 320 x 200 and read whole.
// Kept free of C++ objects with destructors between setjmp and its jumps.
bool decode_rgb(MemoryReader* reader, uint8_t* rgb, ErrorSink* sink, png_uint_32* width,
                png_uint_32* height) {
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
  // Whatever the colour type, ask libpng for plain 8-bit RGB.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (int y = 0; y < kCanvasHeight; ++y) rows[y] = rgb + y * kCanvasWidth * 3;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_picture_png_bytes(const uint8_t* data, size_t size,
                                                           std::string& error) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    error = "not a PNG file";
    return std::nullopt;
  }
  MemoryReader reader{data, size, 0};
  std::vector<uint8_t> rgb(kCanvasWidth * kCanvasHeight * 3);
  ErrorSink sink{};
  png_uint_32 width = 0, height = 0;
  if (!decode_rgb(&reader, rgb.data(), &sink, &width, &height)) {
    error = sink.message;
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

bool write_picture_png(const std::string& path, const uint8_t* picture, std::string& error) {
  std::vector<uint8_t> indices(kCanvasWidth * kCanvasHeight);
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x) indices[y * kCanvasWidth + x] = picture_pixel(picture, x, y);
  std::vector<uint8_t> file;
  ErrorSink sink{};
  if (!encode_png(&file, indices.data(), &sink)) {
    error = "cannot write " + path + ": " + sink.message;
    return false;
  }
  return replace_file(path, file.data(), file.size(), error);
}
