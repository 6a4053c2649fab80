/*
 * Turns a byte stream into pixels on a modelled screen and stops at the first protocol breach.
 * feed() joins new bytes to what an earlier call left over and lets take() cut off one item at a
 * time: a plain byte, a cursor move, or a whole picture sequence handed to sixel() or kitty().
 * Both place their picture at the cursor cell that the last move set, so the move has to come
 * before the picture. Sixel pixels go straight into one screen-sized buffer, while kitty images
 * are kept by id, and screen() lays them on top.
 */
#include "tests/launcher/terminal/picture_terminal.h"

#include <sixel/sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>

namespace {

// Collects 6 bits per character and writes three bytes for every four characters. Empty text gives
// an empty vector, while a character outside the alphabet or a wrong length gives nullopt.
std::optional<std::vector<uint8_t>> from_base64(std::string_view text) {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] != '='; ++i) {
    const char c = text[i];
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else return std::nullopt;
    bits = bits << 6 | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<uint8_t>(bits >> 16));
      out.push_back(static_cast<uint8_t>(bits >> 8));
      out.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  const size_t padding = text.size() - i;
  // count is what is left of the last group of four. A single leftover character holds only 6
  // bits, too few for a byte, so it is refused.
  if ((count + padding) % 4 != 0 || padding > 2 || count == 1) return std::nullopt;
  if (count == 2) out.push_back(static_cast<uint8_t>(bits >> 4));
  // Three characters hold 18 bits: two bytes and 2 spare bits that are dropped. "TWE=" is 19, 22,
  // 4, so bits is 79236; shifted by 10 it gives 77 and by 2, cut to a byte, 97: "Ma".
  if (count == 3) {
    out.push_back(static_cast<uint8_t>(bits >> 10));
    out.push_back(static_cast<uint8_t>(bits >> 2));
  }
  return out;
}

// "a=T,i=5" as key -> value.
std::map<std::string, std::string> keys_of(std::string_view text) {
  std::map<std::string, std::string> keys;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const size_t equals = item.find('=');
    // An item without '=' becomes a key with an empty value, and a key given twice keeps its last
    // value.
    keys[std::string(item.substr(0, equals))] = equals == std::string_view::npos ? "" : std::string(item.substr(equals + 1));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return keys;
}

}  // namespace

PictureTerminal::PictureTerminal(int width_cells, int height_cells, int cell_width_px, int cell_height_px,
                                 bool among_text)
    : width_cells_(width_cells),
      height_cells_(height_cells),
      cell_width_(cell_width_px),
      cell_height_(cell_height_px),
      among_text_(among_text),
      sixel_pixels_(static_cast<size_t>(width_cells) * cell_width_px * height_cells * cell_height_px, 0) {}

// Keeps the first message only, and returns false so that callers can write "return fail(...)".
bool PictureTerminal::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  return false;
}

std::vector<uint32_t> PictureTerminal::screen() const {
  std::vector<uint32_t> pixels = sixel_pixels_;
  const int width = width_cells_ * cell_width_;
  // The map runs in order of id, so where two images overlap the higher id covers the lower,
  // whichever was sent first. No bounds are checked here, because kitty() stores an image only
  // after checking that it fits.
  for (const auto& [id, image] : images_) {
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        pixels[static_cast<size_t>(image.row * cell_height_ + y) * width + image.column * cell_width_ + x] =
            image.pixels[static_cast<size_t>(y) * image.width + x];
      }
    }
  }
  return pixels;
}

bool PictureTerminal::feed(std::string_view bytes) {
  // An error is final: once one is set, later bytes are refused without being looked at.
  if (!error_.empty()) return false;
  pending_ += bytes;
  std::string_view rest = pending_;
  while (!rest.empty()) {
    const size_t before = rest.size();
    // take() returns false both for an error and for an unfinished sequence; only error_ tells
    // them apart.
    if (!take(rest)) {
      if (!error_.empty()) return false;
      break;  // the rest of a sequence is still to come
    }
    // An item that succeeded without using up any bytes would make this loop run for ever.
    if (rest.size() == before) return fail("no progress");
  }
  // rest is a view into pending_, so the tail is copied into a string of its own before pending_
  // is overwritten.
  pending_ = std::string(rest);
  return true;
}

