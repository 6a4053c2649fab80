#include "platform/terminal/key_decoder.h"

#include <array>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr size_t kMaxParams = 32;  // longer parameter strings are no key of ours
constexpr uint8_t kCtrlC = 0x03, kCtrlZ = 0x1A, kEsc = 0x1B;

KeyEvent key_event(uint8_t ch, uint8_t scan) { return KeyEvent{KeyEvent::Kind::key, PcKey{ch, scan}}; }
KeyEvent extended(uint8_t scan) { return key_event(0, scan); }
KeyEvent break_event() { return KeyEvent{KeyEvent::Kind::break_key, {}}; }
KeyEvent suspend_event() { return KeyEvent{KeyEvent::Kind::suspend, {}}; }

using Modifiers = PcModifiers;

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
Modifiers modifiers_from_param(int m) {
  Modifiers mods;
  if (m < 2) return mods;
  int bits = m - 1;
  mods.shift = (bits & 1) != 0;
  mods.alt = (bits & 2) != 0 || (bits & 8) != 0;  // meta counts as Alt
  mods.ctrl = (bits & 4) != 0;
  return mods;
}

// A one-byte key: the control codes as the PC's keys gave them, Ctrl+C as
// the break key, Ctrl+Z as the terminal's suspend key.
void plain_key(uint8_t b, std::vector<KeyEvent>& out) {
  switch (b) {
    // Deviation: Ctrl+C is Ctrl+Break
    case kCtrlC: out.push_back(break_event()); return;
    // Deviation: Ctrl+Z suspends
    case kCtrlZ: out.push_back(suspend_event()); return;
    case 0x00: out.push_back(extended(pc_scan::ctrl_2)); return;  // Ctrl+Space, Ctrl+@, Ctrl+2
    case 0x0A: case 0x0D: out.push_back(key_event(13, scan_code_of(13))); return;
    case 0x08: case 0x7F: out.push_back(key_event(8, scan_code_of(8))); return;
    default: out.push_back(key_event(b, scan_code_of(b))); return;
  }
}

// Alt with a character: the BIOS's Alt codes for letters, the top row's
// digits, minus and equals; it gave none for the other keys.
void alt_key(char32_t c, std::vector<KeyEvent>& out) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    out.push_back(extended(scan_code_of(static_cast<uint8_t>(c))));
  } else if (c >= '1' && c <= '9') {
    out.push_back(extended(static_cast<uint8_t>(pc_scan::alt_1 + (c - '1'))));
  } else if (c == '0' || c == '-' || c == '=') {
    out.push_back(extended(static_cast<uint8_t>(pc_scan::alt_1 + (c == '0' ? 9 : c == '-' ? 10 : 11))));
  } else if (c == kCtrlC) {
    out.push_back(break_event());
  }
}

// F1-F12 and the cursor keys with modifiers, as the PC's keyboard gives them.
KeyEvent function_key(int n, Modifiers mods) { return KeyEvent{KeyEvent::Kind::key, pc_function_key(n, mods)}; }

using MovementKey = PcMovement;
KeyEvent movement_key(MovementKey key, Modifiers mods) {
  return KeyEvent{KeyEvent::Kind::key, pc_movement_key(key, mods)};
}
constexpr MovementKey kUp = PcMovement::up, kDown = PcMovement::down, kLeft = PcMovement::left,
                      kRight = PcMovement::right, kHome = PcMovement::home, kEnd = PcMovement::end,
                      kPageUp = PcMovement::page_up, kPageDown = PcMovement::page_down,
                      kInsert = PcMovement::insert, kDelete = PcMovement::del;

// Parameters of a CSI/SS3 sequence as numbers; nullopt when they are not
// plain numbers separated by ';' (private markers, sub-parameters...).
// An empty field is 0 here; callers treat 0 as "not given".
std::optional<std::vector<int>> numeric_params(const std::string& params) {
  std::vector<int> out;
  if (params.empty()) return out;
  int value = 0;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (value < 100000) value = value * 10 + (c - '0');
    } else if (c == ';') {
      out.push_back(value);
      value = 0;
    } else {
      return std::nullopt;
    }
  }
  out.push_back(value);
  return out;
}

