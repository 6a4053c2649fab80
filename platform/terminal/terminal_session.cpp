#include "platform/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/narrow_glyphs.h"

namespace {

// After a resume, how long and how often the terminal's modes are checked.
constexpr int64_t kWatchModesUs = 3'000'000;
constexpr int64_t kModesLookUs = 50'000;

// Under the too-small notice, the way out.
constexpr std::string_view kNoticeLeaveText = "Press Q or Escape to leave.";

// ---- What the signal handlers need, in plain static storage --------------
// The handlers touch only this and call only async-signal-safe functions.

struct Guard {
  volatile sig_atomic_t open = 0;    // a session exists: the handlers are ours
  volatile sig_atomic_t owned = 0;   // the program holds the terminal (not ended)
  volatile sig_atomic_t active = 0;  // the terminal is in the program's modes now
  termios found{};                   // the modes as the program found them
  bool found_valid = false;
  termios program{};                 // raw, as the session set it
  bool program_valid = false;
  char leave[256] = {};              // attributes off, cursor shown, the normal screen
  size_t leave_len = 0;
  char enter[128] = {};              // the alternate screen again, cursor hidden
  size_t enter_len = 0;
  int pipe_read = -1, pipe_write = -1;
  volatile sig_atomic_t interrupted = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
  volatile int64_t stopped_at_us = 0;  // when a suspend began, 0 when none
  volatile int64_t suspended_us = 0;   // time spent stopped, not yet counted
  volatile sig_atomic_t continues = 0;  // SIGCONTs seen
  volatile sig_atomic_t mouse = 0;     // the terminal reports the mouse's button
};
Guard g;

// The terminal's mouse reports (xterm's button events, in SGR form) on and off.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

struct sigaction g_previous[NSIG];
bool g_installed[NSIG] = {};
bool g_atexit_registered = false;

// Every signal whose default action ends the process, but SIGINT (the
// break key) and SIGKILL (which nothing can catch).
std::vector<int> ending_signals() {
  std::vector<int> s = {SIGHUP,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                        SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGXCPU,
                        SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
  s.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  s.push_back(SIGPWR);
#endif
  for (int r = SIGRTMIN; r <= SIGRTMAX; ++r) s.push_back(r);
  return s;
}

int64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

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

void wake_up() {
  if (g.pipe_write < 0) return;
  char c = 1;
  ssize_t ignored = ::write(g.pipe_write, &c, 1);
  (void)ignored;
}

// Async-signal-safe: the modes as found and a fixed reset.
void put_terminal_back() {
  if (!g.active) return;
  g.active = 0;
  // The shell gets a terminal that reports no mouse.
  if (g.mouse) write_all(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  write_all(STDOUT_FILENO, g.leave, g.leave_len);
  if (g.found_valid) tcsetattr(STDIN_FILENO, TCSADRAIN, &g.found);
}

// Async-signal-safe: raw modes and the alternate screen again; the session
// repaints everything at its next look.
void take_terminal_back() {
  if (!g.owned || g.active) return;
  if (g.program_valid) tcsetattr(STDIN_FILENO, TCSADRAIN, &g.program);
  write_all(STDOUT_FILENO, g.enter, g.enter_len);
  if (g.mouse) write_all(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
  g.active = 1;
  if (g.stopped_at_us != 0) {
    g.suspended_us = g.suspended_us + (monotonic_us() - g.stopped_at_us);
    g.stopped_at_us = 0;
  }
  g.resumed = 1;
  wake_up();
}

void on_ending_signal(int sig) {
  const int saved_errno = errno;
  put_terminal_back();
  // Whoever had the signal before us (the default: the end of the process,
  // or a sanitizer's report) has it again, as soon as this handler returns.
  sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);
  errno = saved_errno;
}

void on_interrupt(int) {
  const int saved_errno = errno;
  g.interrupted = 1;
  wake_up();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  g.resized = 1;
  wake_up();
  errno = saved_errno;
}

// Ctrl+Z (and SIGTSTP from outside): the shell gets a sane terminal, the
// process stops; on SIGCONT the terminal is taken again.
void on_suspend(int) {
  const int saved_errno = errno;
  const sig_atomic_t continues_before = g.continues;
  const bool was_ours = g.active;
  if (was_ours) g.stopped_at_us = monotonic_us();
  put_terminal_back();
  struct sigaction mine {}, stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &mine);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &before);
  // A shell quick to continue the job (fg while the terminal was still being
  // given back) has sent its SIGCONT already: stopping now would never end.
  if (g.continues == continues_before) raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  if (was_ours) take_terminal_back();
  errno = saved_errno;
}

// Also after a stop the session did not see coming (SIGSTOP): the shell may
// have set its own modes meanwhile.
void on_continue(int) {
  const int saved_errno = errno;
  g.continues = g.continues + 1;
  if (g.owned) {
    g.active = 0;  // whatever the terminal is in now, it is not ours
    take_terminal_back();
  }
  errno = saved_errno;
}

void at_exit_put_back() { put_terminal_back(); }

bool capability(const char* name) {
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s != '\0';
}

void append(char* buffer, size_t size, size_t& len, const char* s) {
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  const size_t n = std::strlen(s);
  if (len + n >= size) return;
  std::memcpy(buffer + len, s, n);
  len += n;
}

// A terminal that can place its cursor anywhere; a printing terminal or a
// "dumb" one shows only a line at a time.
bool addressable() {
  const int printing = tigetflag("hc");
  return capability("cup") && printing <= 0;
}

std::string terminal_name() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? term : "";
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigaction(sig, nullptr, &g_previous[sig]);
  // A signal the caller chose to ignore (nohup, a shell's SIGPIPE) stays ignored.
  if (handler == on_ending_signal && g_previous[sig].sa_handler == SIG_IGN) return;
  sigaction(sig, &action, nullptr);
  g_installed[sig] = true;
}

