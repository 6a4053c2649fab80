/*
 * Shows a ScreenModel centred in a curses terminal and turns the terminal's bytes and signals into
 * events. The constructor saves the terminal's modes and signal handlers before curses changes
 * them; restore gives them back. show keeps a copy of the model and paints it, and next_event
 * repaints from that copy after a resize while it also runs the blinking, the key decoder and the
 * wait. Signal handlers share g_guard with the rest: they set flags and write to a pipe that wakes
 * poll. Since g_guard is global, one console can be open at a time.
 */
#include "console/backend/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/backend/colour_map.h"

namespace {

// ---- What a signal handler needs to give the terminal back -------------
// Kept in plain static storage: the handlers may only touch this.

struct Guard {
  struct termios found {};
  bool found_valid = false;
  // Set at the end of the constructor and cleared by whoever gives the terminal back first, so the
  // reset is sent once. It also makes the constructor refuse a second console.
  volatile sig_atomic_t active = 0;
  // Built in advance, because a signal handler may not call tigetstr.
  char reset[256] = {};
  size_t reset_len = 0;
  // A signal handler writes to one end and poll watches the other; -1 when there is no pipe.
  int pipe_read = -1, pipe_write = -1;
  volatile sig_atomic_t interrupted = 0;
  volatile sig_atomic_t resized = 0;
};
Guard g_guard;

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Entry i belongs to kFatalSignals[i]; restore depends on the two staying in step.
struct sigaction g_old_fatal[sizeof kFatalSignals / sizeof kFatalSignals[0]];
struct sigaction g_old_int, g_old_winch, g_old_tstp;
bool g_atexit_registered = false;

// Goes on after a short write or an interruption and gives up on another error. It uses nothing
// but write, so a signal handler may call it.
void write_all(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    len -= static_cast<size_t>(n);
  }
}

// Async-signal-safe: the terminal's modes as found, and a fixed reset
// (colours, cursor, the normal screen).
void put_terminal_back() {
  if (!g_guard.active) return;
  // Cleared before the work, so a second signal or the exit handler finds nothing left to do.
  g_guard.active = 0;
  if (g_guard.found_valid) tcsetattr(STDIN_FILENO, TCSANOW, &g_guard.found);
  write_all(STDOUT_FILENO, g_guard.reset, g_guard.reset_len);
}

// The signal is blocked while its own handler runs, so the raised one stays pending and takes
// effect when the handler returns.
void on_fatal_signal(int sig) {
  int saved_errno = errno;
  put_terminal_back();
  // SA_RESETHAND has put the default action back; raised again, it ends the
  // program so that its status tells the signal.
  raise(sig);
  errno = saved_errno;
}

// The byte makes poll return even when the signal came just after the flags were checked. The
// write does not block; when the pipe is full the byte is dropped, and poll wakes anyway.
void wake_up() {
  if (g_guard.pipe_write >= 0) {
    char c = 1;
    ssize_t ignored = ::write(g_guard.pipe_write, &c, 1);
    (void)ignored;
  }
}

// Ctrl+C typed here arrives as a byte, since ISIG is off; this handler answers a SIGINT sent from
// elsewhere.
void on_interrupt(int) {
  int saved_errno = errno;
  g_guard.interrupted = 1;
  wake_up();
  errno = saved_errno;
}

void on_resize(int) {
  int saved_errno = errno;
  g_guard.resized = 1;
  wake_up();
  errno = saved_errno;
}

// Covers a call of exit that skips the console's destructor.
void at_exit_put_back() { put_terminal_back(); }