// The key of "CSI n ~" (and rxvt's $ ^ @ endings): a function key number
// (with an inherent Shift) or a cursor key; neither when unknown.
struct TildeKey {
  int fkey = 0;
  bool shifted = false;
  std::optional<MovementKey> movement;
};

TildeKey tilde_key(int n) {
  switch (n) {
    case 1: case 7: return {0, false, kHome};
    case 2: return {0, false, kInsert};
    case 3: return {0, false, kDelete};
    case 4: case 8: return {0, false, kEnd};
    case 5: return {0, false, kPageUp};
    case 6: return {0, false, kPageDown};
    case 11: case 12: case 13: case 14: case 15: return {n - 10, false, {}};
    case 17: case 18: case 19: case 20: case 21: return {n - 11, false, {}};
    case 23: return {11, false, {}};
    case 24: return {12, false, {}};
    // F13-F20 of VT220-style keyboards: what rxvt and the Linux console send
    // for Shift+F3 to Shift+F10.
    case 25: return {3, true, {}};
    case 26: return {4, true, {}};
    case 28: return {5, true, {}};
    case 29: return {6, true, {}};
    case 31: return {7, true, {}};
    case 32: return {8, true, {}};
    case 33: return {9, true, {}};
    case 34: return {10, true, {}};
    default: return {};
  }
}

// Cursor keys by their CSI/SS3 final letter; nullopt when not one. rxvt
// sends Shift+arrow as CSI a-d and Ctrl+arrow as SS3 a-d.
std::optional<MovementKey> cursor_key(uint8_t final_byte, bool csi, Modifiers& mods) {
  switch (final_byte) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    default: break;
  }
  if (final_byte >= 'a' && final_byte <= 'd') {
    (csi ? mods.shift : mods.ctrl) = true;
    static constexpr MovementKey rxvt[] = {kUp, kDown, kRight, kLeft};
    return rxvt[final_byte - 'a'];
  }
  return std::nullopt;
}

// A character key given by its Unicode code point (CSI u and xterm's
// modifyOtherKeys forms), with its modifiers as the PC applied them.
void character_key(int cp, Modifiers mods, std::vector<KeyEvent>& out) {
  if (cp <= 0 || cp > 0x10FFFF) return;
  const char32_t c = static_cast<char32_t>(cp);
  if (mods.alt) {
    alt_key(c, out);
    return;
  }
  if (mods.ctrl) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      plain_key(static_cast<uint8_t>(c & 0x1F), out);
      return;
    }
    switch (c) {
      case ' ': case '@': case '2': out.push_back(extended(pc_scan::ctrl_2)); return;
      case '[': out.push_back(key_event(27, scan_code_of('['))); return;
      case '\\': out.push_back(key_event(28, scan_code_of('\\'))); return;
      case ']': out.push_back(key_event(29, scan_code_of(']'))); return;
      case '6': case '^': out.push_back(key_event(30, scan_code_of('6'))); return;
      case '-': case '_': out.push_back(key_event(31, scan_code_of('-'))); return;
      case 13: out.push_back(key_event(10, scan_code_of(13))); return;    // Ctrl+Enter
      case 127: out.push_back(key_event(127, scan_code_of(8))); return;  // Ctrl+Backspace
      default: break;
    }
  }
  if (c < 0x80) {
    plain_key(static_cast<uint8_t>(c), out);
    return;
  }
  // Deviation: Characters outside code page 437 are ignored
  if (auto code = unicode_to_cp437(c); code && *code != 0) out.push_back(key_event(*code, 0));
}

}  // namespace