void install_handlers() {
  for (int sig : ending_signals()) install(sig, on_ending_signal, 0);
  install(SIGINT, on_interrupt, SA_RESTART);
  install(SIGWINCH, on_resize, SA_RESTART);
  install(SIGTSTP, on_suspend, SA_RESTART);
  install(SIGCONT, on_continue, SA_RESTART);
}

void remove_handlers() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!g_installed[sig]) continue;
    sigaction(sig, &g_previous[sig], nullptr);
    g_installed[sig] = false;
  }
}

void close_pipe() {
  if (g.pipe_read >= 0) ::close(g.pipe_read);
  if (g.pipe_write >= 0) ::close(g.pipe_write);
  g.pipe_read = g.pipe_write = -1;
}

}  // namespace

struct TerminalSession::Impl {
  SessionSettings settings;
  SCREEN* screen = nullptr;
  bool unicode = true;
  bool locale_unicode = true;  // what the player's locale draws by itself
  int colours = 0;
  bool can_blink = false;
  bool alternate_screen = false;
  int rows = 0, cols = 0;
  bool small = false;
  bool repaint_due = true;
  int64_t small_since_us = 0;
  int64_t paused_us = 0;
  bool ended = false;
  bool hung_up = false;
  bool cursor_wanted = false;
  int cursor_row = 0, cursor_col = 0;
  int cursor_shown = -1;  // what the terminal shows: 0 hidden, 1 shown, -1 not known
  int zero_reads = 0;
  // Until then (after a resume) the terminal's modes are looked at on every
  // wake: the shell that continued us may still set its own after ours.
  int64_t watch_modes_until_us = 0;
  bool modes_taken_back = false;  // and the screen is to be painted again
  KeyDecoder decoder;
  std::deque<SessionEvent> events;
  std::function<void()> painter;
  std::function<void(int64_t)> on_resume;

  int pair_for(const CellStyle& style) {
    if (colours == 0) return 0;
    int pair = alloc_pair(style.fg, style.bg);
    return pair < 0 ? 0 : pair;
  }

