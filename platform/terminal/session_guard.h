// What the terminal session's signal handlers need, in plain static storage,
// and the handlers themselves: every signal that ends the process gives the
// terminal back first; Ctrl+Z gives it to the shell and takes it again on
// SIGCONT; the break key and a size change wake the input loop through a
// pipe. The handlers touch only this and call only async-signal-safe
// functions.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>

namespace platform::session {

struct Guard {
  volatile sig_atomic_t open = 0;    // a session exists: the handlers are ours
  volatile sig_atomic_t owned = 0;   // the program holds the terminal (not ended)
  volatile sig_atomic_t active = 0;  // the terminal is in the program's modes now
  int input_fd = 0;                  // the terminal the keys come from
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
  volatile sig_atomic_t stop_group = 0;  // the suspend key: the whole process group stops
  volatile sig_atomic_t mouse = 0;     // the terminal reports the mouse's button
};
extern Guard g;

// The terminal's mouse reports (xterm's button events, in SGR form) on and off.
inline constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
inline constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

// Writes everything, again after an interruption; async-signal-safe.
void write_all(int fd, const char* data, size_t len);
// Appends a capability string (nothing where it is absent) while it fits.
void append(char* buffer, size_t size, size_t& len, const char* s);

// Makes the wake-up pipe (throws std::runtime_error where it cannot).
void open_pipe();
void close_pipe();
// Empties the wake-up pipe.
void drain_pipe();
// Ends the wait on the wake-up pipe.
void wake_up();

// Ours before curses starts, so that it leaves these signals to us; a
// signal the caller chose to ignore stays ignored.
void install_handlers();
void remove_handlers();
// The suspend key (Ctrl+Z read as a byte): the terminal goes back to the
// shell, then the process group stops (a shell script that started us
// too), as the terminal does with its own suspend key. Nothing where the
// suspend handler is not ours.
void suspend_group();
// Gives the terminal back once at the process's end, whatever ends it.
void register_at_exit();

}  // namespace platform::session