// Removes an item from the front only when it is complete. An unfinished one stays untouched, so
// that feed() can offer it again from its ESC with more bytes behind it.
bool PictureTerminal::take(std::string_view& bytes) {
  if (bytes[0] != '\x1b') {
    if (!among_text_) return fail("text where only commands were expected");
    bytes.remove_prefix(1);
    return true;
  }
  if (bytes.size() < 2) return false;
  if (bytes[1] == '[') {
    // A CSI sequence runs up to its first byte from 0x40 to 0x7E, which names the command.
    size_t end = 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end == bytes.size()) return false;
    const std::string_view numbers = bytes.substr(2, end - 2);
    const char final_byte = bytes[end];
    bytes.remove_prefix(end + 1);
    if (final_byte != 'H') return among_text_ || fail("a CSI that is no cursor move");
    const size_t semicolon = numbers.find(';');
    if (semicolon == std::string_view::npos && !among_text_) return fail("a cursor move without a column");
    // The sequence counts from 1, the fields from 0: "5;10" gives row 4, column 9. A missing
    // number, or 0, would give -1 and is raised to 0 below.
    row_ = numbers.empty() ? 0 : std::atoi(std::string(numbers.substr(0, semicolon)).c_str()) - 1;
    column_ = semicolon == std::string_view::npos ? 0 : std::atoi(std::string(numbers.substr(semicolon + 1)).c_str()) - 1;
    row_ = std::max(row_, 0);
    column_ = std::max(column_, 0);
    if (row_ >= height_cells_ || column_ >= width_cells_) return fail("the cursor moved off the screen");
    return true;
  }
  if (bytes[1] == 'P' || bytes[1] == '_' || bytes[1] == ']') {
    // These sequences end with ESC and a backslash, two bytes; length becomes 1 when BEL ends the
    // sequence instead.
    size_t end = bytes.find("\x1b\\");
    size_t length = 2;
    if (bytes[1] == ']') {
      // An operating system command may also end with BEL.
      const size_t bel = bytes.find('\a');
      if (bel != std::string_view::npos && bel < end) end = bel, length = 1;
    }
    if (end == std::string_view::npos) return false;
    const std::string_view body = bytes.substr(0, end + length);
    bytes.remove_prefix(end + length);
    if (body[1] == 'P') {
      if (kitty_open_) return fail("a sixel image inside a kitty transmission");
      return sixel(body);
    }
    if (body[1] == '_' && body.size() > 4 && body[2] == 'G') {
      // Cuts off ESC, '_' and 'G' in front and the two-byte ending, 5 bytes in all. What is left
      // is the keys, then the payload after the first semicolon.
      const std::string_view inner = body.substr(3, body.size() - 5);
      const size_t semicolon = inner.find(';');
      return kitty(inner.substr(0, semicolon), semicolon == std::string_view::npos ? "" : inner.substr(semicolon + 1));
    }
    return among_text_ || fail("an unknown command");
  }
  if (!among_text_) return fail("an unknown escape sequence");
  bytes.remove_prefix(2);
  return true;
}

bool PictureTerminal::sixel(std::string_view sequence) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  // The decoder takes a pointer to bytes it may change, so it gets a copy and not the view into
  // pending_.
  std::string copy(sequence);
  if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                                    &pixels, &width, &height, &palette, &colours, nullptr))) {
    return fail("a sixel image libsixel cannot decode");
  }
  const int screen_width = width_cells_ * cell_width_;
  const int top = row_ * cell_height_, left = column_ * cell_width_;
  if ((sixel_limit_width_ > 0 && width > sixel_limit_width_) || (sixel_limit_height_ > 0 && height > sixel_limit_height_)) {
    // As xterm does: such an image is dropped whole.
    free(pixels);
    free(palette);
    return fail("a sixel image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, larger than the terminal draws");
  }
  // A picture that does not fit is not drawn even in part, but the code still runs on to free both
  // buffers before it fails.
  bool fits = top + height <= height_cells_ * cell_height_ && left + width <= screen_width;
  if (fits) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The decoder gives one palette index per pixel, and the palette holds three bytes, red,
        // green and blue, per entry.
        const unsigned char* rgb = &palette[pixels[y * width + x] * 3];
        sixel_pixels_[static_cast<size_t>(top + y) * screen_width + left + x] =
            uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
      }
    }
    lowest_sixel_row_ = std::max(lowest_sixel_row_, (top + height - 1) / cell_height_);
    ++sixel_images_;
  }
  free(pixels);
  free(palette);
  return fits || fail("a sixel image beyond the screen");
}