// tigetstr gives null or -1 for a string it does not have. A sequence that would not fit is left
// out whole, since half an escape sequence would garble the terminal.
void append_reset(const char* s) {
  if (!s || s == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(s);
  if (g_guard.reset_len + n >= sizeof g_guard.reset) return;
  std::memcpy(g_guard.reset + g_guard.reset_len, s, n);
  g_guard.reset_len += n;
}

bool has_capability(const char* name) {
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s != '\0';
}

// A steady clock, so setting the system's time does not upset the waits or the blinking.
int64_t steady_now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct CursesTerminal::Impl {
  SCREEN* screen = nullptr;
  bool open = false;
  int colours = 0;            // 0: no colours
  bool own_blink = false;     // the terminal cannot blink: we do
  bool alternate_screen = false;
  int rows = 0, cols = 0;     // the terminal's size as last seen
  bool too_small = false;
  bool need_full_paint = true;
  // The margin's colour as last painted; -1 forces it to be painted again.
  int border_painted = -1;
  bool cursor_shown = false;
  bool have_model = false;
  ScreenModel model;          // the last screen asked for
  ShownScreen shown;
  KeyDecoder decoder;
  std::deque<TerminalEvent> events;
  // 0 while no blink is scheduled, and next_event then leaves it out of its wait.
  int64_t next_blink_us = 0;
  // Reads in a row that gave nothing although poll called the input readable.
  int zero_reads = 0;

  // Zero-based place of the screen's first row: in a terminal of 30 rows, (30 - 25) / 2 = 2.
  int top() const { return (rows - kScreenRows) / 2; }
  int left() const { return (cols - kScreenCols) / 2; }

  // Pairs are allocated as colours come up; when none can be had, the terminal's default pair 0 is
  // used.
  int pair_for(int fg, int bg) {
    if (colours == 0) return 0;
    int pair = alloc_pair(fg, bg);
    return pair < 0 ? 0 : pair;
  }

  void put(int y, int x, char32_t glyph, attr_t attrs, int pair) {
    wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t cc;
    // The pair goes in through the last argument as an int, ncurses' extension for pair numbers
    // too large for a short; the 0 before it is then ignored.
    setcchar(&cc, text, attrs, 0, &pair);
    mvadd_wch(y, x, &cc);
  }

  // Rows and columns of the model count from 1, those of curses from 0. In a terminal of 100 x 30,
  // cell (1, 1) lands on row 2, column 10.
  void draw_cell(int row, int col, const Cell& cell, bool blink_hidden) {
    const uint8_t attr = cell.attr;
    TerminalColour fg = map_pc_colour(attr_foreground(attr), colours, false);
    TerminalColour bg = map_pc_colour(attr_background(attr), colours, true);
    attr_t attrs = A_NORMAL;
    if (fg.bold) attrs |= A_BOLD;
    // Without colours, reverse video stands for a background other than black.
    if (colours == 0 && attr_background(attr) != 0) attrs |= A_REVERSE;
    // Where the terminal cannot blink, the hidden half is drawn as a space, which keeps the cell's
    // background.
    if (attr_blink(attr) && !own_blink) attrs |= A_BLINK;
    char32_t glyph = blink_hidden ? U' ' : cp437_to_unicode(cell.ch);
    put(top() + row - 1, left() + col - 1, glyph, attrs, pair_for(fg.index, bg.index));
  }

  ShownScreen::DrawCell drawer() {
    return [this](int row, int col, const Cell& cell, bool hidden) { draw_cell(row, col, cell, hidden); };
  }

  void paint_margin(int border) {
    TerminalColour c = map_pc_colour(border, colours, true);
    int pair = pair_for(c.index, c.index);
    // Without colours a border other than 0 shows as reversed spaces.
    attr_t attrs = colours == 0 && border != 0 ? A_REVERSE : A_NORMAL;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < cols; ++x) {
        bool inside = y >= top() && y < top() + kScreenRows && x >= left() && x < left() + kScreenCols;
        if (!inside) put(y, x, U' ', attrs, pair);
      }
    }
    border_painted = border;
  }

  void show_notice() {
    erase();
    std::string text = "Please enlarge the terminal to 80 x 25 (now " + std::to_string(cols) + " x " +
                       std::to_string(rows) + ")";
    // At least 1, so that the loop moves through the text. A terminal of 20 x 10 gets the 52
    // characters in rows of 20, 20 and 12.
    int width = cols > 0 ? cols : 1;
    for (int y = 0; y < rows && static_cast<size_t>(y) * width < text.size(); ++y)
      mvaddnstr(y, 0, text.c_str() + static_cast<size_t>(y) * width, width);
    curs_set(0);
    cursor_shown = false;
  }

  // Reads the terminal's size; true when it changed.
  bool check_size() {
    // curses' own size serves when the system gives none. rows and cols start at 0, so the
    // constructor's call reports a change and asks for a full paint.
    struct winsize ws {};
    int r = LINES, c = COLS;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      r = ws.ws_row;
      c = ws.ws_col;
    }
    if (r == rows && c == cols) return false;
    // curses must be told here, because our SIGWINCH handler has replaced its own.
    if (r != LINES || c != COLS) resize_term(r, c);
    rows = r;
    cols = c;
    need_full_paint = true;
    return true;
  }

  void paint() {
    if (!have_model) return;
    // While the terminal is too small, the notice is redrawn after a change of size and not at
    // each show.
    too_small = rows < kScreenRows || cols < kScreenCols;
    if (too_small) {
      if (need_full_paint) show_notice();
      need_full_paint = false;
      shown.invalidate();
      border_painted = -1;
      refresh();
      return;
    }
    if (need_full_paint) {
      erase();
      // erase has blanked the window, so the records of the cells and margin already painted no
      // longer hold.
      shown.invalidate();
      border_painted = -1;
      need_full_paint = false;
    }
    if (border_painted != model.border) paint_margin(model.border);
    shown.update(model, drawer());
    // Comes after the cells, since drawing each one moves the curses cursor.
    place_cursor();
    refresh();
  }

  void place_cursor() {
    if (model.cursor_visible) {
      move(top() + model.cursor_row - 1, left() + model.cursor_col - 1);
      // curs_set is called on a change, not at each paint.
      if (!cursor_shown) curs_set(1);
      cursor_shown = true;
    } else {
      if (cursor_shown) curs_set(0);
      cursor_shown = false;
      // leave the hardware cursor where the last cell was drawn
    }
  }

  bool blinking_now() const { return own_blink && !too_small && shown.has_blinking(); }

  void blink_if_due(int64_t now) {
    if (!blinking_now()) {
      next_blink_us = 0;
      return;
    }
    // The first half period starts when blinking text is first seen here.
    if (next_blink_us == 0) next_blink_us = now + kBlinkHalf_us;
    if (now < next_blink_us) return;
    shown.toggle_blink(drawer());
    place_cursor();
    refresh();
    // Counted from now and not from the missed time, so a late call toggles once instead of
    // catching up.
    next_blink_us = now + kBlinkHalf_us;
  }

  // Several signals may have left several bytes. The read end does not block, so the loop ends
  // when the pipe is empty.
  void drain_pipe() {
    char buf[64];
    while (::read(g_guard.pipe_read, buf, sizeof buf) > 0) {
    }
  }

  [[noreturn]] void hang_up() {
    // Deviation: Hang-up
    // The terminal has gone: end as a hang-up does (our handler puts back
    // what it can); where SIGHUP is ignored, end the program quietly.
    raise(SIGHUP);
    throw ProgramEnd{0, ""};
  }
};