uint8_t scan_code_of(uint8_t ch) {
  static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (ch >= 'a' && ch <= 'z') return kLetters[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return kLetters[ch - 'A'];
  if (ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 10 && ch != 13) return kLetters[ch - 1];  // Ctrl+letter
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(0x02 + (ch - '1'));
  switch (ch) {
    case 8: return 0x0E;    // Backspace
    case 9: return 0x0F;    // Tab
    case 10: case 13: return 0x1C;  // Enter
    case 27: return 0x01;   // Escape
    case 28: return 0x2B;   // Ctrl+backslash
    case 29: return 0x1B;   // Ctrl+]
    case 30: return 0x07;   // Ctrl+6
    case 31: return 0x0C;   // Ctrl+-
    case '0': case ')': return 0x0B;
    case '!': return 0x02;
    case '@': return 0x03;
    case '#': return 0x04;
    case '$': return 0x05;
    case '%': return 0x06;
    case '^': return 0x07;
    case '&': return 0x08;
    case '*': return 0x09;
    case '(': return 0x0A;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    case ' ': return 0x39;
    default: return 0;
  }
}

void KeyDecoder::reset() {
  state_ = State::ground;
  alt_ = false;
  params_.clear();
  overlong_ = false;
  utf8_left_ = 0;
}

std::optional<int64_t> KeyDecoder::deadline_us() const {
  switch (state_) {
    case State::ground:
    case State::utf8:  // settled by the next byte that is not a continuation
      return std::nullopt;
    case State::escape:
    case State::escape_escape:
      return last_byte_us_ + kEscapeWaitUs;
    case State::csi:
    case State::ss3:
      if (params_.empty() && !overlong_) return last_byte_us_ + kEscapeWaitUs;
      return last_byte_us_ + kStaleSequenceUs;
    case State::linux_fkey:
      return last_byte_us_ + kStaleSequenceUs;
  }
  return std::nullopt;
}

void KeyDecoder::expire(int64_t now_us, std::vector<KeyEvent>& out) {
  auto deadline = deadline_us();
  if (!deadline || now_us < *deadline) return;
  switch (state_) {
    case State::escape:
      plain_key(kEsc, out);
      break;
    case State::escape_escape:
      plain_key(kEsc, out);
      plain_key(kEsc, out);
      break;
    case State::csi:
    case State::ss3:
      if (params_.empty() && !overlong_) {
        // ESC [ or ESC O alone: Alt+[ (no code on the PC) or Alt+O.
        if (alt_) plain_key(kEsc, out);
        if (state_ == State::ss3) alt_key('O', out);
      }
      break;  // a longer unfinished sequence is dropped whole
    default:
      break;
  }
  reset();
}

void KeyDecoder::feed(std::string_view bytes, int64_t now_us, std::vector<KeyEvent>& out) {
  expire(now_us, out);
  for (char c : bytes) take_byte(static_cast<uint8_t>(c), out);
  if (!bytes.empty()) last_byte_us_ = now_us;
}

void KeyDecoder::ground_byte(uint8_t b, std::vector<KeyEvent>& out) {
  if (b == kEsc) {
    state_ = State::escape;
  } else if (b < 0x80) {
    plain_key(b, out);
  } else if (const size_t length = utf8_lead_length(b); length != 0) {
    state_ = State::utf8, utf8_bytes_.assign(1, static_cast<char>(b)), utf8_left_ = length - 1;
  }
  // other bytes (stray continuations, C1, F5-FF) are not characters: dropped
}

void KeyDecoder::take_byte(uint8_t b, std::vector<KeyEvent>& out) {
  switch (state_) {
    case State::ground:
      ground_byte(b, out);
      return;

    case State::utf8:
      if (b >= 0x80 && b <= 0xBF) {
        utf8_bytes_ += static_cast<char>(b);
        if (--utf8_left_ == 0) {
          const Utf8Char c = utf8_decode(utf8_bytes_, 0);
          reset();
          if (c.length != 0) character_key(static_cast<int>(c.cp), {}, out);
        }
        return;
      }
      reset();  // a broken character is dropped; the byte starts afresh
      ground_byte(b, out);
      return;

    case State::escape:
      if (b == '[') {
        state_ = State::csi;
      } else if (b == 'O') {
        state_ = State::ss3;
      } else if (b == kEsc) {
        state_ = State::escape_escape;
      } else {
        // Alt+key arrives as ESC and the key.
        reset();
        if (b < 0x80)
          alt_key(b, out);
        else
          ground_byte(b, out);  // beyond ASCII the PC had no key to hold Alt with: the character
      }
      return;

    case State::escape_escape:
      // ESC ESC [ ... is Alt with a cursor or function key (rxvt);
      // otherwise the first ESC was the Escape key.
      if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::csi : State::ss3;
        alt_ = true;
      } else {
        plain_key(kEsc, out);
        state_ = State::escape;
        take_byte(b, out);
      }
      return;

    case State::linux_fkey:
      if (b >= 0x40 && b <= 0x7E) {
        if (b >= 'A' && b <= 'E') {
          Modifiers mods;
          mods.alt = alt_;
          out.push_back(function_key(b - 'A' + 1, mods));
        }
        reset();
      } else if (b == kEsc) {
        reset();
        state_ = State::escape;
      } else if (b < 0x20 || b == 0x7F) {
        plain_key(b, out);  // a control key typed in between is taken as such
      } else {
        reset();  // not a sequence of ours: dropped
        if (b >= 0x80) ground_byte(b, out);
      }
      return;

    case State::csi:
    case State::ss3: {
      bool csi = state_ == State::csi;
      if (csi && b == '[' && params_.empty() && !overlong_) {
        state_ = State::linux_fkey;
        return;
      }
      // rxvt ends its shifted keys with '$', which is otherwise an
      // intermediate byte; it is taken as final after parameters.
      bool rxvt_final = csi && b == '$' && !params_.empty();
      if ((b >= 0x40 && b <= 0x7E) || rxvt_final) {
        if (!overlong_) {
          if (csi)
            finish_csi(b, out);
          else
            finish_ss3(b, out);
        }
        reset();
      } else if (b >= 0x20 && b <= 0x3F) {
        if (params_.size() < kMaxParams)
          params_.push_back(static_cast<char>(b));
        else
          overlong_ = true;
      } else if (b == kEsc) {
        reset();  // the unfinished sequence is dropped; a new one starts
        state_ = State::escape;
      } else if (b < 0x20 || b == 0x7F) {
        plain_key(b, out);  // a control key typed in the middle is taken; the sequence goes on
      } else {
        reset();  // a byte no sequence holds: the sequence is dropped
        ground_byte(b, out);
      }
      return;
    }
  }
}