  attr_t attrs_for(const CellStyle& style) const {
    attr_t a = A_NORMAL;
    if (style.bold) a |= A_BOLD;
    if (style.reverse) a |= A_REVERSE;
    if (style.blink) a |= A_BLINK;
    return a;
  }

  bool drawable(int row, int col) const { return !ended && !small && row >= 0 && row < rows && col >= 0 && col < cols; }

  void put_wide(int row, int col, wchar_t ch, attr_t attrs, int pair) {
    wchar_t text[2] = {ch, L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, 0, &pair);
    mvadd_wch(row, col, &cc);
  }

  void put_narrow(int row, int col, uint8_t code, const CellStyle& style) {
    const NarrowGlyph glyph = narrow_glyph(code);
    attr_t attrs = attrs_for(style);
    const int pair = pair_for(style);
    switch (glyph.kind) {
      case NarrowGlyph::Kind::ascii:
        put_wide(row, col, static_cast<wchar_t>(glyph.ch), attrs, pair);
        return;
      case NarrowGlyph::Kind::reverse_blank:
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
        setcchar(&cc, text, line_attrs | attrs, 0, &p);
        mvadd_wch(row, col, &cc);
        return;
      }
    }
  }

  void apply_cursor() {
    if (cursor_wanted) {
      move(cursor_row, cursor_col);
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

  void blank_all() {
    cchar_t blank;
    wchar_t text[2] = {L' ', L'\0'};
    setcchar(&blank, text, A_NORMAL, 0, nullptr);
    wbkgrndset(stdscr, &blank);
    erase();
  }

  void draw_notice() {
    blank_all();
    const std::string text = "Please enlarge the terminal to " + std::to_string(settings.need_cols) + " x " +
                             std::to_string(settings.need_rows) + " (now " + std::to_string(cols) + " x " +
                             std::to_string(rows) + ")";
    const int width = std::max(cols, 1);
    int y = 0;
    for (size_t at = 0; y < rows && at < text.size(); ++y, at += static_cast<size_t>(width))
      mvaddnstr(y, 0, text.c_str() + at, width);
    // Deviation: The too-small notice can be left
    // A terminal that cannot grow must not hold the player: a key leaves.
    for (size_t at = 0; y < rows && at < kNoticeLeaveText.size(); ++y, at += static_cast<size_t>(width))
      mvaddnstr(y, 0, kNoticeLeaveText.data() + at, width);
    cursor_wanted = false;
    apply_cursor();
    clearok(curscr, TRUE);
    refresh();
  }

  // Reads the terminal's size; true when it changed.
  bool check_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    if (ws.ws_row == rows && ws.ws_col == cols) return false;
    rows = ws.ws_row;
    cols = ws.ws_col;
    resize_term(rows, cols);
    return true;
  }

  void take_flags() {
    if (g.resized) {
      g.resized = 0;
      if (check_size()) repaint_due = true;
    }
    if (modes_taken_back) {
      modes_taken_back = false;
      repaint_due = true;
    }
    if (g.resumed) {
      g.resumed = 0;
      const int64_t stopped_us = g.suspended_us;
      paused_us += stopped_us;
      g.suspended_us = 0;
      // Keys typed while the terminal was being taken back (right after fg,
      // still in the shell's modes) are kept: only what waited past its
      // time from before the stop is settled now, and a sequence that has
      // only begun to come in finishes as the key it is.
      std::vector<KeyEvent> settled;
      decoder.expire(monotonic_us(), settled);
      take_decoded(settled);
      watch_modes_until_us = monotonic_us() + kWatchModesUs;
      if (on_resume) on_resume(stopped_us);
      repaint_due = true;
      cursor_shown = -1;
    }
  }

  void sync() {
    if (ended) return;
    take_flags();
    const bool small_now = rows < settings.need_rows || cols < settings.need_cols;
    if (small_now) {
      if (!small) {
        small = true;
        small_since_us = monotonic_us();
        repaint_due = true;
      }
      if (repaint_due) {
        repaint_due = false;
        draw_notice();
      }
      return;
    }
    if (small) {
      small = false;
      paused_us += monotonic_us() - small_since_us;
      repaint_due = true;
    }
    if (!repaint_due) return;
    repaint_due = false;
    // Nothing of what the terminal showed is trusted: it is cleared and
    // everything is sent again.
    blank_all();
    clearok(curscr, TRUE);
    if (painter) painter();
    apply_cursor();
    refresh();
  }

  void take_decoded(std::vector<KeyEvent>& decoded) {
    for (const KeyEvent& e : decoded) {
      switch (e.kind) {
        case KeyEvent::Kind::break_key:
          events.push_back(SessionEvent{SessionEvent::Kind::break_key, {}});
          break;
        case KeyEvent::Kind::suspend:
          // As the terminal does with its suspend key: the whole process
          // group stops (a shell script that started us too).
          if (g_installed[SIGTSTP]) kill(0, SIGTSTP);
          break;
        case KeyEvent::Kind::key:
          // Deviation: A terminal too small pauses the program
          // Under the notice the program is paused: typed keys are dropped,
          // but for the notice's own key, which leaves.
          if (!small)
            events.push_back(SessionEvent{SessionEvent::Kind::key, e.key});
          else if (e.key.ch == 'q' || e.key.ch == 'Q' || e.key.ch == 0x1B)
            events.push_back(SessionEvent{SessionEvent::Kind::leave, {}});
          break;
        case KeyEvent::Kind::click:
          if (!small && g.mouse) events.push_back(SessionEvent{SessionEvent::Kind::click, {}, e.column - 1, e.row - 1});
          break;
      }
    }
    decoded.clear();
  }

  // Deviation: Hang-up
  void hang_up() {
    // The terminal has gone: end as a hang-up does (our handler gives back
    // what it can); where SIGHUP is ignored, the owner hears of it.
    hung_up = true;
    raise(SIGHUP);
  }

  void drain_pipe() {
    char buf[64];
    while (::read(g.pipe_read, buf, sizeof buf) > 0) {
    }
  }

  // Waits for a byte or a signal until wake_us (nullopt: no limit), and
  // decodes what came.
  // Our modes again where someone else changed them (the shell, right
  // after fg): what was typed meanwhile stays to be read as keys, and the
  // screen is painted again over whatever the terminal echoed.
  void keep_modes() {
    if (!g.program_valid || !g.active) return;
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0) return;
    constexpr tcflag_t kLocal = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
    constexpr tcflag_t kInput = ICRNL | IXON | INLCR | IGNCR;
    if ((now.c_lflag & kLocal) == (g.program.c_lflag & kLocal) &&
        (now.c_iflag & kInput) == (g.program.c_iflag & kInput))
      return;
    tcsetattr(STDIN_FILENO, TCSANOW, &g.program);
    modes_taken_back = true;
  }

  void wait_and_read(std::optional<int64_t> wake_us) {
    if (auto d = decoder.deadline_us()) wake_us = wake_us ? std::min(*wake_us, *d) : *d;
    const int64_t watching_until = watch_modes_until_us;
    if (watching_until != 0) {
      const int64_t now = monotonic_us();
      keep_modes();
      if (now >= watching_until) {
        watch_modes_until_us = 0;
      } else {
        const int64_t look = now + kModesLookUs;
        wake_us = wake_us ? std::min(*wake_us, look) : look;
      }
    }
    int wait_ms = -1;
    if (wake_us) {
      const int64_t wait = std::max<int64_t>(0, *wake_us - monotonic_us());
      wait_ms = static_cast<int>(std::min<int64_t>((wait + 999) / 1000, 1000000));
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g.pipe_read, POLLIN, 0}};
    const int n = poll(fds, g.pipe_read >= 0 ? 2 : 1, wait_ms);
    const int64_t now = monotonic_us();
    if (n < 0) {
      if (errno != EINTR) hang_up();
      return;
    }
    if (n > 0 && (fds[1].revents & POLLIN)) drain_pipe();
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) {
      hang_up();
      return;
    }
    std::vector<KeyEvent> decoded;
    if (n > 0 && (fds[0].revents & POLLIN)) {
      // A paste is read a bounded chunk at a time.
      char buf[4096];
      const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
      if (got > 0) {
        zero_reads = 0;
        decoder.feed(std::string_view(buf, static_cast<size_t>(got)), now, decoded);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // Readable yet nothing to read, again and again: the line is gone.
        if (++zero_reads >= 3) hang_up();
      }
    }
    decoder.expire(now, decoded);
    take_decoded(decoded);
  }
};