CursesTerminal::CursesTerminal() : impl_(std::make_unique<Impl>()) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("The text console needs a terminal");
  if (g_guard.active) throw std::runtime_error("The terminal is in use already");

  std::setlocale(LC_ALL, "");
  // Must come before newterm, which changes the modes; these are what restore and the signal
  // handlers put back.
  g_guard.found_valid = tcgetattr(STDIN_FILENO, &g_guard.found) == 0;

  // The handlers as found, before curses puts in its own.
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], nullptr, &g_old_fatal[i]);
  sigaction(SIGINT, nullptr, &g_old_int);
  sigaction(SIGWINCH, nullptr, &g_old_winch);
  sigaction(SIGTSTP, nullptr, &g_old_tstp);

  // newterm returns null for an unknown terminal, where initscr would end the program.
  impl_->screen = newterm(nullptr, stdout, stdin);
  if (!impl_->screen) throw std::runtime_error("The text console needs a terminal it knows (check TERM)");
  set_term(impl_->screen);
  impl_->open = true;

  // The fixed reset a signal handler sends: colours, cursor, the normal screen.
  g_guard.reset_len = 0;
  // The ANSI sequences stand in where the terminal's description lacks the capability.
  append_reset(has_capability("sgr0") ? tigetstr("sgr0") : "\x1b[0m");
  append_reset(has_capability("cnorm") ? tigetstr("cnorm") : "\x1b[?25h");
  impl_->alternate_screen = has_capability("rmcup");
  if (impl_->alternate_screen) append_reset(tigetstr("rmcup"));
  append_reset("\r\n");

  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);

  // Raw as cfmakeraw makes it, ISIG off so Ctrl+C arrives as a byte, and
  // reads that never block: poll(2) does the waiting.
  struct termios t {};
  if (tcgetattr(STDIN_FILENO, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    // With both at 0, read returns 0 at once when no byte is waiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
    // Makes these modes the ones curses returns to as its program mode.
    def_prog_mode();
  }

  if (has_colors()) {
    start_color();
    // Rounded down to a size handled here: 88 colours count as 16, and fewer than 8 as none.
    impl_->colours = COLORS >= 256 ? 256 : COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
  }
  impl_->own_blink = !has_capability("blink");
  curs_set(0);

  int fds[2];
  if (pipe(fds) == 0) {
    for (int fd : fds) {
      // Neither a handler writing nor drain_pipe reading may block. If pipe fails, both ends stay
      // -1 and next_event polls the keyboard alone.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_guard.pipe_read = fds[0];
    g_guard.pipe_write = fds[1];
  }
  g_guard.interrupted = 0;
  g_guard.resized = 0;

  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_fatal_signal;
  sa.sa_flags = static_cast<int>(SA_RESETHAND);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (g_old_fatal[i].sa_handler == SIG_IGN) continue;  // left ignored, as the caller wanted
    sigaction(kFatalSignals[i], &sa, nullptr);
  }
  // Replaces SA_RESETHAND, so these two handlers stay in place after the first signal.
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = on_interrupt;
  sigaction(SIGINT, &sa, nullptr);
  sa.sa_handler = on_resize;
  sigaction(SIGWINCH, &sa, nullptr);  // ours rather than curses' own
  // An exit handler cannot be taken back, so a later console reuses the one registered.
  if (!g_atexit_registered) {
    std::atexit(at_exit_put_back);
    g_atexit_registered = true;
  }
  g_guard.active = 1;

  impl_->check_size();
}

