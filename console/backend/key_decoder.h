// Turns the bytes a terminal sends for key presses into the PC's key codes:
// one-character keys by their code, extended keys as code 0 and a scan code,
// Ctrl+C as the break key. Pure: bytes and the time they arrived go in,
// events come out, so it can be tested and fuzzed without a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_console.h"

// PC scan codes of the extended keys the decoder gives.
namespace pc_scan {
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
constexpr uint8_t f11 = 133, f12 = 134;
constexpr uint8_t shift_f11 = 135, shift_f12 = 136;
constexpr uint8_t ctrl_f11 = 137, ctrl_f12 = 138;
constexpr uint8_t alt_f11 = 139, alt_f12 = 140;
}  // namespace pc_scan

// True for every extended scan code the decoder can give.
bool is_decoded_scan(uint8_t scan);

class KeyDecoder {
 public:
  // A lone ESC (or ESC [ / ESC O) is the Escape key (Alt+[ / Alt+O) when no
  // byte follows within this time; a longer unfinished sequence is dropped
  // after kStaleSequence_us.
  static constexpr int64_t kEscapeWait_us = 50000;
  static constexpr int64_t kStaleSequence_us = 1000000;

  // Decodes bytes that arrived at now_us, appending events to out. Anything
  // left waiting from before is settled first if its time has run out.
  void feed(std::string_view bytes, int64_t now_us, std::vector<TerminalEvent>& out);
  // Settles a waiting sequence whose time has run out by now_us.
  void expire(int64_t now_us, std::vector<TerminalEvent>& out);
  // When expire() must next be called, or nullopt when nothing waits.
  std::optional<int64_t> deadline_us() const;

 private:
  enum class State { ground, escape, escape_escape, csi, ss3, linux_fkey, utf8 };

  void take_byte(uint8_t b, std::vector<TerminalEvent>& out);
  void ground_byte(uint8_t b, bool alt, std::vector<TerminalEvent>& out);
  void finish_csi(uint8_t final_byte, std::vector<TerminalEvent>& out);
  void finish_ss3(uint8_t final_byte, std::vector<TerminalEvent>& out);
  void reset();

  State state_ = State::ground;
  bool alt_ = false;             // the sequence came after an extra ESC
  std::string params_;           // parameter bytes of CSI / SS3, capped
  bool overlong_ = false;        // params_ overflowed: drop at the final byte
  char32_t utf8_cp_ = 0;
  int utf8_left_ = 0;
  char32_t utf8_min_ = 0;        // smallest code point this length may encode
  int64_t last_byte_us_ = 0;
};
