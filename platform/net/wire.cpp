/*
 * Turns hellos, numbered messages, counts and byes into framed bytes, and cuts a received byte
 * stream back into frames. The encoders build a body first and hand it to encode_frame, which puts
 * the type and big-endian length in front. On the way in, fed bytes gather in the reader's buffer
 * and next() is called until it gives nullopt, with fault() telling a bad stream from a short one.
 * The caller must call hello_done() after taking the hello and before asking for another frame,
 * since a message already buffered behind it would otherwise count as garbage.
 */
#include "platform/net/wire.h"

#include <cstring>

namespace platform::net {

namespace {

void put_u16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xff);
}

void put_u32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void put_u64(std::string& out, uint64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Longer text is cut to kMaxNameBytes, so the size fits its single byte and stays within what
// decode_hello accepts.
void put_short_text(std::string& out, std::string_view text) {
  if (text.size() > kMaxNameBytes) text = text.substr(0, kMaxNameBytes);
  out += static_cast<char>(text.size());
  out.append(text);
}

// Needs at least 4 bytes, as indexing is unchecked. The cast to uint8_t keeps bytes of 0x80 and up
// from sign-extending over the higher bits. Bytes 00 00 10 08 give 4104.
uint32_t read_u32(std::string_view b) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(b[i]);
  return v;
}

bool known_type(uint8_t t) {
  switch (static_cast<FrameType>(t)) {
    case FrameType::hello: case FrameType::message: case FrameType::echo:
    case FrameType::ack: case FrameType::alive: case FrameType::bye:
      return true;
  }
  return false;
}

}  // namespace

uint64_t read_u64(std::string_view b) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | static_cast<uint8_t>(b[i]);
  return v;
}

std::string encode_frame(FrameType type, std::string_view body) {
  std::string out;
  out.reserve(kFrameHeaderBytes + body.size());
  out += static_cast<char>(type);
  put_u32(out, static_cast<uint32_t>(body.size()));
  out.append(body);
  return out;
}

std::string encode_hello(const Hello& hello) {
  std::string body(kProtocolName, kProtocolNameBytes);
  put_u16(body, hello.version);
  put_short_text(body, hello.program);
  put_short_text(body, hello.token);
  put_u64(body, hello.sent);
  put_u64(body, hello.received);
  return encode_frame(FrameType::hello, body);
}

std::string encode_numbered(FrameType type, uint64_t number, std::string_view payload) {
  std::string body;
  body.reserve(8 + payload.size());
  put_u64(body, number);
  body.append(payload);
  return encode_frame(type, body);
}

// Gives the whole ack frame, header included: 5 + 8 = 13 bytes.
std::string encode_count(uint64_t count) {
  std::string body;
  put_u64(body, count);
  return encode_frame(FrameType::ack, body);
}

std::string encode_bye(ByeWhy why, std::string_view words) {
  std::string body(1, static_cast<char>(why));
  // Cut to the same limit next() enforces on a bye, so long words are shortened instead of making
  // the frame garbage to the receiver.
  body.append(words.substr(0, kMaxByeWordsBytes));
  return encode_frame(FrameType::bye, body);
}

// Fields are filled as they are read, so after garbage the hello may be partly overwritten; use it
// whole only on ok.
HelloCheck decode_hello(std::string_view body, Hello& hello) {
  if (body.size() < kProtocolNameBytes + 2 || body.compare(0, kProtocolNameBytes, kProtocolName) != 0)
    return HelloCheck::garbage;
  hello.version = static_cast<uint16_t>(static_cast<uint8_t>(body[16]) << 8 | static_cast<uint8_t>(body[17]));
  // A later version may lay out the rest otherwise: its number is all that is read.
  if (hello.version != kProtocolVersion) return HelloCheck::other_version;
  size_t at = kProtocolNameBytes + 2;
  auto short_text = [&](std::string& out) {
    if (at >= body.size()) return false;
    const size_t n = static_cast<uint8_t>(body[at++]);
    // at never passes body.size(), so the subtraction cannot wrap.
    if (n > kMaxNameBytes || body.size() - at < n) return false;
    out.assign(body.substr(at, n));
    at += n;
    return true;
  };
  if (!short_text(hello.program) || !short_text(hello.token)) return HelloCheck::garbage;
  // Exactly the two counts must remain; trailing bytes are refused too.
  if (body.size() - at != 16) return HelloCheck::garbage;
  hello.sent = read_u64(body.substr(at));
  hello.received = read_u64(body.substr(at + 8));
  return HelloCheck::ok;
}

std::optional<Frame> FrameReader::next() {
  if (fault_ != Fault::none) return std::nullopt;
  // A view into buffer_, invalid once the buffer is erased or cleared.
  const std::string_view rest = std::string_view(buffer_).substr(start_);
  auto wait_for_more = [&]() -> std::optional<Frame> {
    // Keep only the frame begun, so the buffer never holds more than one.
    if (start_ > 0) {
      buffer_.erase(0, start_);
      start_ = 0;
    }
    return std::nullopt;
  };
  if (rest.empty()) return wait_for_more();
  const auto type = static_cast<uint8_t>(rest[0]);
  const bool is_hello = type == static_cast<uint8_t>(FrameType::hello);
  // Before the hello, a bye may still say why the other side will not talk.
  const bool allowed = after_hello_ ? !is_hello : is_hello || type == static_cast<uint8_t>(FrameType::bye);
  // Judged on the first byte alone, so a foreign stream is refused without waiting for a full
  // header.
  if (!known_type(type) || !allowed) {
    fault_ = Fault::garbage;
    return std::nullopt;
  }
  if (rest.size() < kFrameHeaderBytes) return wait_for_more();
  const uint64_t length = read_u32(rest.substr(1));
  bool fits = true;
  switch (static_cast<FrameType>(type)) {
    case FrameType::hello:
      // Something else than this protocol, whose first bytes only look like a hello.
      if (length > kMaxHelloBytes) {
        fault_ = Fault::garbage;
        return std::nullopt;
      }
      break;
    case FrameType::message:
    case FrameType::echo:
      // Also keeps length - 8 below from wrapping. With a payload limit of 4096, a length of 4104
      // fits and 4105 does not.
      if (length < 8) {
        fault_ = Fault::garbage;
        return std::nullopt;
      }
      fits = length - 8 <= max_payload_bytes_;
      break;
    case FrameType::ack:
      if (length != 8) fault_ = Fault::garbage;
      break;
    case FrameType::alive:
      if (length != 0) fault_ = Fault::garbage;
      break;
    case FrameType::bye:
      if (length < 1 || length > 1 + kMaxByeWordsBytes) fault_ = Fault::garbage;
      break;
  }
  if (fault_ != Fault::none) return std::nullopt;
  // Refused from the header alone, before the body is buffered.
  if (!fits) {
    fault_ = Fault::too_large;
    claimed_bytes_ = length - 8;
    return std::nullopt;
  }
  if (rest.size() - kFrameHeaderBytes < length) return wait_for_more();
  Frame frame{static_cast<FrameType>(type), std::string(rest.substr(kFrameHeaderBytes, length))};
  // Only the offset moves here; erasing waits until the bytes run out, so several frames from one
  // feed don't each shift the buffer.
  start_ += kFrameHeaderBytes + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return frame;
}

}  // namespace platform::net