CursesTerminal::~CursesTerminal() { restore(false); }

// The copy is kept even when the terminal is too small, so enlarging it later shows the screen
// without another call.
void CursesTerminal::show(const ScreenModel& screen) {
  Impl& m = *impl_;
  if (!m.open) return;
  m.model = screen;
  m.have_model = true;
  m.check_size();
  m.paint();
}

// Gives one event a call and keeps the rest queued. A timeout of 0 or less still polls once, so
// bytes already waiting are read.
std::optional<TerminalEvent> CursesTerminal::next_event(int64_t timeout_us) {
  Impl& m = *impl_;
  if (!m.open) return std::nullopt;
  auto take = [&]() {
    TerminalEvent e = m.events.front();
    m.events.pop_front();
    return std::optional<TerminalEvent>(e);
  };
  if (!m.events.empty()) return take();

  std::vector<TerminalEvent> decoded;
  int64_t now = steady_now_us();
  const int64_t deadline = now + (timeout_us > 0 ? timeout_us : 0);
  for (bool first = true;; first = false) {
    // Reached when the queue was empty at the call; events queued earlier go out before a break.
    if (g_guard.interrupted) {
      g_guard.interrupted = 0;
      return TerminalEvent{TerminalEvent::Kind::break_key, {}};
    }
    if (g_guard.resized) {
      g_guard.resized = 0;
      if (m.check_size()) m.paint();
    }
    m.decoder.expire(now, decoded);
    m.blink_if_due(now);
    for (const auto& e : decoded) m.events.push_back(e);
    decoded.clear();
    if (!m.events.empty()) return take();
    if (!first && now >= deadline) return std::nullopt;

    // Sleep until a byte, a signal, the end of the wait, an ESC's time or
    // the next blink, whichever comes first.
    int64_t wake = deadline;
    // The decoder's deadline shortens the sleep so that expire, at the top of the loop, runs on
    // time.
    if (auto d = m.decoder.deadline_us()) wake = std::min(wake, *d);
    if (m.next_blink_us != 0) wake = std::min(wake, m.next_blink_us);
    int64_t wait_us = std::max<int64_t>(0, wake - now);
    // Rounded up, as 1500 us gives 2 ms: rounded down, the last part of a millisecond would be
    // spent polling with no wait. A wait above the cap of 1000 seconds goes round the loop again.
    int wait_ms = static_cast<int>(std::min<int64_t>((wait_us + 999) / 1000, 1000000));
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_guard.pipe_read, POLLIN, 0}};
    int n = poll(fds, g_guard.pipe_read >= 0 ? 2 : 1, wait_ms);
    now = steady_now_us();
    if (n < 0) {
      // Back to the top, where the flags set by the handlers are looked at.
      if (errno == EINTR) continue;
      m.hang_up();
    }
    if (n > 0 && (fds[1].revents & POLLIN)) m.drain_pipe();
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) m.hang_up();
    if (n > 0 && (fds[0].revents & POLLIN)) {
      char buf[256];
      ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
      if (got > 0) {
        // Bytes arrived, so the count of empty reads starts over. What did not fit in buf keeps
        // the input readable for the next poll.
        m.zero_reads = 0;
        m.decoder.feed(std::string_view(buf, static_cast<size_t>(got)), now, decoded);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // Readable yet nothing to read, again and again: the line is gone.
        if (++m.zero_reads >= 3) m.hang_up();
      }
    }
  }
}

