// The one terminal session of a program, shared by the text console and the
// launcher: curses set up on standard input and output, raw keys decoded
// into the PC's codes, and the terminal given back on every way out (a
// normal end, an error, every signal that ends the process, a crash).
// A size change, a return from Ctrl+Z and the end of the too-small notice
// clear the terminal and have the owner paint everything again; while the
// terminal is smaller than the owner needs, a notice stands in for the
// screen and the program is paused: keys typed then are dropped, only the
// break key gets through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/steady_clock.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/session_input.h"

namespace platform {

struct SessionSettings {
  // The size the owner's screen takes: asked of the terminal at the start
  // and named by the notice.
  int need_cols = 80;
  int need_rows = 25;
  // The fewest rows the owner still draws in, showing part of its screen:
  // the notice only below them (0: need_rows).
  int least_rows = 0;
  // Draw UTF-8 even where the locale's character set is something else
  // (for glyphs that have no ASCII or line-drawing stand-in).
  bool always_unicode = false;
  // How long to wait at the start for a terminal asked to grow.
  int64_t grow_wait_us = 500000;
  // Where the keys come from (a terminal: its modes are the ones set and
  // given back; curses draws on standard output) and the clock the
  // session's waits, queries and pauses count on. A stop (Ctrl+Z) is
  // measured by the signal handlers on the real steady clock.
  int input_fd = 0;
  SessionClock clock = steady_now_us;
};

// How a cell is drawn: the terminal's colour numbers (see colour_map.h;
// ignored on a terminal without colours) and attributes.
struct CellStyle {
  int fg = 7, bg = 0;
  bool bold = false, reverse = false, blink = false;
};

class TerminalSession {
 public:
  // Takes over the terminal. Throws std::runtime_error with the reason when
  // that is not possible (not a terminal, an unknown type, one that cannot
  // move its cursor, out of memory).
  explicit TerminalSession(const SessionSettings& settings = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Paints the owner's whole screen on a cleared terminal; called from
  // sync() and next_event() after a size change or a return from a suspend.
  void set_painter(std::function<void()> paint_all);
  // Called when the program goes on after a suspend, before the repaint,
  // with how long it was stopped (a tone that was sounding is cut there).
  void set_on_resume(std::function<void(int64_t stopped_us)> on_resume);

  // The owner's size, when it differs from the settings': the notice below
  // cols x least_rows (0: rows).
  void set_needed_size(int cols, int rows, int least_rows = 0);

  // Looks at the terminal's size (and what the signals left to do): shows
  // the notice, or has the painter paint everything when that is due.
  void sync();
  // Waits up to timeout_us (0: only looks; negative: no limit) for a key or
  // the break key. While the notice is shown it waits, whatever the
  // timeout, until the terminal is large enough again.
  std::optional<SessionEvent> next_event(int64_t timeout_us);
  // From any thread: a next_event waiting now (or the next one) returns
  // nullopt at once.
  void wake();

  int rows() const;
  int cols() const;
  int colours() const;  // 0 (none), 8, 16 or 256
  bool unicode() const;  // UTF-8 is drawn; otherwise the narrow glyphs
  bool can_blink() const;
  bool has_alternate_screen() const;
  bool too_small() const;  // the notice is shown: draw nothing
  // Time spent paused (under the notice or suspended) since the start.
  int64_t paused_us() const;

  // Drawing, in the terminal's cells from 0, 0 at the top left; nothing is
  // sent until flush().
  void clear(const CellStyle& style);
  void put(int row, int col, char32_t glyph, const CellStyle& style);
  // A code page 437 glyph, as its narrow stand-in where UTF-8 is not drawn.
  void put_cp437(int row, int col, uint8_t code, const CellStyle& style);
  void put_text(int row, int col, std::string_view ascii, const CellStyle& style);
  void show_cursor(int row, int col);
  void hide_cursor();
  void flush();

  // For picture protocols: bytes sent straight to the terminal (what curses
  // holds is sent first), and the size of the cell area in pixels as the
  // terminal reports it (0, 0 where it does not).
  void write_raw(std::string_view bytes);
  std::pair<int, int> pixel_size() const;
  // Asks the terminal to report presses of the mouse's left button (where
  // it can: xterm and most terminals of the desktop), which then come as
  // SessionEvent::Kind::click; off again when given back to the shell, for
  // a suspend too, and on again after it.
  void set_mouse_reporting(bool on);
  // Sends a query and collects the terminal's answer until complete says
  // it is whole or timeout_us has passed; what came is returned.
  std::string ask(std::string_view query, const std::function<bool(std::string_view)>& complete,
                  int64_t timeout_us);
  // Bytes read past that were no answer (keys typed meanwhile): decoded as
  // if they had come now, ahead of anything still to come.
  void unread(std::string_view bytes);

  // The terminal given back (modes, cursor, the normal screen) while the
  // session goes on; take_again() takes it back and has everything painted.
  void end();
  void take_again();
  bool ended() const;

  // For a session lent to one program after another: the next sync() has
  // the painter (the new owner's) paint everything on a cleared terminal;
  // UTF-8 drawn whatever the locale says, or as the locale says; the keys
  // decoded and not yet taken dropped.
  void repaint();
  void set_always_unicode(bool always);
  void drop_keys();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
