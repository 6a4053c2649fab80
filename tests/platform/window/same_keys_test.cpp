// One PC keyboard: the same key pressed in a terminal (the bytes xterm
// sends for it) and in a window (SDL's key event) gives the same PC code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/window/pc_keyboard.h"

using namespace platform;

namespace {

// One row is a single key press given twice, as terminal bytes and as the fields of SDL's key
// event, with the one code that both must produce. A row suits only a key that yields exactly one
// terminal event and some code in the window, since the test asserts both.
struct SameKey {
  const char* what;
  // A std::string can carry a NUL byte: std::string(1, '\0') has length 1, while a plain "\0"
  // literal would convert to an empty string.
  std::string bytes;  // from the terminal
  SDL_Scancode scancode;
  // The unshifted symbol; mod alone tells Shift, so capital Y is SDLK_y with kShift.
  SDL_Keycode keycode;
  Uint16 mod;
  // Character first, then scan code: Enter is {13, 0x1C}, and Up, which has no character, is {0,
  // 0x48}.
  PcKey expected;
};

constexpr Uint16 kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT;

// xterm's modifier parameter is 1 plus 1 for Shift, 2 for Alt or 4 for Ctrl, so 2, 3 and 5 after
// the semicolon pair with kShift, kAlt and kCtrl. A hex escape swallows every hex digit that
// follows, so Alt+1 splits its literal; "\x1bx" needs no split because x is no hex digit. The NUL
// row presses Ctrl+2 on the window side, whose scan code 3 is the one expected.
const SameKey kKeys[] = {
    {"Up", "\x1b[A", SDL_SCANCODE_UP, SDLK_UP, kNone, {0, 0x48}},
    {"Ctrl+Up", "\x1b[1;5A", SDL_SCANCODE_UP, SDLK_UP, kCtrl, {0, 0x8D}},
    {"Alt+Up", "\x1b[1;3A", SDL_SCANCODE_UP, SDLK_UP, kAlt, {0, 0x98}},
    {"Shift+Down stays Down", "\x1b[1;2B", SDL_SCANCODE_DOWN, SDLK_DOWN, kShift, {0, 0x50}},
    {"Ctrl+Down", "\x1b[1;5B", SDL_SCANCODE_DOWN, SDLK_DOWN, kCtrl, {0, 0x91}},
    {"Ctrl+Left", "\x1b[1;5D", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, {0, 0x73}},
    {"Alt+Right", "\x1b[1;3C", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kAlt, {0, 0x9D}},
    {"Home", "\x1b[H", SDL_SCANCODE_HOME, SDLK_HOME, kNone, {0, 0x47}},
    {"Ctrl+Home", "\x1b[1;5H", SDL_SCANCODE_HOME, SDLK_HOME, kCtrl, {0, 0x77}},
    {"End", "\x1b[F", SDL_SCANCODE_END, SDLK_END, kNone, {0, 0x4F}},
    {"Insert", "\x1b[2~", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, {0, 0x52}},
    {"Ctrl+Insert", "\x1b[2;5~", SDL_SCANCODE_INSERT, SDLK_INSERT, kCtrl, {0, 0x92}},
    {"Delete", "\x1b[3~", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, {0, 0x53}},
    {"Alt+Delete", "\x1b[3;3~", SDL_SCANCODE_DELETE, SDLK_DELETE, kAlt, {0, 0xA3}},
    {"Page Up", "\x1b[5~", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kNone, {0, 0x49}},
    {"Ctrl+Page Down", "\x1b[6;5~", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kCtrl, {0, 0x76}},
    {"F1", "\x1bOP", SDL_SCANCODE_F1, SDLK_F1, kNone, {0, 0x3B}},
    {"Shift+F1", "\x1b[1;2P", SDL_SCANCODE_F1, SDLK_F1, kShift, {0, 0x54}},
    {"Alt+F4", "\x1b[1;3S", SDL_SCANCODE_F4, SDLK_F4, kAlt, {0, 0x6B}},
    {"F10", "\x1b[21~", SDL_SCANCODE_F10, SDLK_F10, kNone, {0, 0x44}},
    {"Shift+F10", "\x1b[21;2~", SDL_SCANCODE_F10, SDLK_F10, kShift, {0, 0x5D}},
    {"Ctrl+F10", "\x1b[21;5~", SDL_SCANCODE_F10, SDLK_F10, kCtrl, {0, 0x67}},
    {"F11", "\x1b[23~", SDL_SCANCODE_F11, SDLK_F11, kNone, {0, 133}},
    {"Shift+F11", "\x1b[23;2~", SDL_SCANCODE_F11, SDLK_F11, kShift, {0, 135}},
    {"F12", "\x1b[24~", SDL_SCANCODE_F12, SDLK_F12, kNone, {0, 134}},
    {"Alt+F12", "\x1b[24;3~", SDL_SCANCODE_F12, SDLK_F12, kAlt, {0, 140}},
    {"Enter", "\r", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, {13, 0x1C}},
    {"Tab", "\t", SDL_SCANCODE_TAB, SDLK_TAB, kNone, {9, 0x0F}},
    {"Shift+Tab", "\x1b[Z", SDL_SCANCODE_TAB, SDLK_TAB, kShift, {0, 0x0F}},
    {"Backspace", "\x7f", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, {8, 0x0E}},
    {"Escape", "\x1b", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, {27, 0x01}},
    {"a", "a", SDL_SCANCODE_A, SDLK_a, kNone, {'a', 0x1E}},
    {"capital Y", "Y", SDL_SCANCODE_Y, SDLK_y, kShift, {'Y', 0x15}},
    {"Ctrl+A", "\x01", SDL_SCANCODE_A, SDLK_a, kCtrl, {1, 0x1E}},
    {"Alt+X", "\x1bx", SDL_SCANCODE_X, SDLK_x, kAlt, {0, 0x2D}},
    {"Alt+1", "\x1b" "1", SDL_SCANCODE_1, SDLK_1, kAlt, {0, 0x78}},
    {"Space", " ", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, {' ', 0x39}},
    {"Ctrl+Space is NUL", std::string(1, '\0'), SDL_SCANCODE_2, SDLK_2, kCtrl, {0, 0x03}},
};

TEST(OnePcKeyboard, TheTerminalAndTheWindowGiveTheSameCode) {
  for (const SameKey& k : kKeys) {
    // A new decoder for each row keeps an unfinished sequence from leaking into the next.
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.feed(k.bytes, 0, events);
    decoder.expire(KeyDecoder::kStaleSequenceUs * 2, events);  // a lone Escape settles
    // Stops the whole test, later rows included, because events[0] below needs an element.
    ASSERT_EQ(events.size(), 1u) << k.what;
    EXPECT_EQ(events[0].kind, KeyEvent::Kind::key) << k.what;
    EXPECT_EQ(events[0].key, k.expected) << k.what << " in the terminal: " << int(events[0].key.ch) << "/"
                                         << int(events[0].key.scan);
    const std::optional<PcKey> window = pc_key_for(k.scancode, k.keycode, k.mod);
    // Must hold before the optional is dereferenced on the next line.
    ASSERT_TRUE(window.has_value()) << k.what << " in the window: no key";
    EXPECT_EQ(*window, k.expected) << k.what << " in the window: " << int(window->ch) << "/" << int(window->scan);
  }
}

}  // namespace