TerminalSession::TerminalSession(const SessionSettings& settings) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.settings = settings;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("this program needs a terminal on its standard input and output");
  if (g.open) throw std::runtime_error("the terminal is in use already");

  std::setlocale(LC_ALL, "");
  m.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  m.locale_unicode = m.unicode;
  if (!m.unicode && settings.always_unicode && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr)
    m.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  g.found_valid = tcgetattr(STDIN_FILENO, &g.found) == 0;
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("cannot make a pipe for the signals: ") + std::strerror(errno));
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g.pipe_read = fds[0];
  g.pipe_write = fds[1];
  g.interrupted = 0;
  g.resized = 0;
  g.resumed = 0;
  g.stopped_at_us = 0;
  g.suspended_us = 0;
  g.leave_len = 0;
  g.enter_len = 0;
  // Ours before curses starts, so that it leaves these signals to us.
  install_handlers();
  g.open = 1;

  auto give_up = [](const std::string& why) {
    remove_handlers();
    close_pipe();
    g.open = 0;
    throw std::runtime_error(why);
  };

  // The size is what the terminal reports, never LINES or COLUMNS.
  use_env(FALSE);
  use_tioctl(TRUE);
  // The terminal's description first, for a reason that names what is
  // wrong with it; a failure of curses after that is one of memory.
  const std::string name = terminal_name();
  const std::string cannot_place = "the terminal '" + name + "' cannot place its cursor; a screen-oriented terminal is needed";
  // Without a type curses would look for a default and blame its missing
  // descriptions; the type is the user's to set.
  if (name.empty()) give_up("TERM is not set; set it to the type of this terminal (for example TERM=xterm-256color)");
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK) {
    // 1: a printing terminal; 0: an unknown (or generic) type; -1: no terminfo.
    if (found == 1) give_up(cannot_place);
    give_up(found == 0 ? "the terminal type '" + name + "' is not known (check TERM)"
                       : "no description of terminal types was found (is ncurses-base installed?)");
  }
  const bool usable = addressable();
  del_curterm(cur_term);
  if (!usable) give_up(cannot_place);
  errno = 0;
  m.screen = newterm(nullptr, stdout, stdin);
  if (m.screen == nullptr) {
    const int reason = errno;
    give_up(std::string("the terminal could not be set up: ") +
            (reason == ENOMEM || reason == 0 ? "out of memory" : std::strerror(reason)));
  }
  set_term(m.screen);

  m.alternate_screen = capability("rmcup");
  append(g.leave, sizeof g.leave, g.leave_len, capability("sgr0") ? tigetstr("sgr0") : "\x1b[0m");
  append(g.leave, sizeof g.leave, g.leave_len, capability("cnorm") ? tigetstr("cnorm") : "\x1b[?25h");
  if (m.alternate_screen)
    append(g.leave, sizeof g.leave, g.leave_len, tigetstr("rmcup"));
  else
    append(g.leave, sizeof g.leave, g.leave_len, "\r\n");
  if (capability("smcup")) append(g.enter, sizeof g.enter, g.enter_len, tigetstr("smcup"));
  if (capability("civis")) append(g.enter, sizeof g.enter, g.enter_len, tigetstr("civis"));

  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  // The keys are read here; curses must not cut a drawing short for them.
  typeahead(-1);

  // Raw as cfmakeraw makes it, ISIG off so Ctrl+C and Ctrl+Z arrive as
  // bytes, and reads that never block: poll(2) does the waiting.
  termios t{};
  if (tcgetattr(STDIN_FILENO, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
    g.program = t;
    g.program_valid = true;
    def_prog_mode();
  }

  if (has_colors()) {
    start_color();
    m.colours = COLORS >= 256 ? 256 : COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
  }
  m.can_blink = capability("blink");
  curs_set(0);
  m.cursor_shown = 0;

  g.owned = 1;
  g.active = 1;
  if (!g_atexit_registered) {
    std::atexit(at_exit_put_back);
    g_atexit_registered = true;
  }

  m.check_size();
  if (m.rows < settings.need_rows || m.cols < settings.need_cols) {
    // Deviation: A terminal too small pauses the program
    // Ask the terminal to make room (the window-size control sequence), and
    // give it a moment to answer with a size change.
    const std::string grow = "\x1b[8;" + std::to_string(std::max(m.rows, settings.need_rows)) + ";" +
                             std::to_string(std::max(m.cols, settings.need_cols)) + "t";
    refresh();
    write_all(STDOUT_FILENO, grow.data(), grow.size());
    const int64_t until = monotonic_us() + settings.grow_wait_us;
    for (int64_t now = monotonic_us(); now < until; now = monotonic_us()) {
      pollfd fd{g.pipe_read, POLLIN, 0};
      poll(&fd, 1, static_cast<int>((until - now + 999) / 1000));
      m.drain_pipe();
      if (g.resized) {
        g.resized = 0;
        m.check_size();
        if (m.rows >= settings.need_rows && m.cols >= settings.need_cols) break;
      }
    }
  }
}