// Handles one command. A transmission marked m=1 only stores its keys and payload and leaves
// kitty_open_ set; the chunk without m=1 falls through to the decoding below, as does a
// transmission sent in one piece.
bool PictureTerminal::kitty(std::string_view keys_text, std::string_view payload) {
  const auto keys = keys_of(keys_text);
  if (kitty_open_) {
    // A continuation chunk carries m and nothing else.
    if (keys.size() != 1 || !keys.contains("m")) return fail("a continuation chunk with keys: " + std::string(keys_text));
    kitty_payload_ += payload;
    if (keys.at("m") == "1") return true;
    kitty_open_ = false;
  } else {
    const auto action = keys.find("a");
    if (action == keys.end()) return fail("a graphics command without an action");
    if (action->second == "d") {
      if (keys.size() != 4 || keys.at("d") != "I" || !keys.contains("i") || keys.at("q") != "2") {
        return fail("a deletion other than of one image by id: " + std::string(keys_text));
      }
      // Erasing an id that is not on the screen does nothing and is no error.
      images_.erase(static_cast<uint32_t>(std::stoul(keys.at("i"))));
      return true;
    }
    // The question whether the protocol is there, as a program asks it first.
    if (action->second == "q" && among_text_ && keys.contains("i") && keys.at("i") == "31") return true;
    if (action->second != "T") return fail("an action other than transmit-and-show or delete");
    for (const char* key : {"i", "p", "f", "o", "s", "v", "q", "C", "m"}) {
      if (!keys.contains(key)) return fail(std::string("a transmission without ") + key);
    }
    // The nine keys checked above and "a" make ten, so any other count means an extra key.
    if (keys.size() != 10) return fail("a transmission with keys of no use here: " + std::string(keys_text));
    if (keys.at("f") != "24" || keys.at("o") != "z") return fail("not zlib-packed RGB");
    // Quiet (no replies into the key input), and the cursor left in place.
    if (keys.at("q") != "2" || keys.at("C") != "1" || keys.at("p") != "1") return fail("not quiet, cursor moving or another placement");
    // Later chunks carry only m, so the size and id have to be kept from the first one.
    kitty_keys_ = std::string(keys_text);
    kitty_payload_ = std::string(payload);
    if (keys.at("m") == "1") {
      kitty_open_ = true;
      return true;
    }
  }
  const auto first = keys_of(kitty_keys_);
  KittyImage image;
  image.width = std::stoi(first.at("s"));
  image.height = std::stoi(first.at("v"));
  // The cursor is read when the last chunk arrives, not the first.
  image.row = row_;
  image.column = column_;
  // Decoded only once all chunks are joined, so a chunk may end in the middle of a group of four
  // characters.
  const auto packed = from_base64(kitty_payload_);
  if (!packed) return fail("a payload that is not base64");
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
  uLongf size = static_cast<uLongf>(rgb.size());
  // uncompress fails when the data needs more room than the buffer has, and lowers size when it
  // gives less. Together the two tests demand the exact length: s=2, v=3 must give 18 bytes.
  if (uncompress(rgb.data(), &size, packed->data(), static_cast<uLong>(packed->size())) != Z_OK || size != rgb.size()) {
    return fail("a payload that does not unpack to s x v RGB pixels");
  }
  for (size_t i = 0; i < rgb.size(); i += 3) {
    image.pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  }
  if ((image.column * cell_width_ + image.width > width_cells_ * cell_width_) ||
      (image.row * cell_height_ + image.height > height_cells_ * cell_height_)) {
    return fail("a kitty image beyond the screen");
  }
  // A transmission with an id already in use replaces that image, its place included.
  images_[static_cast<uint32_t>(std::stoul(first.at("i")))] = std::move(image);
  ++kitty_transmissions_;
  return true;
}
