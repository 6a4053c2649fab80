// The session's start and end: the terminal checked and taken over (the
// locale's character set, raw modes, the signals, curses), asked to grow
// where it is too small, given back by end() and taken again.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/terminal/session_impl.h"

namespace platform {

using namespace session;

namespace {

bool capability(const char* name) {
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s != '\0';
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

}  // namespace

TerminalSession::TerminalSession(const SessionSettings& settings) : impl_(std::make_unique<Impl>(settings)) {
  Impl& m = *impl_;
  if (!isatty(settings.input_fd) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("this program needs a terminal on its standard input and output");
  if (g.open) throw std::runtime_error("the terminal is in use already");

  std::setlocale(LC_ALL, "");
  m.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  m.locale_unicode = m.unicode;
  if (!m.unicode && settings.always_unicode && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr)
    m.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  g.input_fd = settings.input_fd;
  g.found_valid = tcgetattr(g.input_fd, &g.found) == 0;
  open_pipe();
  g.interrupted = 0;
  g.resized = 0;
  g.resumed = 0;
  g.stopped_at_us = 0;
  g.suspended_us = 0;
  g.leave_len = 0;
  g.enter_len = 0;
  m.input.set_on_suspend([] { suspend_group(); });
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
  if (tcgetattr(g.input_fd, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(g.input_fd, TCSANOW, &t);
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
  register_at_exit();

  m.check_size();
  if (m.rows < settings.need_rows || m.cols < settings.need_cols) {
    // Deviation: A terminal too small pauses the program
    // Ask the terminal to make room (the window-size control sequence), and
    // give it a moment to answer with a size change.
    const std::string grow = "\x1b[8;" + std::to_string(std::max(m.rows, settings.need_rows)) + ";" +
                             std::to_string(std::max(m.cols, settings.need_cols)) + "t";
    refresh();
    write_all(STDOUT_FILENO, grow.data(), grow.size());
    const int64_t until = m.now() + settings.grow_wait_us;
    for (int64_t now = m.now(); now < until; now = m.now()) {
      pollfd fd{g.pipe_read, POLLIN, 0};
      poll(&fd, 1, static_cast<int>((until - now + 999) / 1000));
      drain_pipe();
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

int TerminalSession::colours() const { return impl_->colours; }
bool TerminalSession::unicode() const { return impl_->unicode; }
bool TerminalSession::can_blink() const { return impl_->can_blink; }
bool TerminalSession::has_alternate_screen() const { return impl_->alternate_screen; }
bool TerminalSession::ended() const { return impl_->ended; }

void TerminalSession::end() {
  Impl& m = *impl_;
  if (m.ended || m.screen == nullptr) return;
  if (g.mouse) {
    write_raw(session::kMouseOff);
    g.mouse = 0;
    m.input.set_mouse(false);
  }
  m.ended = true;
  g.owned = 0;
  curs_set(1);
  endwin();
  std::fflush(stdout);
  if (g.found_valid) tcsetattr(g.input_fd, TCSADRAIN, &g.found);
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

}  // namespace platform