void KeyDecoder::finish_csi(uint8_t final_byte, std::vector<KeyEvent>& out) {
  // The mouse: CSI < button ; column ; row M for a press (m: a release).
  if (!params_.empty() && params_[0] == '<' && (final_byte == 'M' || final_byte == 'm')) {
    const auto mouse = numeric_params(params_.substr(1));
    if (!mouse || mouse->size() != 3 || final_byte == 'm') return;
    const int button = (*mouse)[0];
    // The left button alone: no motion (32), no wheel (64), none of the others.
    if ((button & (3 | 32 | 64 | 128)) != 0 || (*mouse)[1] < 1 || (*mouse)[2] < 1) return;
    KeyEvent click;
    click.kind = KeyEvent::Kind::click;
    click.column = (*mouse)[1];
    click.row = (*mouse)[2];
    out.push_back(click);
    return;
  }
  auto parsed = numeric_params(params_);
  if (!parsed) return;  // private or sub-parameter forms: not keys of ours
  const std::vector<int>& p = *parsed;
  auto param = [&](size_t i, int fallback) { return i < p.size() && p[i] != 0 ? p[i] : fallback; };

  Modifiers mods;
  switch (final_byte) {
    case '~': case '$': case '^': case '@': {
      int n = param(0, 0);
      if (final_byte == '~') {
        if (n == 27) {  // xterm modifyOtherKeys: CSI 27 ; mod ; code ~
          Modifiers m = modifiers_from_param(param(1, 1));
          m.alt = m.alt || alt_;
          character_key(param(2, 0), m, out);
          return;
        }
        mods = modifiers_from_param(param(1, 1));
      } else {
        mods.shift = final_byte == '$' || final_byte == '@';
        mods.ctrl = final_byte == '^' || final_byte == '@';
      }
      mods.alt = mods.alt || alt_;
      TildeKey key = tilde_key(n);
      if (key.fkey) {
        mods.shift = mods.shift || key.shifted;
        out.push_back(function_key(key.fkey, mods));
      } else if (key.movement) {
        out.push_back(movement_key(*key.movement, mods));
      }
      return;
    }
    case 'P': case 'Q': case 'R': case 'S': {
      // CSI 1;m P (xterm) or CSI m P (some older forms).
      int m = p.size() >= 2 ? param(1, 1) : param(0, 1);
      mods = modifiers_from_param(m);
      mods.alt = mods.alt || alt_;
      out.push_back(function_key(final_byte - 'P' + 1, mods));
      return;
    }
    case 'Z':
      out.push_back(extended(pc_scan::shift_tab));
      return;
    case 'u': {  // CSI code ; mod u
      Modifiers m = modifiers_from_param(param(1, 1));
      m.alt = m.alt || alt_;
      character_key(param(0, 0), m, out);
      return;
    }
    default:
      mods = modifiers_from_param(param(1, 1));
      mods.alt = mods.alt || alt_;
      if (const std::optional<MovementKey> key = cursor_key(final_byte, true, mods)) out.push_back(movement_key(*key, mods));
      return;  // anything else is no key of ours: dropped
  }
}

