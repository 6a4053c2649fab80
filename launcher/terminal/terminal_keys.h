// Bytes typed at a terminal in raw mode, turned into the PC's BIOS keys
// (scan code and character code, US layout), as the window gives them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "launcher/display.h"

// An escape sequence not yet complete waits here for its next bytes.
struct KeyDecoder {
  std::string pending;
};

struct DecodedKeys {
  std::vector<BiosKey> keys;
  bool break_pressed = false;  // Ctrl+C
};

// Decodes bytes as they arrive; complete keys are appended to out, the start
// of an escape sequence stays pending.
void decode_key_bytes(KeyDecoder& decoder, std::string_view bytes, DecodedKeys& out);

// No further bytes came soon after an incomplete sequence: a lone ESC is the
// Escape key, ESC and one character Alt with it; anything else is dropped.
void flush_pending_keys(KeyDecoder& decoder, DecodedKeys& out);
