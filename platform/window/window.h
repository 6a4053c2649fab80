// One window of the disk on the desktop: SDL2 on a real video driver (x11
// or wayland), a PC picture shown sharp at 4:3 (see scaling.h), full screen
// on Alt+Enter, the keyboard through the PC key table, at most one frame
// per display refresh and none while nothing changes. The launcher's
// graphics screen and the text programs' 80 x 25 screen both sit on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_pacer.h"
#include "platform/key_help.h"
#include "platform/pc_key.h"
#include "platform/window/scaling.h"

namespace platform {

// The one window class of every program of the disk, as the desktop entry's
// StartupWMClass names it.
constexpr const char* kWindowClass = "sports-disk";

struct WindowSettings {
  const char* title = "Sports Disk";  // "Sports Disk - Golf": the program named
  int source_w = 320;      // the picture's own size in pixels
  int source_h = 200;
  // The smallest window is the picture at this many times its width (and
  // 4:3): a text screen is never shrunk below its own pixels.
  int min_whole = 1;
  // A window that shows other pictures later (the whole disk's): no smaller
  // than this either, so that none of them is ever shrunk.
  int smallest_w = 0, smallest_h = 0;
  // SIGINT arrives as an interrupt (take_interrupt) instead of closing the window.
  bool interrupt_is_break = false;
  // How the window fills itself at first (--scale); F12 changes it.
  ScaleMode scale = ScaleMode::fit;
};

// A key as the window delivers it: the PC's code, and for a key that types
// a character the layout's own character (0 when none came or it is ASCII,
// already in key.ch).
struct WindowKey {
  PcKey key;
  char32_t typed = 0;
};

// A press of the mouse's left button on the picture: the picture's pixel
// under it, and how many presses came in quick succession (2: a double
// click).
struct WindowClick {
  int x = 0, y = 0;
  int presses = 1;
};

class PcWindow {
 public:
  // nullptr with a one-line reason in why_not when there is no desktop or no
  // window can be made there.
  static std::unique_ptr<PcWindow> open(const WindowSettings& settings, std::string& why_not);
  ~PcWindow();
  PcWindow(const PcWindow&) = delete;
  PcWindow& operator=(const PcWindow&) = delete;

  // The picture to show (source_w x source_h, 0xAARRGGBB, row after row),
  // written by the caller; changed() says that rows first..last of it are
  // new. `surround` fills the window around the picture.
  std::vector<uint32_t>& picture() { return picture_; }
  void changed(uint32_t surround, int first_row = 0, int last_row = INT32_MAX);

  // Handles the desktop's events and draws what is due until the deadline
  // (absolute, steady clock in microseconds) passes, or a key waits (with
  // until_key), or the window is closed, or an interrupt came. Blocks in
  // the event wait; never spins.
  void pump(std::optional<int64_t> deadline_us, bool until_key);
  // Takes the events there are, without waiting.
  void poll();

  // A new picture size for the next program (the launcher's 320 x 200, the
  // text screen's 640 x 400): the same window, its size, place and full
  // screen kept; the picture starts black.
  // The window's smallest size grows to the new picture's (at min_whole
  // times its width) where that is larger; it never shrinks.
  void set_source(int source_w, int source_h, int min_whole = 1);
  // What the program shown reads now, for a page on a touch device to
  // offer: "menu", "keys", "text" (a typed name), "digits" (a typed
  // number), "none" (nothing shown).
  void set_input_wanted(const char* kind);
  // The title, naming the program shown ("Sports Disk - Golf"); until F1
  // has been pressed once in this run, it names F1 as well.
  void set_title(const std::string& title);
  // The keys of the program shown, listed by F1 above the window's own.
  void set_program_keys(KeySection keys) { program_keys_ = std::move(keys); }
  // The text the picture shows, for screen readers (UTF-8, a line a row;
  // empty for a picture without text): a tab's page offers it to them; a
  // desktop window has no such place.
  void offer_text(const std::string& text);
  // Whether SIGINT is an interrupt (take_interrupt) or closes the window.
  void set_interrupt_is_break(bool on);

  // The scale choice in force: the one it opened with, or F12's.
  ScaleMode scale() const { return scale_; }