void KeyDecoder::finish_ss3(uint8_t final_byte, std::vector<KeyEvent>& out) {
  auto parsed = numeric_params(params_);
  if (!parsed) return;
  const std::vector<int>& p = *parsed;
  int m = p.empty() ? 1 : (p.size() >= 2 ? p[1] : p[0]);
  Modifiers mods = modifiers_from_param(m);
  mods.alt = mods.alt || alt_;
  if (final_byte >= 'P' && final_byte <= 'S') {
    out.push_back(function_key(final_byte - 'P' + 1, mods));
    return;
  }
  if (const std::optional<MovementKey> key = cursor_key(final_byte, false, mods)) {
    out.push_back(movement_key(*key, mods));
    return;
  }
  // The numeric keypad in application mode, with the keypad's own scan codes.
  struct KeypadKey {
    char final_byte, ch;
    uint8_t scan;
  };
  static constexpr KeypadKey kKeypad[] = {
      {'j', '*', 0x37}, {'k', '+', 0x4E}, {'l', ',', 0x33}, {'m', '-', 0x4A}, {'n', '.', 0x53},
      {'o', '/', 0x35}, {'p', '0', 0x52}, {'q', '1', 0x4F}, {'r', '2', 0x50}, {'s', '3', 0x51},
      {'t', '4', 0x4B}, {'u', '5', 0x4C}, {'v', '6', 0x4D}, {'w', '7', 0x47}, {'x', '8', 0x48},
      {'y', '9', 0x49}, {'X', '=', 0x0D}, {'M', '\r', 0x1C}, {'I', '\t', 0x0F}};
  for (const KeypadKey& k : kKeypad) {
    if (k.final_byte == static_cast<char>(final_byte)) {
      out.push_back(key_event(static_cast<uint8_t>(k.ch), k.scan));
      return;
    }
  }
}

}  // namespace platform
