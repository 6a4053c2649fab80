/*
 * Turns CGA graphics memory into the escape sequences that show it as a kitty or sixel image. The
 * free functions pick the protocol, its size limit and the picture's place; PictureOutput then
 * keeps that layout, the palette and the last picture sent. Each frame is scaled into next_ and
 * compared with shown_ in bands one text row high, and the bands that differ are encoded. Clearing
 * shown_ is how a new layout, a new palette or a removal makes the next frame go out whole.
 */
#include "platform/terminal/picture_output.h"

#include <sixel/sixel.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "platform/cga_picture.h"
#include "platform/screen_size.h"
#include "platform/terminal/cell_grid.h"

using namespace platform;

namespace platform {

namespace {

// The smallest picture worth sending: a tenth of the screen across.
constexpr int kSmallestWidthPx = 32;
// Base64 characters in one kitty chunk: the protocol's limit.
constexpr size_t kKittyChunk = 4096;

// Takes row and column from 0, while the terminal counts from 1: row 0, column 0 becomes ESC
// [1;1H.
void append_cursor_to(std::string& out, int row, int column) {
  char move[32];
  std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
  out += move;
}

// The write callback given to libsixel: priv is the string passed to sixel_output_new, which
// therefore has to outlive the encoding.
int append_to_string(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return 0;
}

// Three bytes become four digits of six bits each. A remainder is padded to a full group of four:
// two bytes give three digits and "=", one byte gives two digits and "==", so the single byte 0x4D
// becomes "TQ==".
void append_base64(std::string& out, const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < count) {
    const uint32_t v = uint32_t{bytes[i]} << 16 | (i + 1 < count ? uint32_t{bytes[i + 1]} << 8 : 0);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < count ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
}

}  // namespace

std::optional<PictureProtocol> choose_protocol(const TerminalAbilities& abilities, CellSize cell) {
  // Without the cell size no picture can be laid out exactly; a terminal
  // that told sizes beyond reason is trusted with none.
  if (cell.width_px <= 0 || cell.height_px <= 0 || abilities.out_of_bounds) return std::nullopt;
  // Kitty wins when both are offered. With neither, the caller falls back to the block picture.
  if (abilities.kitty) return PictureProtocol::kitty;
  if (abilities.sixel) return PictureProtocol::sixel;
  return std::nullopt;
}

PictureLimit picture_limit_for(PictureProtocol protocol, const TerminalAbilities& abilities) {
  PictureLimit limit;
  if (protocol != PictureProtocol::sixel) return limit;
  // Both sides must be known for the told limit to count; otherwise each side gets the untold one.
  // The minimum below means a terminal can lower the default limit but not raise it.
  const bool told = abilities.sixel_limit_width_px > 0 && abilities.sixel_limit_height_px > 0;
  limit.width_px = std::min(limit.width_px, told ? abilities.sixel_limit_width_px : kUntoldSixelLimitPx);
  limit.height_px = std::min(limit.height_px, told ? abilities.sixel_limit_height_px : kUntoldSixelLimitPx);
  return limit;
}

// Finds the largest 4:3 picture that fits and centres it in whole cells. For 80x24 cells of 8x16
// pixels with the last row spared, and a limit that cuts nothing, the area is 640x368; 368 * 4 / 3
// gives 490, rounded down to 488, so the picture is 488x366. It covers 61x23 cells and starts at
// column 9, row 0.
std::optional<PicturePlace> place_picture(int terminal_width_cells, int terminal_height_cells, CellSize cell,
                                            bool spare_last_row, PictureLimit limit) {
  if (cell.width_px <= 0 || cell.height_px <= 0 || terminal_width_cells <= 0) return std::nullopt;
  const int usable_rows = terminal_height_cells - (spare_last_row ? 1 : 0);
  if (usable_rows <= 0) return std::nullopt;
  const int64_t area_w = std::min<int64_t>(int64_t{terminal_width_cells} * cell.width_px, limit.width_px);
  const int64_t area_h = std::min<int64_t>(int64_t{usable_rows} * cell.height_px, limit.height_px);
  // A multiple of 4 wide, so that the height is exactly three quarters.
  const int64_t width = std::min(area_w, area_h * 4 / 3) / 4 * 4;
  if (width < kSmallestWidthPx) return std::nullopt;
  PicturePlace layout;
  layout.width_px = static_cast<int>(width);
  layout.height_px = static_cast<int>(width * 3 / 4);
  layout.cell_width_px = cell.width_px;
  layout.cell_height_px = cell.height_px;
  // Rounded up, as a partly covered cell is still taken by the picture.
  const int width_cells = (layout.width_px + cell.width_px - 1) / cell.width_px;
  const int height_cells = (layout.height_px + cell.height_px - 1) / cell.height_px;
  layout.column = (terminal_width_cells - width_cells) / 2;
  layout.row = (usable_rows - height_cells) / 2;
  return layout;
}

// Nearest-neighbour scaling to one byte per pixel, row by row, holding the colour number and not
// its RGB value.
std::vector<uint8_t> scale_picture(const CgaMemory& memory, const PicturePlace& layout) {
  const int w = layout.width_px, h = layout.height_px;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  std::vector<int> source_x(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) source_x[x] = static_cast<int>(int64_t{x} * kGraphicsPixelsWide / w);
  std::vector<uint8_t> line(kGraphicsPixelsWide);
  int line_y = -1;
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(int64_t{y} * kGraphicsPixelsHigh / h);
    // Output rows that fall on the same source row reuse the line already unpacked from CGA
    // memory.
    if (sy != line_y) {
      for (int x = 0; x < kGraphicsPixelsWide; ++x) line[x] = static_cast<uint8_t>(pixel_at(memory, x, sy));
      line_y = sy;
    }
    uint8_t* out = &pixels[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) out[x] = line[source_x[x]];
  }
  return pixels;
}