  bool closed() const { return closed_; }
  bool has_key() const { return !keys_.empty(); }
  WindowKey take_key();
  void drop_keys() { keys_.clear(); }
  // Clicks (and taps) on the picture, in order, kept only while the program
  // shown takes them (the menu); pump(until_key) also ends for one then.
  // A program of keys alone never sees one, and a click never ends its wait.
  void set_clicks_wanted(bool on) {
    clicks_wanted_ = on;
    if (!on) clicks_.clear();
  }
  bool has_click() const { return !clicks_.empty(); }
  WindowClick take_click();
  void drop_clicks() { clicks_.clear(); }
  // True once for every SIGINT since the last call (interrupt_is_break).
  bool take_interrupt();
  // From any thread: the pump waiting now (or the next one) returns at
  // once; take_wake() then says so, once.
  void wake();
  bool take_wake() { return woken_.exchange(false); }

  static int64_t now_us();

  // What SDL and the desktop or page hold of the window; the window
  // module's own (platform/window/window_backend.h).
  struct Sdl;

 private:
  explicit PcWindow(const WindowSettings& settings);
  bool create(std::string& why_not);
  void handle(const void* sdl_event);
  void flush_pending_key();
  void draw();
  void toggle_full_screen();
  void save_place();
  bool frame_wanted() const { return picture_changed_ || redraw_needed_; }

  std::unique_ptr<Sdl> sdl_;
  WindowSettings settings_;
  ScaleMode scale_;
  std::vector<uint32_t> picture_;
  std::vector<uint32_t> scaled_;    // the picture at the window's size
  int dirty_first_ = 0, dirty_last_ = INT32_MAX;  // source rows not yet scaled
  uint32_t surround_ = 0xFF000000u;
  bool picture_changed_ = true;
  bool redraw_needed_ = true;
  FramePacer pacer_;
  bool closed_ = false;
  // F1 has been pressed in this run (the window's, for every program it
  // shows): the titles no longer name it.
  bool f1_pressed_ = false;
  std::atomic<bool> woken_{false};
  // The F1 summary of the keys is over the picture until a key.
  bool help_shown_ = false;
  KeySection program_keys_;
  std::string title_;  // as set, without the word on F1
  std::deque<WindowKey> keys_;
  std::deque<WindowClick> clicks_;
  bool clicks_wanted_ = false;
  // A key that types a character waits for the text that names it; one of
  // a layout's own letters (no US character) counts only with that text.
  std::optional<PcKey> pending_key_;
  bool pending_needs_text_ = false;
};

// The PC's key a game pad's button (SDL_GameControllerButton) stands for:
// the pad's arrows, A for Enter, B for Escape; nullopt for the others.
std::optional<PcKey> pc_key_for_pad_button(int button);

// Where a window last was (x, y, width, height), remembered between the
// programs so the next one opens in its place; nullopt when none was kept.
// full_screen: the window was in full screen, over this place; the next
// opens in full screen too (a line "x y w h full").
struct WindowPlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool full_screen = false;
  bool operator==(const WindowPlace&) const = default;
};
std::optional<WindowPlace> parse_window_place(const std::string& text);
std::string format_window_place(const WindowPlace& place);

// The lines of F1's summary: the program's keys (when it handed any), then
// the window's own (the scale choice now in force), then how to go back.
std::vector<std::string> window_help_lines(const KeySection& program, ScaleMode mode);
// Draws the summary of those lines over the middle of the window's pixels:
// black on grey in a double frame, as the PC's dialogs were, as large as
// whole factors allow in nine tenths of the window. Returns the box.
SDL_Rect draw_window_help(SDL_Surface* surface, const std::vector<std::string>& lines);

// What a window's title adds until F1 has been pressed once in the run.
inline constexpr const char* kTitleNamesF1 = " (F1: keys)";

// The title of a window showing the program: "Sports Disk - Golf",
// "Sports Disk - Gridmash Instructions"; the menu's and the disk's own
// screens are "Sports Disk".
std::string window_title_for(const std::string& program);

// True when the environment names a desktop to open windows on (DISPLAY or
// WAYLAND_DISPLAY): a window that then cannot open deserves a word.
bool desktop_address_set();

}  // namespace platform
