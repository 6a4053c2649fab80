// The frames and the hello as bytes: what is cut out of a stream however it
// is split, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/connection.h"
#include "platform/net/wire.h"

using namespace platform::net;

namespace {

// Feeds the bytes in pieces of step and empties the reader after each piece, as a connection does
// after each read. One piece may complete several frames or none, so next() is asked until it has
// no more. A step of 0 would never end.
std::vector<Frame> read_all(FrameReader& reader, const std::string& bytes, size_t step) {
  std::vector<Frame> frames;
  for (size_t at = 0; at < bytes.size(); at += step) {
    reader.feed(std::string_view(bytes).substr(at, step));
    while (auto f = reader.next()) frames.push_back(*f);
  }
  return frames;
}

// The hello and the later frames go through the same reader in two rounds, because hello_done()
// has to be called between them.
TEST(NetWire, FramesComeOutWholeHoweverTheBytesAreSplit) {
  Hello hello;
  hello.program = "football";
  hello.token = "0123abcd";
  hello.sent = 7;
  // A count that needs more than 32 bits: cut to 32, it would come back as 0.
  hello.received = 1ull << 40;
  // The explicit length 4 keeps the zero byte inside the payload; built from the bare literal, the
  // string would end after "ab".
  const std::string after = encode_numbered(FrameType::message, 1, std::string("ab\0c", 4)) + encode_count(3) +
                            encode_frame(FrameType::alive, "") + encode_numbered(FrameType::echo, 2, "") +
                            encode_bye(ByeWhy::player, "bye");
  // Step 1 cuts through every header and number; 1000 is longer than either stream, so there
  // everything arrives in one piece.
  for (size_t step : {1u, 2u, 5u, 7u, 1000u}) {
    // The limit of 16 does not stop the hello, whose program and token alone make up 16
    // characters.
    FrameReader reader(16);
    auto first = read_all(reader, encode_hello(hello), step);
    ASSERT_EQ(first.size(), 1u) << step;
    Hello got;
    ASSERT_EQ(decode_hello(first[0].body, got), HelloCheck::ok);
    EXPECT_EQ(got.program, "football");
    EXPECT_EQ(got.token, "0123abcd");
    EXPECT_EQ(got.sent, 7u);
    EXPECT_EQ(got.received, 1ull << 40);
    reader.hello_done();
    auto frames = read_all(reader, after, step);
    ASSERT_EQ(frames.size(), 5u) << step;
    EXPECT_EQ(frames[0].type, FrameType::message);
    // A numbered body starts with its number in eight bytes; the payload begins at offset 8.
    EXPECT_EQ(read_u64(frames[0].body), 1u);
    EXPECT_EQ(frames[0].body.substr(8), std::string("ab\0c", 4));
    EXPECT_EQ(read_u64(frames[1].body), 3u);
    EXPECT_EQ(frames[2].type, FrameType::alive);
    EXPECT_EQ(frames[3].type, FrameType::echo);
    // The first byte is the reason, the text follows. The literal is split because \x01b would be
    // read as the single byte 0x1b.
    EXPECT_EQ(frames[4].body, "\x01" "bye");
    EXPECT_EQ(reader.fault(), FrameReader::Fault::none);
    EXPECT_EQ(reader.pending_bytes(), 0u);
  }
}

TEST(NetWire, WrongBytesAreFaultsAndNothingMoreIsRead) {
  Hello hello;
  hello.program = "football";
  struct Case {
    const char* what;
    // Decides whether hello_done() is called before the bytes are fed: a well-formed message is
    // garbage before it, a well-formed hello after it.
    bool after_hello;
    std::string bytes;
    FrameReader::Fault fault;
  };
  const Case cases[] = {
      {"a web browser", false, "GET / HTTP/1.1\r\n\r\n", FrameReader::Fault::garbage},
      {"text starting like a hello", false, "HELLO THERE", FrameReader::Fault::garbage},
      {"a message before the hello", false, encode_numbered(FrameType::message, 1, "x"), FrameReader::Fault::garbage},
      {"a second hello", true, encode_hello(hello), FrameReader::Fault::garbage},
      {"an unknown type", true, std::string("Z\0\0\0\0", 5), FrameReader::Fault::garbage},
      {"an ack of the wrong size", true, encode_frame(FrameType::ack, "1234"), FrameReader::Fault::garbage},
      {"a keepalive with a body", true, encode_frame(FrameType::alive, "x"), FrameReader::Fault::garbage},
      {"an empty bye", true, encode_frame(FrameType::bye, ""), FrameReader::Fault::garbage},
      {"a message without its number", true, encode_frame(FrameType::message, "1234"), FrameReader::Fault::garbage},
      {"a message over the limit", true, encode_numbered(FrameType::message, 1, std::string(17, 'x')),
       FrameReader::Fault::too_large},
      // Only the header is needed to refuse it: the 4 GB are never waited for.
      {"a header claiming 4 GB", true, std::string("M\xff\xff\xff\xff", 5), FrameReader::Fault::too_large},
  };
  for (const auto& c : cases) {
    FrameReader reader(16);
    if (c.after_hello) reader.hello_done();
    reader.feed(c.bytes);
    // An empty result alone could also mean that the reader waits for more bytes; the fault
    // checked next tells the two apart.
    EXPECT_FALSE(reader.next().has_value()) << c.what;
    EXPECT_EQ(reader.fault(), c.fault) << c.what;
    // A fault is final: even a correct keepalive, which a reader past its hello would otherwise
    // give out, must not appear any more.
    reader.feed(encode_frame(FrameType::alive, ""));
    EXPECT_FALSE(reader.next().has_value()) << c.what;
  }
}

// Without hello_done() the reader still takes a bye, so a host can refuse a player before any
// hello. The text may be empty, as the reason byte keeps the body from being so.
TEST(NetWire, AByeMayComeInsteadOfAHello) {
  FrameReader reader(16);
  reader.feed(encode_bye(ByeWhy::seat_taken, ""));
  auto f = reader.next();
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->type, FrameType::bye);
}