void PictureOutput::set_layout(const std::optional<PicturePlace>& layout) {
  layout_ = layout;
  // Needed even when the size stays the same: a picture that only moved would otherwise compare as
  // unchanged.
  shown_.clear();
}

void PictureOutput::set_palette(int palette) {
  // Only the lowest bit selects the palette, so 2 counts as 0 and causes no resend.
  if ((palette & 1) == palette_) return;
  palette_ = palette & 1;
  // shown_ holds colour numbers, which a palette change leaves as they are, so the comparison
  // alone would miss it.
  shown_.clear();
}

std::string PictureOutput::frame(const CgaMemory& memory) {
  std::string out;
  if (!layout_) return out;
  const PicturePlace& l = *layout_;
  next_ = scale_picture(memory, l);
  // After a clear the sizes differ, since a laid-out picture is never empty. Equal sizes also keep
  // the band comparison within shown_.
  const bool whole = shown_.size() != next_.size();
  // Old images go first, as a new layout may have fewer bands and would not replace them all. This
  // clears shown_, so whole has to be worked out before it.
  if (whole && protocol_ == PictureProtocol::kitty) out += remove();
  const size_t band_bytes = static_cast<size_t>(l.width_px) * l.cell_height_px;
  auto band_changed = [&](int band) {
    if (whole) return true;
    const size_t start = band * band_bytes;
    // The last band is shorter when the height is no multiple of the cell's: 366 lines in cells of
    // 16 leave 14.
    const size_t end = std::min(next_.size(), start + band_bytes);
    return !std::equal(next_.begin() + start, next_.begin() + end, shown_.begin() + start);
  };
  const int bands = l.band_count();
  for (int band = 0; band < bands;) {
    if (!band_changed(band)) {
      ++band;
      continue;
    }
    // Neighbouring changed bands are joined into one run, which sixel sends as a single image.
    int end = band + 1;
    while (end < bands && band_changed(end)) ++end;
    append_band(out, band, end);
    band = end;
  }
  // Remembers how many image ids remove() has to delete.
  if (protocol_ == PictureProtocol::kitty) kitty_images_ = std::max(kitty_images_, bands);
  // The frame now counts as shown, so the caller must write the returned string to the terminal.
  shown_.swap(next_);
  return out;
}

// Deletes the kitty images by id, along with their stored data. For sixel the count stays 0 and
// the string is empty: those pixels go when the caller clears the cells.
std::string PictureOutput::remove() {
  std::string out;
  for (int band = 0; band < kitty_images_; ++band) {
    char command[64];
    std::snprintf(command, sizeof command, "\x1b_Ga=d,d=I,i=%u,q=2\x1b\\", kitty_image_id(band));
    out += command;
  }
  kitty_images_ = 0;
  shown_.clear();
  return out;
}

