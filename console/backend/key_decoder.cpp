#include "console/backend/key_decoder.h"

#include <array>

namespace {

constexpr size_t kMaxParams = 32;  // longer parameter strings are no key of ours

TerminalEvent key_event(uint8_t ch, uint8_t scan = 0) {
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::key;
  e.key = KeyPress{ch, scan};
  return e;
}

TerminalEvent break_event() {
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::break_key;
  return e;
}

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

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

// F1-F12 with modifiers. Where several are held the PC gives only one code;
// Alt wins over Ctrl, Ctrl over Shift (all of them trap as the same key).
TerminalEvent function_key(int n, Modifiers mods) {
  if (n <= 10) {
    uint8_t base = mods.alt ? pc_scan::alt_f1 : mods.ctrl ? pc_scan::ctrl_f1
                 : mods.shift ? pc_scan::shift_f1 : pc_scan::f1;
    return key_event(0, static_cast<uint8_t>(base + n - 1));
  }
  bool twelve = n == 12;
  uint8_t scan = mods.alt ? (twelve ? pc_scan::alt_f12 : pc_scan::alt_f11)
               : mods.ctrl ? (twelve ? pc_scan::ctrl_f12 : pc_scan::ctrl_f11)
               : mods.shift ? (twelve ? pc_scan::shift_f12 : pc_scan::shift_f11)
               : (twelve ? pc_scan::f12 : pc_scan::f11);
  return key_event(0, scan);
}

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

// The key of "CSI n ~" (and rxvt's $ ^ @ endings); 0 when unknown.
// Returns a function key number in fkey (inherent Shift in shifted) or a scan.
struct TildeKey {
  int fkey = 0;
  bool shifted = false;
  uint8_t scan = 0;
};

TildeKey tilde_key(int n) {
  switch (n) {
    case 1: case 7: return {0, false, pc_scan::home};
    case 2: return {0, false, pc_scan::insert};
    case 3: return {0, false, pc_scan::del};
    case 4: case 8: return {0, false, pc_scan::end};
    case 5: return {0, false, pc_scan::page_up};
    case 6: return {0, false, pc_scan::page_down};
    case 11: case 12: case 13: case 14: case 15: return {n - 10, false, 0};
    case 17: case 18: case 19: case 20: case 21: return {n - 11, false, 0};
    case 23: return {11, false, 0};
    case 24: return {12, false, 0};
    // F13-F20 of VT220-style keyboards: what rxvt and the Linux console send
    // for Shift+F3 to Shift+F10.
    case 25: return {3, true, 0};
    case 26: return {4, true, 0};
    case 28: return {5, true, 0};
    case 29: return {6, true, 0};
    case 31: return {7, true, 0};
    case 32: return {8, true, 0};
    case 33: return {9, true, 0};
    case 34: return {10, true, 0};
    default: return {};
  }
}

// Cursor and editing keys by their CSI/SS3 final letter; 0 when not one.
// Deviation: Modifiers on cursor keys
// Their modifiers are not kept: Shift+Up is Up, as on the PC.
uint8_t cursor_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': case 'a': return pc_scan::up;
    case 'B': case 'b': return pc_scan::down;
    case 'C': case 'c': return pc_scan::right;
    case 'D': case 'd': return pc_scan::left;
    case 'H': return pc_scan::home;
    case 'F': return pc_scan::end;
    default: return 0;
  }
}

// A character key given by its Unicode code point (CSI u and xterm's
// modifyOtherKeys forms), Ctrl applied to letters.
void character_key(int cp, Modifiers mods, std::vector<TerminalEvent>& out) {
  if (cp <= 0) return;
  if (mods.ctrl && ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'))) {
    int code = cp & 0x1F;
    out.push_back(code == 3 ? break_event() : key_event(static_cast<uint8_t>(code)));
    return;
  }
  if (cp < 128) {
    // The same codes as the plain bytes: Ctrl+C is the break key, Enter 13...
    switch (cp) {
      case 3: out.push_back(break_event()); return;
      case 10: case 13: out.push_back(key_event(13)); return;
      case 8: case 127: out.push_back(key_event(8)); return;
      default: out.push_back(key_event(static_cast<uint8_t>(cp))); return;
    }
  }
  // Deviation: Characters outside code page 437 are ignored
  if (auto code = unicode_to_cp437(static_cast<char32_t>(cp)); code && *code != 0)
    out.push_back(key_event(*code));
}

}  // namespace