// Safe to call again: the first call clears open, and the destructor's call then returns at once.
void CursesTerminal::restore(bool keep_screen) {
  Impl& m = *impl_;
  if (!m.open) return;
  m.open = false;
  if (!keep_screen && !m.alternate_screen) {
    // No separate screen to leave: clear ours so the terminal is left clean.
    attrset(A_NORMAL);
    clear();
    refresh();
  }
  // Before endwin, while curses still runs the terminal.
  curs_set(1);
  endwin();
  if (keep_screen && m.have_model) {
    // Deviation: The viewer's last page is printed again
    // endwin has left the alternate screen: the last screen is drawn again
    // in the normal one, and stays there with the cursor below it.
    std::string text = screen_as_sgr(m.model, m.colours);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  // The text must leave stdio before the modes change; TCSADRAIN then waits until the terminal has
  // taken it.
  std::fflush(stdout);
  if (g_guard.found_valid) tcsetattr(STDIN_FILENO, TCSADRAIN, &g_guard.found);
  // From here a fatal signal or the exit handler sends no second reset.
  g_guard.active = 0;

  // The handlers go back before the pipe is closed; otherwise a late signal could write to a
  // closed descriptor.
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_old_fatal[i], nullptr);
  sigaction(SIGINT, &g_old_int, nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  sigaction(SIGTSTP, &g_old_tstp, nullptr);
  if (g_guard.pipe_read >= 0) ::close(g_guard.pipe_read);
  if (g_guard.pipe_write >= 0) ::close(g_guard.pipe_write);
  g_guard.pipe_read = g_guard.pipe_write = -1;
  delscreen(m.screen);
  m.screen = nullptr;
}