// Encodes bands first_band up to, but not including, end_band from next_. Bands start on text
// rows, so moving the cursor places them exactly. Kitty gets one image per band, because each band
// has its own id to replace.
void PictureOutput::append_band(std::string& out, int first_band, int end_band) const {
  const PicturePlace& l = *layout_;
  const int end_line = std::min(l.height_px, end_band * l.cell_height_px);
  if (protocol_ == PictureProtocol::sixel) {
    append_cursor_to(out, l.row + first_band, l.column);
    append_sixel(out, first_band * l.cell_height_px, end_line);
    return;
  }
  for (int band = first_band; band < end_band; ++band) {
    append_cursor_to(out, l.row + band, l.column);
    append_kitty(out, band, band * l.cell_height_px, std::min(l.height_px, (band + 1) * l.cell_height_px));
  }
}

void PictureOutput::append_sixel(std::string& out, int first_line, int end_line) const {
  const PicturePlace& l = *layout_;
  unsigned char palette[12];
  const std::array<uint32_t, 4> colours = picture_colours(palette_);
  for (int i = 0; i < 4; ++i) {
    palette[i * 3] = static_cast<unsigned char>(colours[i] >> 16);
    palette[i * 3 + 1] = static_cast<unsigned char>(colours[i] >> 8);
    palette[i * 3 + 2] = static_cast<unsigned char>(colours[i]);
  }
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, append_to_string, &out, nullptr))) return;
  if (SIXEL_FAILED(sixel_dither_new(&dither, 4, nullptr))) {
    sixel_output_unref(output);
    return;
  }
  // The four colours as they are: no quantising, no dithering.
  sixel_dither_set_palette(dither, palette);
  // One byte per pixel, an index into the palette, which is the form next_ already has.
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
  // A copy, because sixel_encode takes a pointer to non-const pixels.
  std::vector<unsigned char> band(next_.begin() + static_cast<ptrdiff_t>(first_line) * l.width_px,
                                  next_.begin() + static_cast<ptrdiff_t>(end_line) * l.width_px);
  sixel_encode(band.data(), l.width_px, end_line - first_line, 8, dither, output);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
}

// Expands the band to 24-bit RGB, packs it with zlib, and sends it as base64 in chunks.
void PictureOutput::append_kitty(std::string& out, int band, int first_line, int end_line) const {
  const PicturePlace& l = *layout_;
  const std::array<uint32_t, 4> colours = picture_colours(palette_);
  const size_t pixel_count = static_cast<size_t>(end_line - first_line) * l.width_px;
  std::vector<uint8_t> rgb(pixel_count * 3);
  const uint8_t* source = &next_[static_cast<size_t>(first_line) * l.width_px];
  for (size_t i = 0; i < pixel_count; ++i) {
    const uint32_t c = colours[source[i] & 3];
    rgb[i * 3] = static_cast<uint8_t>(c >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(c);
  }
  // The worst-case size, so the packed data fits; compress2 then sets packed_size to the length
  // really used.
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 6) != Z_OK) return;
  std::string payload;
  append_base64(payload, packed.data(), packed_size);
  // Sent with the band's own id (and one placement), the image replaces the
  // band's last one in place; the cursor stays where it is and the
  // terminal sends no reply.
  char header[160];
  std::snprintf(header, sizeof header, "\x1b_Ga=T,i=%u,p=1,f=24,o=z,s=%d,v=%d,q=2,C=1,m=%d;",
                kitty_image_id(band), l.width_px, end_line - first_line, payload.size() > kKittyChunk ? 1 : 0);
  out += header;
  for (size_t at = 0; at < payload.size(); at += kKittyChunk) {
    // Later chunks carry just m, 1 while more follow and 0 on the last. A payload of 10000
    // characters goes as 4096, 4096 and 1808, with m=1, 1 and 0, the first of them in the header.
    if (at > 0) out += payload.size() - at > kKittyChunk ? "\x1b_Gm=1;" : "\x1b_Gm=0;";
    out.append(payload, at, kKittyChunk);
    out += "\x1b\\";
  }
  if (payload.empty()) out += "\x1b\\";
}

}  // namespace platform