TEST(NetWire, HellosOfOtherVersionsAndOtherProtocols) {
  Hello later;
  later.version = 2;
  later.program = "football";
  // decode_hello() takes the body alone, so the frame header is cut off first.
  std::string body = encode_hello(later).substr(kFrameHeaderBytes);
  // A later version may change everything after its number.
  body.resize(kProtocolNameBytes + 2);
  body += "whatever version 2 says";
  Hello got;
  EXPECT_EQ(decode_hello(body, got), HelloCheck::other_version);
  // The other side's version is filled in although the hello is not accepted.
  EXPECT_EQ(got.version, 2);

  Hello ours;
  ours.program = "football";
  const std::string good = encode_hello(ours).substr(kFrameHeaderBytes);
  EXPECT_EQ(decode_hello(good, got), HelloCheck::ok);
  std::string other_name = good;
  other_name[0] = 'X';
  EXPECT_EQ(decode_hello(other_name, got), HelloCheck::garbage);
  // The body has to fit exactly: one byte less or one byte more is garbage.
  EXPECT_EQ(decode_hello(good.substr(0, good.size() - 1), got), HelloCheck::garbage);
  EXPECT_EQ(decode_hello(good + "x", got), HelloCheck::garbage);
  std::string long_name = good;
  // The byte right after the two version bytes. The body keeps its size, so the refusal has to
  // come from this value.
  long_name[kProtocolNameBytes + 2] = static_cast<char>(200);
  EXPECT_EQ(decode_hello(long_name, got), HelloCheck::garbage);
}

TEST(NetWire, HostAndPortAsAPlayerWritesThem) {
  struct Case {
    const char* where;
    const char* host;
    int port;  // 0: refused
  };
  // An address with several colons and no brackets is taken whole as the host, so an IPv6 address
  // needs brackets to carry a port.
  const Case cases[] = {
      {"example.org", "example.org", kDefaultPort},
      {"192.168.1.20:5000", "192.168.1.20", 5000},
      {"[2001:db8::5]:65535", "2001:db8::5", 65535},
      {"[::1]", "::1", kDefaultPort},
      {"2001:db8::5", "2001:db8::5", kDefaultPort},
      {"host:0", "", 0},
      {"host:65536", "", 0},
      {"host:", "", 0},
      {"host:12a", "", 0},
      {":5000", "", 0},
      {"[::1", "", 0},
      {"[::1]x", "", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    std::string host, error;
    uint16_t port = 0;
    const bool ok = split_host_port(c.where, host, port, error);
    // Port 0 is itself refused, so it can mark the refused rows without a flag of its own.
    EXPECT_EQ(ok, c.port != 0) << c.where << ": " << error;
    if (ok) {
      EXPECT_EQ(host, c.host) << c.where;
      EXPECT_EQ(port, c.port) << c.where;
    } else {
      EXPECT_FALSE(error.empty()) << c.where;
    }
  }
}

}  // namespace
