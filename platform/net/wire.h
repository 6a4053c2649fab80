// The bytes two machines of one game exchange: frames of a type byte and a
// length, and the hello that opens every connection. Pure functions on
// buffers, so a test or a fuzz target reads the same code as the connection.
//
//   frame    type (1 byte) | body length (4 bytes, big-endian) | body
//   hello    'H': kProtocolName (16 bytes) | version (2) | program (1-byte
//            length and text) | token (the same) | sent (8) | received (8)
//   message  'M': number (8) | payload         the sender's own, numbered from 1
//   echo     'E': number (8) | payload         the receiver's own, as the host kept it
//   ack      'A': how many messages were received (8)
//   alive    'K': empty, sent when nothing else was for a while
//   bye      'B': why (1) | words
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

inline constexpr char kProtocolName[] = "SPORTS-DISK-LINK";  // exactly 16 bytes
inline constexpr size_t kProtocolNameBytes = 16;
inline constexpr uint16_t kProtocolVersion = 1;
inline constexpr size_t kFrameHeaderBytes = 5;
inline constexpr size_t kMaxHelloBytes = 600;
inline constexpr size_t kMaxByeWordsBytes = 200;
inline constexpr size_t kMaxNameBytes = 64;  // a program's name, a token

enum class FrameType : uint8_t {
  hello = 'H', message = 'M', echo = 'E', ack = 'A', alive = 'K', bye = 'B'
};

// Why a bye was sent.
enum class ByeWhy : uint8_t {
  player = 1,       // the player ended the game
  seat_taken = 2,   // a second player while one is in the game
  wrong_token = 3,  // a session token that is not this game's
  broken = 4,       // the other side broke the protocol (the words say how)
};

struct Hello {
  uint16_t version = kProtocolVersion;
  std::string program;
  std::string token;
  uint64_t sent = 0;      // how many messages of its own the sender has
  uint64_t received = 0;  // how many of the other side's it has
};

struct Frame {
  FrameType type = FrameType::alive;
  std::string body;
};

std::string encode_frame(FrameType type, std::string_view body);
std::string encode_hello(const Hello& hello);
std::string encode_numbered(FrameType type, uint64_t number, std::string_view payload);
std::string encode_count(uint64_t count);  // an ack's body
std::string encode_bye(ByeWhy why, std::string_view words);

uint64_t read_u64(std::string_view bytes);  // the first 8 bytes, big-endian

enum class HelloCheck { ok, garbage, other_version };
// The hello in a frame's body; other_version sets only hello.version.
HelloCheck decode_hello(std::string_view body, Hello& hello);

// Cuts frames out of the bytes as they come. Before the hello only a hello
// or a bye is accepted; after it, only the other kinds, each within its size. The
// bytes kept never exceed one frame's header and largest body.
class FrameReader {
 public:
  enum class Fault { none, garbage, too_large };

  explicit FrameReader(size_t max_payload_bytes) : max_payload_bytes_(max_payload_bytes) {}
  void feed(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole frame, or nullopt (then fault() says whether the bytes
  // were wrong or merely incomplete). After a fault nothing more is read.
  std::optional<Frame> next();
  void hello_done() { after_hello_ = true; }
  Fault fault() const { return fault_; }
  // For a too_large fault: the size the frame claimed.
  uint64_t claimed_bytes() const { return claimed_bytes_; }
  // Bytes of a frame begun but not ended.
  size_t pending_bytes() const { return buffer_.size() - start_; }

 private:
  size_t max_payload_bytes_;
  std::string buffer_;
  size_t start_ = 0;
  bool after_hello_ = false;
  Fault fault_ = Fault::none;
  uint64_t claimed_bytes_ = 0;
};

}  // namespace platform::net