TerminalSession::~TerminalSession() {
  end();
  remove_handlers();
  close_pipe();
  if (impl_->screen != nullptr) delscreen(impl_->screen);
  g.open = 0;
}

void TerminalSession::set_painter(std::function<void()> paint_all) { impl_->painter = std::move(paint_all); }
void TerminalSession::set_on_resume(std::function<void(int64_t)> on_resume) {
  impl_->on_resume = std::move(on_resume);
}

void TerminalSession::set_needed_size(int cols, int rows) {
  impl_->settings.need_cols = cols;
  impl_->settings.need_rows = rows;
  impl_->repaint_due = true;
}

void TerminalSession::sync() { impl_->sync(); }

std::optional<SessionEvent> TerminalSession::next_event(int64_t timeout_us) {
  Impl& m = *impl_;
  if (m.hung_up) return SessionEvent{SessionEvent::Kind::hang_up, {}};
  // What is decoded already goes out without a look at the clock: a paste
  // of megabytes is taken at the speed of the decoder.
  if (!m.events.empty() && !g.interrupted && !g.resized && !g.resumed && !m.small && !m.modes_taken_back) {
    SessionEvent e = m.events.front();
    m.events.pop_front();
    return e;
  }
  const std::optional<int64_t> deadline =
      timeout_us < 0 ? std::nullopt : std::optional<int64_t>(monotonic_us() + timeout_us);
  for (bool first = true;; first = false) {
    if (g.interrupted) {
      g.interrupted = 0;
      return SessionEvent{SessionEvent::Kind::break_key, {}};
    }
    if (!m.ended && (g.resized || g.resumed || m.small || m.modes_taken_back)) m.sync();
    if (!m.events.empty()) {
      SessionEvent e = m.events.front();
      m.events.pop_front();
      return e;
    }
    if (m.hung_up) return SessionEvent{SessionEvent::Kind::hang_up, {}};
    if (!first && !m.small && deadline && monotonic_us() >= *deadline) return std::nullopt;
    m.wait_and_read(m.small ? std::nullopt : deadline);
  }
}

