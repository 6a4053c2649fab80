// The whole session on a pseudo-terminal of its own (a child process, so
// that the terminal is its controlling one and a resize signals it): the
// notice, the keys dropped under it, its leave key, the repaint when the
// terminal grows, an owner that draws in fewer rows than it asks for, the
// process's locale put back at the end.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/terminal/terminal_session.h"

using platform::SessionEvent;
using platform::SessionSettings;
using platform::TerminalSession;

namespace {

// What the child found, as its exit status.
enum Result { ok = 0, not_small = 10, not_left = 11, not_painted = 12, wrong_key = 13, threw = 14, locale_kept = 15 };

// What the child does: leave under the notice, type through it, wait under
// it for one row more, or only open and close a session.
enum class Way { leave, type, one_row_short, open_and_close };

// The player's locale (UTF-8 here) while a session lasts; the process's own
// ("C", as every program starts) once it is gone, so that a window opened
// after it gives its title in that locale. Also after a start that fails
// (a terminal that cannot place its cursor), where a window takes over.
int open_and_close() {
  const auto locale_now = [] { return std::string(std::setlocale(LC_ALL, nullptr)); };
  try {
    {
      SessionSettings settings;
      settings.always_unicode = true;
      TerminalSession session(settings);
      if (locale_now() == "C") return locale_kept;
    }
    if (locale_now() != "C") return locale_kept;
  } catch (...) {
    return threw;
  }
  setenv("TERM", "dumb", 1);
  try {
    TerminalSession session{SessionSettings{}};
    return not_small;  // a dumb terminal must be refused
  } catch (const std::runtime_error&) {
  }
  return locale_now() == "C" ? ok : locale_kept;
}

int child(Way way) {
  if (way == Way::open_and_close) return open_and_close();
  const bool leave = way == Way::leave;
  try {
    SessionSettings settings;
    settings.grow_wait_us = 0;
    TerminalSession session(settings);
    // The text screen's 80 x 25, drawn from 24 rows on.
    if (way == Way::one_row_short) session.set_needed_size(80, 25, 24);
    int paints = 0;
    session.set_painter([&] {
      ++paints;
      session.put_text(0, 0, "painted", {});
    });
    session.sync();
    if (!session.too_small()) return not_small;
    // Under the notice it waits, whatever the timeout, and drops keys.
    const auto e = session.next_event(0);
    if (leave) return e && e->kind == SessionEvent::Kind::leave ? ok : not_left;
    if (way == Way::one_row_short) {
      // Grown to 80 x 24 (not 25): painted, and a key comes through.
      const auto key = e ? e : session.next_event(-1);
      if (!key || key->kind != SessionEvent::Kind::key || key->key.ch != 'b') return wrong_key;
      if (paints != 1 || session.too_small() || session.rows() != 24) return not_painted;
      return ok;
    }
    // The break key gets through; the 'a' typed before it did not.
    if (!e || e->kind != SessionEvent::Kind::break_key) return wrong_key;
    session.write_raw("<<break>>");
    const auto next = session.next_event(-1);
    if (!next || next->kind != SessionEvent::Kind::key || next->key.ch != 'b') return wrong_key;
    if (paints != 1 || session.too_small()) return not_painted;
    return ok;
  } catch (...) {
    return threw;
  }
}

// Reads the child's output until it holds text, for up to a minute.
bool wait_for(int master, const std::string& text, std::string& seen) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 1000) <= 0) continue;
    char buf[4096];
    const ssize_t got = ::read(master, buf, sizeof buf);
    if (got <= 0) return false;
    seen.append(buf, static_cast<size_t>(got));
  }
  return true;
}

int run(Way way) {
  const bool leave = way == Way::leave;
  winsize small{};
  small.ws_row = way == Way::one_row_short ? 23 : 10;
  small.ws_col = way == Way::one_row_short ? 80 : 40;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &small);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    _exit(child(way));
  }
  std::string seen;
  bool shown = way != Way::open_and_close && wait_for(master, "Press Q or Escape to leave.", seen);
  if (way != Way::open_and_close) {
    EXPECT_TRUE(shown) << seen;
  }
  if (way == Way::one_row_short) {
    // The notice names the whole size; one row short of it is enough.
    EXPECT_TRUE(wait_for(master, "Please enlarge the terminal to 80 x 25 (now 80 x 23)", seen)) << seen;
    winsize one_short{};
    one_short.ws_row = 24;
    one_short.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &one_short);
    EXPECT_TRUE(wait_for(master, "painted", seen));
    EXPECT_EQ(::write(master, "b", 1), 1);
  } else if (shown) {
    if (leave) {
      EXPECT_EQ(::write(master, "aQ", 2), 2);
    } else {
      EXPECT_EQ(::write(master, "a\x03", 2), 2);  // the 'a' dropped, the break let through
      EXPECT_TRUE(wait_for(master, "<<break>>", seen));
      winsize large{};
      large.ws_row = 25;
      large.ws_col = 80;
      ioctl(master, TIOCSWINSZ, &large);
      // A key typed once the screen is back.
      EXPECT_TRUE(wait_for(master, "painted", seen));
      EXPECT_EQ(::write(master, "b", 1), 1);
    }
  }
  // The child's output is drained while it ends, so that it never blocks on it.
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the session did not end: " << seen;
      break;
    }
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0) {
      char buf[4096];
      if (::read(master, buf, sizeof buf) <= 0) usleep(10'000);
    }
  }
  ::close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SessionOnAPty, TheNoticesLeaveKeyEndsTheWait) { EXPECT_EQ(run(Way::leave), ok); }

TEST(SessionOnAPty, AnOwnerOfFewerRowsIsPaintedOneRowShortOfItsSize) { EXPECT_EQ(run(Way::one_row_short), ok); }

TEST(SessionOnAPty, KeysUnderTheNoticeAreDroppedAndTheGrownTerminalIsPainted) { EXPECT_EQ(run(Way::type), ok); }

TEST(SessionOnAPty, TheProcesssLocaleIsPutBackAtTheEnd) { EXPECT_EQ(run(Way::open_and_close), ok); }

}  // namespace
