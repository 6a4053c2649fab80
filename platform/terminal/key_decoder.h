// Turns the bytes a terminal sends for key presses into the keys the PC's
// BIOS gave: a character code and the scan code of the key (US layout), the
// extended keys as character 0 and their scan code; Ctrl+C is the break key
// and Ctrl+Z asks to suspend. Pure: bytes and the time they arrived go in,
// events come out, so it can be tested and fuzzed without a terminal. Both
// the text programs and the launcher read their keys through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_key.h"
#include "platform/pc_keyboard.h"

namespace platform {


struct KeyEvent {
  // click: the mouse's left button pressed over the cell at column, row
  // (from 1), as a terminal reports it once asked to (SGR form).
  enum class Kind { key, break_key, suspend, click };
  Kind kind = Kind::key;
  PcKey key{};
  int column = 0, row = 0;
  bool operator==(const KeyEvent&) const = default;
};


// The US keyboard's scan code of a printable ASCII character or control
// code; 0 for anything else.
uint8_t scan_code_of(uint8_t ch);

class KeyDecoder {
 public:
  // A lone ESC (or ESC [ / ESC O) is the Escape key (Alt+[ / Alt+O) when no
  // byte follows within this time; a longer unfinished sequence is dropped
  // after kStaleSequenceUs.
  static constexpr int64_t kEscapeWaitUs = 50000;
  static constexpr int64_t kStaleSequenceUs = 1000000;

  // Decodes bytes that arrived at now_us, appending events to out. Anything
  // left waiting from before is settled first if its time has run out.
  void feed(std::string_view bytes, int64_t now_us, std::vector<KeyEvent>& out);
  // Settles a waiting sequence whose time has run out by now_us.
  void expire(int64_t now_us, std::vector<KeyEvent>& out);
  // When expire() must next be called, or nullopt when nothing waits.
  std::optional<int64_t> deadline_us() const;
  // Forgets a sequence half received (the keys typed before a pause).
  void reset();

 private:
  enum class State { ground, escape, escape_escape, csi, ss3, linux_fkey, utf8 };

  void take_byte(uint8_t b, std::vector<KeyEvent>& out);
  void ground_byte(uint8_t b, std::vector<KeyEvent>& out);
  void finish_csi(uint8_t final_byte, std::vector<KeyEvent>& out);
  void finish_ss3(uint8_t final_byte, std::vector<KeyEvent>& out);

  State state_ = State::ground;
  bool alt_ = false;             // the sequence came after an extra ESC
  std::string params_;           // parameter bytes of CSI / SS3, capped
  bool overlong_ = false;        // params_ overflowed: drop at the final byte
  std::string utf8_bytes_;       // the character's bytes so far
  size_t utf8_left_ = 0;
  int64_t last_byte_us_ = 0;
};

}  // namespace platform