int TerminalSession::rows() const { return impl_->rows; }
int TerminalSession::cols() const { return impl_->cols; }
int TerminalSession::colours() const { return impl_->colours; }
bool TerminalSession::unicode() const { return impl_->unicode; }
bool TerminalSession::can_blink() const { return impl_->can_blink; }
bool TerminalSession::has_alternate_screen() const { return impl_->alternate_screen; }
bool TerminalSession::too_small() const { return impl_->small; }
bool TerminalSession::ended() const { return impl_->ended; }

int64_t TerminalSession::paused_us() const {
  const Impl& m = *impl_;
  return m.paused_us + g.suspended_us + (m.small ? monotonic_us() - m.small_since_us : 0);
}

void TerminalSession::clear(const CellStyle& style) {
  Impl& m = *impl_;
  if (m.ended || m.small) return;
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
  for (char c : ascii) put(row, col++, static_cast<unsigned char>(c), style);
}

void TerminalSession::show_cursor(int row, int col) {
  Impl& m = *impl_;
  m.cursor_wanted = true;
  m.cursor_row = std::clamp(row, 0, std::max(m.rows - 1, 0));
  m.cursor_col = std::clamp(col, 0, std::max(m.cols - 1, 0));
}

void TerminalSession::hide_cursor() { impl_->cursor_wanted = false; }

