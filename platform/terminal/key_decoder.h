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


struct KeyEvent {
  enum class Kind { key, break_key, suspend };
  Kind kind = Kind::key;
  PcKey key{};
  bool operator==(const KeyEvent&) const = default;
};

// PC scan codes of the extended keys.
namespace pc_scan {
constexpr uint8_t ctrl_2 = 3;      // Ctrl+2 (and Ctrl+@, Ctrl+Space): character 0
constexpr uint8_t shift_tab = 15;
constexpr uint8_t f1 = 59;         // F1-F10: 59-68
constexpr uint8_t shift_f1 = 84;   // 84-93
constexpr uint8_t ctrl_f1 = 94;    // 94-103
constexpr uint8_t alt_f1 = 104;    // 104-113
constexpr uint8_t home = 71;
constexpr uint8_t up = 72;
constexpr uint8_t page_up = 73;
constexpr uint8_t left = 75;
constexpr uint8_t right = 77;
constexpr uint8_t end = 79;
constexpr uint8_t down = 80;
constexpr uint8_t page_down = 81;
constexpr uint8_t insert = 82;
constexpr uint8_t del = 83;
constexpr uint8_t alt_1 = 120;     // Alt+1 to Alt+9, Alt+0, Alt+-, Alt+=: 120-131
constexpr uint8_t f11 = 133, f12 = 134;
constexpr uint8_t shift_f11 = 135, shift_f12 = 136;
constexpr uint8_t ctrl_f11 = 137, ctrl_f12 = 138;
constexpr uint8_t alt_f11 = 139, alt_f12 = 140;
}  // namespace pc_scan

// The US keyboard's scan code of a printable ASCII character or control
// code; 0 for anything else.
uint8_t scan_code_of(uint8_t ch);

class KeyDecoder {
 public:
  // A lone ESC (or ESC [ / ESC O) is the Escape key (Alt+[ / Alt+O) when no
  // byte follows within this time; a longer unfinished sequence is dropped
  // after kStaleSequence_us.
  static constexpr int64_t kEscapeWait_us = 50000;
  static constexpr int64_t kStaleSequence_us = 1000000;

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
  char32_t utf8_cp_ = 0;
  int utf8_left_ = 0;
  char32_t utf8_min_ = 0;        // smallest code point this length may encode
  int64_t last_byte_us_ = 0;
};
