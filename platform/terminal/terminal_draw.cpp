// The session's drawing: cells, styles, the narrow glyphs where UTF-8 is not
// drawn, and the cursor.
#include <algorithm>
#include <optional>

#include "platform/cp437.h"
#include "platform/terminal/narrow_glyphs.h"
#include "platform/terminal/session_impl.h"

namespace platform {

int TerminalSession::Impl::pair_for(const CellStyle& style) {
  // Pair 0 is the terminal's default colours. It serves a session without colour and also a failed
  // alloc_pair (negative), so a cell is still drawn, only uncoloured.
  if (colours == 0) return 0;
  int pair = alloc_pair(style.fg, style.bg);
  return pair < 0 ? 0 : pair;
}

attr_t TerminalSession::Impl::attrs_for(const CellStyle& style) const {
  attr_t a = A_NORMAL;
  if (style.bold) a |= A_BOLD;
  if (style.reverse) a |= A_REVERSE;
  if (style.blink) a |= A_BLINK;
  return a;
}

void TerminalSession::Impl::put_wide(int row, int col, wchar_t ch, attr_t attrs, int pair) {
  wchar_t text[2] = {ch, L'\0'};
  cchar_t cc;
  // ncurses reads the colour pair through the last argument, as an int; the short before it, here
  // 0, is then not used. This lets pair numbers too large for a short through.
  setcchar(&cc, text, attrs, 0, &pair);
  mvadd_wch(row, col, &cc);
}

void TerminalSession::Impl::put_narrow(int row, int col, uint8_t code, const CellStyle& style) {
  const NarrowGlyph glyph = narrow_glyph(code);
  attr_t attrs = attrs_for(style);
  const int pair = pair_for(style);
  switch (glyph.kind) {
    case NarrowGlyph::Kind::ascii:
      put_wide(row, col, static_cast<wchar_t>(glyph.ch), attrs, pair);
      return;
    case NarrowGlyph::Kind::reverse_blank:
      // XOR, not OR: a full block in a plain style becomes a reversed blank, while in a style
      // already reversed the two reversals cancel and the blank is drawn unreversed.
      put_wide(row, col, L' ', attrs ^ A_REVERSE, pair);
      return;
    case NarrowGlyph::Kind::line_drawing: {
      // The line-drawing set as curses knows it for this terminal (its own
      // ASCII stand-in where the terminal has no such glyph).
      cchar_t cc = *NCURSES_WACS(glyph.ch);
      wchar_t text[CCHARW_MAX + 1] = {};
      attr_t line_attrs = 0;
      short ignored_pair = 0;
      getcchar(&cc, text, &line_attrs, &ignored_pair, nullptr);
      int p = pair;
      // line_attrs must stay in: it can carry A_ALTCHARSET, without which a horizontal line would
      // show as the letter q.
      setcchar(&cc, text, line_attrs | attrs, 0, &p);
      mvadd_wch(row, col, &cc);
      return;
    }
  }
}

void TerminalSession::Impl::apply_cursor() {
  if (cursor_wanted) {
    move(cursor_row, cursor_col);
    // curs_set does nothing when curses already believes the cursor is in the state asked for.
    // From -1 the opposite state is therefore set first, which forces the wanted sequence out.
    if (cursor_shown != 1) {
      if (cursor_shown == -1) curs_set(0);  // curses may believe it is shown already
      curs_set(1);
    }
    cursor_shown = 1;
  } else if (cursor_shown != 0) {
    if (cursor_shown == -1) curs_set(1);
    curs_set(0);
    cursor_shown = 0;
  }
}

void TerminalSession::Impl::blank_all() {
  cchar_t blank;
  wchar_t text[2] = {L' ', L'\0'};
  setcchar(&blank, text, A_NORMAL, 0, nullptr);
  // This only records the blank; erase() then fills the window with it, and nothing reaches the
  // terminal before a refresh.
  wbkgrndset(stdscr, &blank);
  erase();
}

void TerminalSession::clear(const CellStyle& style) {
  Impl& m = *impl_;
  if (m.ended || m.small()) return;
  cchar_t blank;
  wchar_t text[2] = {L' ', L'\0'};
  int pair = m.pair_for(style);
  setcchar(&blank, text, m.attrs_for(style), 0, &pair);
  wbkgrndset(stdscr, &blank);
  erase();
}

void TerminalSession::put(int row, int col, char32_t glyph, const CellStyle& style) {
  Impl& m = *impl_;
  if (!m.drawable(row, col)) return;
  if (m.unicode || glyph < 0x80) {
    m.put_wide(row, col, static_cast<wchar_t>(glyph), m.attrs_for(style), m.pair_for(style));
    return;
  }
  // U+2500, for example, becomes code 196 and then line-drawing letter q; a character outside code
  // page 437 becomes a question mark.
  const std::optional<uint8_t> code = unicode_to_cp437(glyph);
  m.put_narrow(row, col, code.value_or('?'), style);
}

void TerminalSession::put_cp437(int row, int col, uint8_t code, const CellStyle& style) {
  Impl& m = *impl_;
  if (!m.drawable(row, col)) return;
  if (m.unicode)
    m.put_wide(row, col, static_cast<wchar_t>(cp437_to_unicode(code)), m.attrs_for(style), m.pair_for(style));
  else
    m.put_narrow(row, col, code, style);
}

void TerminalSession::put_text(int row, int col, std::string_view ascii, const CellStyle& style) {
  // One byte fills one column, and put() skips cells off the screen, so long text is cut at the
  // edge, not wrapped. The cast keeps bytes above 127 from being sign-extended.
  for (char c : ascii) put(row, col++, static_cast<unsigned char>(c), style);
}

void TerminalSession::show_cursor(int row, int col) {
  Impl& m = *impl_;
  m.cursor_wanted = true;
  // Only recorded here; flush() applies it. The inner max keeps the upper bound from falling below
  // 0 when rows is 0, as std::clamp requires: with 25 rows, row 30 becomes 24.
  m.cursor_row = std::clamp(row, 0, std::max(m.rows - 1, 0));
  m.cursor_col = std::clamp(col, 0, std::max(m.cols - 1, 0));
}

void TerminalSession::hide_cursor() { impl_->cursor_wanted = false; }

void TerminalSession::flush() {
  Impl& m = *impl_;
  if (m.ended || m.small()) return;
  // Before refresh(), which leaves the terminal's cursor at the window's position: drawing has
  // moved that since the last flush.
  m.apply_cursor();
  refresh();
}

}  // namespace platform
