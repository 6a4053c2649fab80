#include "platform/terminal/session_guard.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::session {

Guard g;

namespace {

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

// The real monotonic clock, as a handler may read it: a stop is measured
// here whatever clock the session counts its own time on.
int64_t monotonic_us() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}


// Async-signal-safe: the modes as found and a fixed reset.
void put_terminal_back() {
  if (!g.active) return;
  g.active = 0;
  // The shell gets a terminal that reports no mouse.
  if (g.mouse) write_all(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  write_all(STDOUT_FILENO, g.leave, g.leave_len);
  if (g.found_valid) tcsetattr(g.input_fd, TCSADRAIN, &g.found);
}

// Async-signal-safe: raw modes and the alternate screen again; the session
// repaints everything at its next look.
void take_terminal_back() {
  if (!g.owned || g.active) return;
  if (g.program_valid) tcsetattr(g.input_fd, TCSADRAIN, &g.program);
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
  // The rest of the group is stopped only now, the terminal given back:
  // a shell that started us hears of the stop after the screen is its own,
  // and its "Stopped" line is not written on our screen to vanish with it.
  const bool group = g.stop_group != 0;
  g.stop_group = 0;
  if (g.continues == continues_before) {
    if (group) {
      kill(0, SIGTSTP);  // stops here, with the others, until SIGCONT
    } else {
      raise(SIGTSTP);  // stops here until SIGCONT
    }
  }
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

}  // namespace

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

void append(char* buffer, size_t size, size_t& len, const char* s) {
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  const size_t n = std::strlen(s);
  if (len + n >= size) return;
  std::memcpy(buffer + len, s, n);
  len += n;
}

void open_pipe() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("cannot make a pipe for the signals: ") + std::strerror(errno));
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g.pipe_read = fds[0];
  g.pipe_write = fds[1];
}

void close_pipe() {
  if (g.pipe_read >= 0) ::close(g.pipe_read);
  if (g.pipe_write >= 0) ::close(g.pipe_write);
  g.pipe_read = g.pipe_write = -1;
}

// Async-signal-safe, and safe from any thread.
void wake_up() {
  if (g.pipe_write < 0) return;
  char c = 1;
  ssize_t ignored = ::write(g.pipe_write, &c, 1);
  (void)ignored;
}

void drain_pipe() {
  char buf[64];
  while (::read(g.pipe_read, buf, sizeof buf) > 0) {
  }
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

void suspend_group() {
  if (!g_installed[SIGTSTP]) return;
  g.stop_group = 1;
  raise(SIGTSTP);
}

void register_at_exit() {
  if (g_atexit_registered) return;
  std::atexit(at_exit_put_back);
  g_atexit_registered = true;
}

}  // namespace platform::session
