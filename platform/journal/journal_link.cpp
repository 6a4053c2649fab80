/*
 * Turns a journal's text into a link and back. One way the text is deflated, written in base64url
 * and put behind the mark; the other way the mark is stripped, the digits decoded and the stream
 * inflated under a size bound. Each step back gives nullopt on bad input, which journal_of_link
 * turns into a message. journal_text_of chooses between that path and reading a file.
 */
#include "platform/journal/journal_link.h"

#include <zlib.h>

#include <cstring>
#include <sys/stat.h>

#include "platform/journal/journal.h"
#include "platform/plain_file.h"
#include "platform/printable.h"

namespace platform::journal {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Gives 0 to 63, or -1 for a character that is no digit. Blanks and '=' also give -1, so the
// decoder has to deal with them before it asks.
int value_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  // The plain alphabet's two as well, for a link someone re-encoded.
  if (c == '-' || c == '+') return 62;
  if (c == '_' || c == '/') return 63;
  return -1;
}

}  // namespace

// Three bytes make four digits. A rest of one byte makes two and a rest of two makes three,
// without padding: the single byte 0x4D gives 19 and 16, so "TQ".
std::string base64url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
  }
  const size_t left = bytes.size() - i;
  if (left > 0) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (left == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    if (left == 2) out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> from_base64url(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  bool padding = false;
  // Each digit adds six bits at the low end, and a byte is taken as soon as eight are waiting.
  // "TQ" brings 12 bits, of which the upper eight are 0x4D and the last four are dropped. Bits
  // already used run off the top of the unsigned value harmlessly.
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int v = value_of(c);
    // Padding may only stand at the end: a digit after '=' makes the whole text invalid.
    if (v < 0 || padding) return std::nullopt;
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  // One digit alone in the last group holds no whole byte: a link cut
  // short, whose deflated stream then says so.
  return out;
}

std::string deflate_raw(std::string_view text) {
  z_stream z{};
  // -15: the raw form, without zlib's header and check.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // The bound depends on the settings in z, so it is asked for after deflateInit2. With that much
  // room a single deflate call with Z_FINISH can end the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  // Empty marks a failure here, since even an empty text deflates to a few bytes.
  out.resize(result == Z_STREAM_END ? z.total_out : 0);
  deflateEnd(&z);
  return out;
}

// Unpacks piece by piece, so a small input that would swell enormously is stopped at most one
// chunk beyond longest.
std::optional<std::string> inflate_raw(std::string_view bytes, size_t longest) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  char chunk[16384];
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    out.append(chunk, sizeof chunk - z.avail_out);
    if (out.size() > longest) {
      // Any result but Z_STREAM_END makes the return below nullopt, even when the stream had just
      // ended in this chunk.
      result = Z_MEM_ERROR;
      break;
    }
    // Input used up without the stream's end: cut off.
    if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      result = Z_BUF_ERROR;
      break;
    }
  }
  inflateEnd(&z);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

std::string link_of_journal(std::string_view text) { return std::string(kLinkMark) + base64url(deflate_raw(text)); }

// The mark counts anywhere, as in a whole address, but without its '#' only at the very start.
bool looks_like_link(std::string_view text) {
  return text.find(kLinkMark) != std::string_view::npos || text.starts_with(kLinkMark.substr(1));
}

std::optional<std::string> journal_of_link(std::string_view link, std::string& error) {
  std::string_view encoded = link;
  if (const size_t mark = link.find(kLinkMark); mark != std::string_view::npos)
    encoded = link.substr(mark + kLinkMark.size());
  else if (link.starts_with(kLinkMark.substr(1)))
    encoded = link.substr(kLinkMark.size() - 1);
  // Another part of the address after it (&...) is not the journal's.
  if (const size_t amp = encoded.find('&'); amp != std::string_view::npos) encoded = encoded.substr(0, amp);
  const auto compressed = from_base64url(encoded);
  if (!compressed || compressed->empty()) {
    error = "the link holds no journal: its text is not base64url";
    return std::nullopt;
  }
  auto text = inflate_raw(*compressed, kLongestJournal);
  if (!text) {
    error = "the link holds no journal: it is cut off or damaged (or longer than " +
            std::to_string(kLongestJournal >> 20) + " MB unpacked)";
    return std::nullopt;
  }
  return text;
}

// Encoded text with no mark before it is taken for a file name here, although journal_of_link
// would accept it.
std::optional<std::string> journal_text_of(const std::string& file_or_link, std::string& error) {
  struct stat info {};
  // A file of that name wins over the unlikely reading as a link.
  if (looks_like_link(file_or_link) && ::stat(file_or_link.c_str(), &info) != 0)
    return journal_of_link(file_or_link, error);
  return read_small_file(file_or_link, kLongestJournal, error);
}

}  // namespace platform::journal