bool is_decoded_scan(uint8_t scan) {
  if (scan >= pc_scan::f1 && scan <= pc_scan::f1 + 9) return true;
  if (scan >= pc_scan::shift_f1 && scan <= pc_scan::alt_f1 + 9) return true;
  if (scan >= pc_scan::f11 && scan <= pc_scan::alt_f12) return true;
  switch (scan) {
    case pc_scan::shift_tab: case pc_scan::home: case pc_scan::up: case pc_scan::page_up:
    case pc_scan::left: case pc_scan::right: case pc_scan::end: case pc_scan::down:
    case pc_scan::page_down: case pc_scan::insert: case pc_scan::del:
      return true;
    default:
      return false;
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
      return last_byte_us_ + kEscapeWait_us;
    case State::csi:
    case State::ss3:
      if (params_.empty() && !overlong_) return last_byte_us_ + kEscapeWait_us;
      return last_byte_us_ + kStaleSequence_us;
    case State::linux_fkey:
      return last_byte_us_ + kStaleSequence_us;
  }
  return std::nullopt;
}

void KeyDecoder::expire(int64_t now_us, std::vector<TerminalEvent>& out) {
  auto deadline = deadline_us();
  if (!deadline || now_us < *deadline) return;
  switch (state_) {
    case State::escape:
      out.push_back(key_event(27));
      break;
    case State::escape_escape:
      out.push_back(key_event(27));
      out.push_back(key_event(27));
      break;
    case State::csi:
    case State::ss3:
      if (params_.empty() && !overlong_) {
        // ESC [ or ESC O alone: Alt+[ / Alt+O, given as the character.
        if (alt_) out.push_back(key_event(27));
        out.push_back(key_event(state_ == State::csi ? '[' : 'O'));
      }
      break;  // a longer unfinished sequence is dropped whole
    default:
      break;
  }
  reset();
}

void KeyDecoder::feed(std::string_view bytes, int64_t now_us, std::vector<TerminalEvent>& out) {
  expire(now_us, out);
  for (char c : bytes) take_byte(static_cast<uint8_t>(c), out);
  if (!bytes.empty()) last_byte_us_ = now_us;
}

void KeyDecoder::ground_byte(uint8_t b, bool /*alt*/, std::vector<TerminalEvent>& out) {
  // Deviation: Alt+letter gives the letter
  // Alt+key arrives as ESC key; the PC's Alt+letter codes are not used by the
  // programs, so the key is given as typed.
  if (b == 0x03) {
    out.push_back(break_event());
  } else if (b == 0x1B) {
    state_ = State::escape;
  } else if (b == 0x0A || b == 0x0D) {
    out.push_back(key_event(13));
  } else if (b == 0x7F || b == 0x08) {
    out.push_back(key_event(8));
  } else if (b == 0x00) {
    // Deviation: Ctrl+Space gives nothing
    // Ctrl+Space / Ctrl+@: no one-character code on the PC.
  } else if (b < 0x80) {
    out.push_back(key_event(b));
  } else if (b >= 0xC2 && b <= 0xDF) {
    state_ = State::utf8, utf8_cp_ = b & 0x1F, utf8_left_ = 1, utf8_min_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    state_ = State::utf8, utf8_cp_ = b & 0x0F, utf8_left_ = 2, utf8_min_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    state_ = State::utf8, utf8_cp_ = b & 0x07, utf8_left_ = 3, utf8_min_ = 0x10000;
  }
  // other bytes (stray continuations, C0, C1, F5-FF) are not characters: dropped
}

