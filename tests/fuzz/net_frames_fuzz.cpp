// Arbitrary bytes from the other player's machine, split at arbitrary
// points, never crash the frame reader nor make it keep more than one
// frame's bytes, and every frame it gives is one the link may take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/net/wire.h"

using namespace platform::net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t steer = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr size_t kMaxPayload = 64;
  FrameReader reader(kMaxPayload);
  size_t pos = 0, chunk_no = 0;
  bool hello_seen = false;
  while (pos < bytes.size()) {
    size_t len = 1 + (static_cast<size_t>(steer) * (chunk_no + 3) + pos) % 23;
    if (len > bytes.size() - pos) len = bytes.size() - pos;
    reader.feed(bytes.substr(pos, len));
    pos += len;
    ++chunk_no;
    while (auto frame = reader.next()) {
      switch (frame->type) {
        case FrameType::hello: {
          if (hello_seen || frame->body.size() > kMaxHelloBytes) std::abort();
          Hello hello;
          if (decode_hello(frame->body, hello) == HelloCheck::ok &&
              (hello.program.size() > kMaxNameBytes || hello.token.size() > kMaxNameBytes))
            std::abort();
          hello_seen = true;
          reader.hello_done();
          break;
        }
        case FrameType::message:
        case FrameType::echo:
          if (!hello_seen || frame->body.size() < 8 || frame->body.size() > 8 + kMaxPayload) std::abort();
          break;
        case FrameType::ack:
          if (!hello_seen || frame->body.size() != 8) std::abort();
          break;
        case FrameType::alive:
          if (!hello_seen || !frame->body.empty()) std::abort();
          break;
        case FrameType::bye:
          if (frame->body.empty() || frame->body.size() > 1 + kMaxByeWordsBytes) std::abort();
          break;
        default: std::abort();
      }
    }
    // What is kept is at most one frame begun.
    if (reader.pending_bytes() > kFrameHeaderBytes + kMaxHelloBytes + 8 + kMaxPayload) std::abort();
    if (reader.fault() != FrameReader::Fault::none) break;
  }
  return 0;
}