void TerminalSession::flush() {
  Impl& m = *impl_;
  if (m.ended || m.small) return;
  m.apply_cursor();
  refresh();
}

void TerminalSession::unread(std::string_view bytes) {
  Impl& m = *impl_;
  if (bytes.empty()) return;
  std::vector<KeyEvent> decoded;
  m.decoder.feed(bytes, monotonic_us(), decoded);
  m.take_decoded(decoded);
}

void TerminalSession::set_mouse_reporting(bool on) {
  Impl& m = *impl_;
  if (m.ended || (g.mouse != 0) == on) return;
  g.mouse = on ? 1 : 0;
  write_raw(on ? kMouseOn : kMouseOff);
}

void TerminalSession::write_raw(std::string_view bytes) {
  Impl& m = *impl_;
  if (m.ended) return;
  refresh();
  write_all(STDOUT_FILENO, bytes.data(), bytes.size());
}

std::pair<int, int> TerminalSession::pixel_size() const {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {0, 0};
  return {ws.ws_xpixel, ws.ws_ypixel};
}

std::string TerminalSession::ask(std::string_view query, const std::function<bool(std::string_view)>& complete,
                                 int64_t timeout_us) {
  Impl& m = *impl_;
  std::string reply;
  if (m.ended) return reply;
  write_raw(query);
  const int64_t until = monotonic_us() + timeout_us;
  for (int64_t now = monotonic_us(); now < until && !complete(reply); now = monotonic_us()) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>((until - now + 999) / 1000)) <= 0) continue;
    char buf[256];
    const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
    if (got <= 0) break;
    reply.append(buf, static_cast<size_t>(got));
  }
  return reply;
}

void TerminalSession::end() {
  Impl& m = *impl_;
  if (m.ended || m.screen == nullptr) return;
  if (g.mouse) {
    write_raw(kMouseOff);
    g.mouse = 0;
  }
  m.ended = true;
  g.owned = 0;
  curs_set(1);
  endwin();
  std::fflush(stdout);
  if (g.found_valid) tcsetattr(STDIN_FILENO, TCSADRAIN, &g.found);
  g.active = 0;
}

void TerminalSession::take_again() {
  Impl& m = *impl_;
  if (!m.ended) return;
  m.ended = false;
  reset_prog_mode();
  g.owned = 1;
  g.active = 1;
  m.cursor_shown = -1;
  m.cursor_wanted = false;
  m.repaint_due = true;
  m.check_size();
}

void TerminalSession::repaint() { impl_->repaint_due = true; }

void TerminalSession::set_always_unicode(bool always) {
  Impl& m = *impl_;
  m.settings.always_unicode = always;
  if (m.locale_unicode) return;
  if (always && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    m.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  } else {
    std::setlocale(LC_CTYPE, "");
    m.unicode = false;
  }
}

void TerminalSession::drop_keys() {
  auto& events = impl_->events;
  std::erase_if(events, [](const SessionEvent& e) { return e.kind == SessionEvent::Kind::key; });
}