void KeyDecoder::take_byte(uint8_t b, std::vector<TerminalEvent>& out) {
  switch (state_) {
    case State::ground:
      ground_byte(b, false, out);
      return;

    case State::utf8:
      if (b >= 0x80 && b <= 0xBF) {
        utf8_cp_ = (utf8_cp_ << 6) | (b & 0x3F);
        if (--utf8_left_ == 0) {
          char32_t cp = utf8_cp_;
          reset();
          if (cp >= utf8_min_ && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
            character_key(static_cast<int>(cp), {}, out);
        }
        return;
      }
      reset();  // a broken character is dropped; the byte starts afresh
      ground_byte(b, false, out);
      return;

    case State::escape:
      if (b == '[') {
        state_ = State::csi;
      } else if (b == 'O') {
        state_ = State::ss3;
      } else if (b == 0x1B) {
        state_ = State::escape_escape;
      } else {
        reset();
        ground_byte(b, true, out);
      }
      return;

    case State::escape_escape:
      // ESC ESC [ ... is Alt with a cursor or function key (rxvt);
      // otherwise the first ESC was the Escape key.
      if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::csi : State::ss3;
        alt_ = true;
      } else {
        out.push_back(key_event(27));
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
      } else if (b == 0x1B) {
        reset();
        state_ = State::escape;
      } else if (b < 0x20 || b == 0x7F) {
        ground_byte(b, false, out);  // a control key typed in between is taken as such
      } else {
        reset();  // not a sequence of ours: dropped
        if (b >= 0x80) ground_byte(b, false, out);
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
      } else if (b == 0x1B) {
        reset();  // the unfinished sequence is dropped; a new one starts
        state_ = State::escape;
      } else if (b < 0x20 || b == 0x7F) {
        // A control key typed in the middle is taken; the sequence goes on.
        State keep = state_;
        if (b == 0x03) {
          out.push_back(break_event());
        } else {
          ground_byte(b, false, out);
        }
        state_ = keep;
      } else {
        reset();  // a byte no sequence holds: the sequence is dropped
        ground_byte(b, false, out);
      }
      return;
    }
  }
}

void KeyDecoder::finish_csi(uint8_t final_byte, std::vector<TerminalEvent>& out) {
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
          character_key(param(2, 0), modifiers_from_param(param(1, 1)), out);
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
      } else if (key.scan) {
        out.push_back(key_event(0, key.scan));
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
      out.push_back(key_event(0, pc_scan::shift_tab));
      return;
    case 'u':  // CSI code ; mod u
      character_key(param(0, 0), modifiers_from_param(param(1, 1)), out);
      return;
    default:
      if (uint8_t scan = cursor_key(final_byte)) out.push_back(key_event(0, scan));
      return;  // anything else is no key of ours: dropped
  }
}

void KeyDecoder::finish_ss3(uint8_t final_byte, std::vector<TerminalEvent>& out) {
  auto parsed = numeric_params(params_);
  if (!parsed) return;
  const std::vector<int>& p = *parsed;
  if (final_byte >= 'P' && final_byte <= 'S') {
    int m = p.empty() ? 1 : (p.size() >= 2 ? p[1] : p[0]);
    Modifiers mods = modifiers_from_param(m);
    mods.alt = mods.alt || alt_;
    out.push_back(function_key(final_byte - 'P' + 1, mods));
    return;
  }
  if (uint8_t scan = cursor_key(final_byte)) {
    out.push_back(key_event(0, scan));
    return;
  }
  // The numeric keypad in application mode.
  static constexpr std::string_view keypad_finals = "jklmnopqrstuvwxyXMI";
  static constexpr std::string_view keypad_chars = "*+,-./0123456789=\r\t";
  if (auto i = keypad_finals.find(static_cast<char>(final_byte)); i != std::string_view::npos)
    out.push_back(key_event(static_cast<uint8_t>(keypad_chars[i])));
}
