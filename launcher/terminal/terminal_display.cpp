#include "launcher/terminal/terminal_display.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>

#include "launcher/terminal/cell_grid.h"
#include "launcher/terminal/picture_output.h"
#include "launcher/terminal/terminal_keys.h"
#include "launcher/terminal/terminal_probe.h"

namespace {

// At most one drawing per this interval; the latest memory is drawn then.
constexpr int64_t kFrameIntervalUs = 16'000;
// An ESC with nothing after it for this long is the Escape key itself.
constexpr int64_t kEscapeAloneUs = 25'000;
// How long the terminal has to answer what it can show; a terminal at hand
// answers within milliseconds, one over a slow link in a few tenths.
constexpr int kProbeTimeoutMs = 400;

// ---- What the signal handlers need to give the terminal back -------------
// Plain data set up before the handlers are installed; the handlers only
// call write, tcsetattr, sigaction and raise.

struct TerminalRestore {
  volatile sig_atomic_t active = 0;
  bool have_termios = false;
  termios saved{};
  char sequence[256] = {};  // attributes off, cursor shown, main screen back
  size_t sequence_bytes = 0;
};
TerminalRestore g_restore;
int g_signal_pipe[2] = {-1, -1};

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous_fatal[sizeof kFatalSignals / sizeof kFatalSignals[0]];
struct sigaction g_previous_int, g_previous_winch;
bool g_handlers_installed = false;

void restore_terminal_now() {
  if (!g_restore.active) return;
  g_restore.active = 0;
  if (g_restore.sequence_bytes > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_restore.sequence, g_restore.sequence_bytes);
    (void)ignored;
  }
  if (g_restore.have_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.saved);
}

void on_fatal_signal(int signal_number) {
  const int saved_errno = errno;
  restore_terminal_now();
  // Whoever handled the signal before us (the default: end the process, or
  // the sanitizer's report) has it again.
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    if (kFatalSignals[i] == signal_number) sigaction(signal_number, &g_previous_fatal[i], nullptr);
  }
  errno = saved_errno;
  raise(signal_number);
}

void on_wakeup_signal(int signal_number) {
  const int saved_errno = errno;
  const char what = signal_number == SIGINT ? 'I' : 'W';
  ssize_t ignored = write(g_signal_pipe[1], &what, 1);
  (void)ignored;
  errno = saved_errno;
}

bool make_signal_pipe() {
  if (g_signal_pipe[0] >= 0) return true;
  if (pipe(g_signal_pipe) != 0) return false;
  for (int fd : g_signal_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

void install_handlers() {
  if (g_handlers_installed) return;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_NODEFER | SA_RESETHAND;
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    sigaction(kFatalSignals[i], &action, &g_previous_fatal[i]);
  }
  action.sa_handler = on_wakeup_signal;
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &g_previous_int);
  sigaction(SIGWINCH, &action, &g_previous_winch);
  g_handlers_installed = true;
}

void append_capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  const size_t length = std::strlen(value);
  if (g_restore.sequence_bytes + length >= sizeof g_restore.sequence) return;
  std::memcpy(g_restore.sequence + g_restore.sequence_bytes, value, length);
  g_restore.sequence_bytes += length;
}

// ---- Colours --------------------------------------------------------------

struct TerminalColours {
  short colour[4];
  bool bold_for_bright;  // eight-colour terminals: bright foregrounds by bold
};

// Palette 1 (cyan, magenta, white) and palette 0 (green, red, yellow), all
// bright, on black: the nearest colours of the 256-colour cube, or ANSI.
TerminalColours colours_for(int palette, int available) {
  if (available >= 256) {
    if (palette == 0) return {{16, 83, 203, 227}, false};
    return {{16, 87, 207, 231}, false};
  }
  if (available >= 16) {
    if (palette == 0) return {{COLOR_BLACK, 8 + COLOR_GREEN, 8 + COLOR_RED, 8 + COLOR_YELLOW}, false};
    return {{COLOR_BLACK, 8 + COLOR_CYAN, 8 + COLOR_MAGENTA, 8 + COLOR_WHITE}, false};
  }
  if (palette == 0) return {{COLOR_BLACK, COLOR_GREEN, COLOR_RED, COLOR_YELLOW}, true};
  return {{COLOR_BLACK, COLOR_CYAN, COLOR_MAGENTA, COLOR_WHITE}, true};
}

short pair_for(int foreground, int background) { return static_cast<short>(1 + foreground * 4 + background); }

class TerminalDisplay final : public Display {
 public:
  ~TerminalDisplay() override;
  bool start(std::string& why_not);

  void set_video_mode(int mode) override;
  void select_palette(int palette) override;
  void present(const CgaMemory& memory) override;
  int64_t now_us() override;
  bool sleep_until(int64_t deadline_us) override;
  bool key_waiting() override;
  std::optional<BiosKey> read_key() override;

 private:
  // Reads what the terminal and the signals have for us, waiting at most
  // timeout_us (0: only what is there; negative: until something comes).
  void service(int64_t timeout_us);
  // Reads and draws until the deadline, or (until_key) a key is waiting.
  void pump(std::optional<int64_t> deadline_us, bool until_key);
  bool frame_wanted() const { return !text_mode_ && (memory_changed_ || redraw_needed_); }
  void set_up_colours();
  void draw();
  void draw_notice();
  // The picture in a terminal that shows pictures; false where it does not
  // fit (the blocks are drawn instead).
  bool draw_picture(bool full);
  void take_typed_bytes(std::string_view bytes);
  void put_cell(int row, int column, const Cell& cell);
  void end_curses();

  SCREEN* screen_ = nullptr;
  bool text_mode_ = false;  // after mode 3: the terminal is the player's again
  CgaMemory shown_{};
  int palette_ = 1;
  TerminalColours colours_{};
  bool memory_changed_ = true;
  bool redraw_needed_ = true;
  int64_t last_frame_us_ = INT64_MIN / 2;
  // What the terminal shows now, to send only the cells that changed.
  std::optional<CellGrid> drawn_;
  int origin_row_ = 0, origin_column_ = 0;
  bool closed_ = false;
  bool input_ended_ = false;
  KeyDecoder decoder_;
  int64_t pending_since_us_ = 0;
  KeyBuffer keys_;
  TerminalAbilities abilities_;
  std::optional<PictureOutput> picture_;
  bool picture_shown_ = false;
};

void write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

TerminalDisplay::~TerminalDisplay() {
  end_curses();
  if (screen_ != nullptr) delscreen(screen_);
}

bool TerminalDisplay::start(std::string& why_not) {
  // Block characters need a UTF-8 locale whatever the environment says.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_restore.saved) == 0) g_restore.have_termios = true;
  if (!make_signal_pipe()) {
    why_not = "the terminal cannot be used (no pipe for its signals)";
    return false;
  }
  // Ours before ncurses starts, so that it leaves these signals to us.
  install_handlers();

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* term = std::getenv("TERM");
    why_not = std::string("the terminal type '") + (term ? term : "") + "' is not known";
    return false;
  }
  set_term(screen_);
  g_restore.sequence_bytes = 0;
  append_capability("sgr0");
  append_capability("cnorm");
  append_capability("rmcup");
  g_restore.active = 1;

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // We read the keys ourselves; ncurses must not cut a drawing short when
  // keys are typed during it.
  typeahead(-1);
  leaveok(stdscr, TRUE);
  curs_set(0);
  set_up_colours();

  // What the terminal can show: a picture where it answers for sixel or
  // kitty graphics, the blocks elsewhere.
  refresh();
  std::fflush(stdout);
  std::string typed;
  abilities_ = probe_terminal(STDIN_FILENO, STDOUT_FILENO, kProbeTimeoutMs, typed);
  take_typed_bytes(typed);
  if (abilities_.kitty) {
    picture_.emplace(PictureProtocol::kitty);
  } else if (abilities_.sixel) {
    picture_.emplace(PictureProtocol::sixel);
  }
  return true;
}

void TerminalDisplay::take_typed_bytes(std::string_view bytes) {
  if (bytes.empty()) return;
  DecodedKeys decoded;
  decode_key_bytes(decoder_, bytes, decoded);
  if (!decoder_.pending.empty()) pending_since_us_ = now_us();
  if (decoded.break_pressed) closed_ = true;
  for (BiosKey key : decoded.keys) keys_.push(key);
}

void TerminalDisplay::set_up_colours() {
  colours_ = colours_for(palette_, 0);
  if (!has_colors()) return;
  start_color();
  colours_ = colours_for(palette_, COLORS);
  for (int f = 0; f < 4; ++f)
    for (int b = 0; b < 4; ++b) init_pair(pair_for(f, b), colours_.colour[f], colours_.colour[b]);
}

void TerminalDisplay::end_curses() {
  if (screen_ == nullptr || text_mode_) return;
  text_mode_ = true;
  if (picture_ && picture_shown_) write_all(picture_->remove());
  picture_shown_ = false;
  // Cursor back, attributes off, the main screen and the shell's modes back.
  curs_set(1);
  endwin();
  std::fflush(stdout);
  g_restore.active = 0;
}

void TerminalDisplay::set_video_mode(int mode) {
  if (mode == 3) {
    end_curses();
    return;
  }
  if (text_mode_) {
    // Back to graphics after a text interlude: ncurses takes the terminal again.
    text_mode_ = false;
    g_restore.active = 1;
    reset_prog_mode();
    curs_set(0);
  }
  drawn_.reset();
  redraw_needed_ = true;
}

void TerminalDisplay::select_palette(int palette) {
  palette_ = palette & 1;
  if (picture_) picture_->set_palette(palette_);
  if (!text_mode_) set_up_colours();
  drawn_.reset();
  redraw_needed_ = true;
}

void TerminalDisplay::present(const CgaMemory& memory) {
  if (memory == shown_) return;
  shown_ = memory;
  memory_changed_ = true;
}

int64_t TerminalDisplay::now_us() { return steady_now_us(); }

bool TerminalDisplay::sleep_until(int64_t deadline_us) {
  pump(deadline_us, false);
  return !closed_;
}

bool TerminalDisplay::key_waiting() {
  service(0);
  return !keys_.empty();
}

std::optional<BiosKey> TerminalDisplay::read_key() {
  pump(std::nullopt, true);
  if (closed_ || keys_.empty()) return std::nullopt;
  return keys_.pop();
}

void TerminalDisplay::pump(std::optional<int64_t> deadline_us, bool until_key) {
  for (;;) {
    service(0);
    if (closed_) return;
    if (until_key && !keys_.empty()) return;
    int64_t now = now_us();
    if (frame_wanted() && now >= last_frame_us_ + kFrameIntervalUs) {
      draw();
      now = now_us();
    }
    if (deadline_us && now >= *deadline_us) return;
    // Nothing can come any more: no keys, no signal that matters.
    if (until_key && input_ended_ && decoder_.pending.empty()) return;

    int64_t wake_us = deadline_us ? *deadline_us : INT64_MAX;
    if (frame_wanted()) wake_us = std::min(wake_us, last_frame_us_ + kFrameIntervalUs);
    if (!decoder_.pending.empty()) wake_us = std::min(wake_us, pending_since_us_ + kEscapeAloneUs);
    service(wake_us == INT64_MAX ? -1 : std::max<int64_t>(wake_us - now, 0));
  }
}

void TerminalDisplay::service(int64_t timeout_us) {
  pollfd fds[2] = {{g_signal_pipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  const nfds_t count = input_ended_ ? 1 : 2;
  timespec timeout{};
  timespec* timeout_pointer = nullptr;
  if (timeout_us >= 0) {
    timeout.tv_sec = static_cast<time_t>(timeout_us / 1'000'000);
    timeout.tv_nsec = static_cast<long>(timeout_us % 1'000'000) * 1000;
    timeout_pointer = &timeout;
  }
  const int ready = ppoll(fds, count, timeout_pointer, nullptr);
  if (ready > 0 && (fds[0].revents & POLLIN)) {
    char what[64];
    ssize_t got;
    while ((got = read(g_signal_pipe[0], what, sizeof what)) > 0) {
      for (ssize_t i = 0; i < got; ++i) {
        if (what[i] == 'I') closed_ = true;  // SIGINT: as Ctrl+C
        if (what[i] == 'W') {
          winsize size{};
          if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 && !text_mode_) {
            resizeterm(size.ws_row, size.ws_col);
          }
          drawn_.reset();
          redraw_needed_ = true;
        }
      }
    }
  }
  DecodedKeys decoded;
  if (ready > 0 && count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
    char bytes[256];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got > 0) {
      const bool was_pending = !decoder_.pending.empty();
      decode_key_bytes(decoder_, std::string_view(bytes, static_cast<size_t>(got)), decoded);
      if (!decoder_.pending.empty() && !was_pending) pending_since_us_ = now_us();
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      input_ended_ = true;  // end of input or the terminal hung up
    }
  }
  if (!decoder_.pending.empty() && (input_ended_ || now_us() >= pending_since_us_ + kEscapeAloneUs)) {
    flush_pending_keys(decoder_, decoded);
  }
  if (decoded.break_pressed) closed_ = true;
  for (BiosKey key : decoded.keys) keys_.push(key);
}

void TerminalDisplay::put_cell(int row, int column, const Cell& cell) {
  char32_t glyph = quadrant_glyph(cell.quadrants);
  int foreground = cell.foreground, background = cell.background;
  attr_t attributes = A_NORMAL;
  if (colours_.bold_for_bright) {
    // Only foregrounds can be bright here: a plain cell is a full block.
    if (cell.quadrants == 0 && cell.background != 0) {
      glyph = quadrant_glyph(15);
      foreground = cell.background;
    }
    if (foreground != 0) attributes |= A_BOLD;
  }
  const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
  cchar_t character;
  setcchar(&character, text, attributes, has_colors() ? pair_for(foreground, background) : 0, nullptr);
  mvadd_wch(origin_row_ + row, origin_column_ + column, &character);
}

void TerminalDisplay::draw_notice() {
  bkgdset(' ' | COLOR_PAIR(has_colors() ? pair_for(0, 0) : 0));
  erase();
  attrset(has_colors() ? COLOR_PAIR(pair_for(3, 0)) : A_NORMAL);
  char line[96];
  std::snprintf(line, sizeof line, "Please make the terminal at least 80 x 25 (now %d x %d).", COLS, LINES);
  const int length = static_cast<int>(std::strlen(line));
  mvaddnstr(LINES / 2, std::max(0, (COLS - length) / 2), line, COLS);
  attrset(A_NORMAL);
  refresh();
}

void TerminalDisplay::draw() {
  last_frame_us_ = now_us();
  memory_changed_ = false;
  const bool redraw = redraw_needed_;
  const bool full = redraw || !drawn_;
  redraw_needed_ = false;
  if (picture_ && draw_picture(redraw)) return;
  const std::optional<PictureScale> scale = choose_scale(COLS, LINES);
  if (!scale) {
    if (full) draw_notice();
    drawn_.reset();
    return;
  }
  CellGrid grid = map_to_cells(shown_, *scale, menu_pointer_boxes());
  if (full || drawn_->width_cells != grid.width_cells || drawn_->height_cells != grid.height_cells) {
    // The picture centred, black around it.
    bkgdset(' ' | COLOR_PAIR(has_colors() ? pair_for(0, 0) : 0));
    erase();
    origin_row_ = (LINES - grid.height_cells) / 2;
    origin_column_ = (COLS - grid.width_cells) / 2;
    for (int row = 0; row < grid.height_cells; ++row)
      for (int column = 0; column < grid.width_cells; ++column) put_cell(row, column, grid.at(column, row));
  } else {
    for (int row = 0; row < grid.height_cells; ++row)
      for (int column = 0; column < grid.width_cells; ++column)
        if (!(grid.at(column, row) == drawn_->at(column, row))) put_cell(row, column, grid.at(column, row));
  }
  refresh();
  drawn_ = std::move(grid);
}

bool TerminalDisplay::draw_picture(bool full) {
  winsize size{};
  ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
  const CellSize cell = cell_size_from(abilities_, COLS, LINES, size.ws_xpixel, size.ws_ypixel);
  // A sixel image that reaches the last row scrolls the screen up.
  const std::optional<PictureLayout> layout =
      layout_picture(COLS, LINES, cell, picture_->protocol() == PictureProtocol::sixel);
  if (!layout) {
    if (picture_shown_) {
      write_all(picture_->remove());
      // The blocks go onto a screen cleared for real: curses does not know
      // of the picture's pixels.
      clearok(stdscr, TRUE);
    }
    picture_shown_ = false;
    picture_->set_layout(std::nullopt);
    return false;
  }
  if (full || !picture_shown_ || picture_->layout() != layout) {
    // Black around the picture; the picture itself is sent whole.
    bkgdset(' ' | COLOR_PAIR(has_colors() ? pair_for(0, 0) : 0));
    erase();
    clearok(stdscr, TRUE);
    refresh();
    std::fflush(stdout);
    picture_->set_layout(layout);
  }
  drawn_.reset();
  write_all(picture_->frame(shown_));
  picture_shown_ = true;
  return true;
}

}  // namespace

std::unique_ptr<Display> open_terminal_display(std::string& why_not) {
  if (!isatty(STDOUT_FILENO)) {
    why_not = "standard output is not a terminal";
    return nullptr;
  }
  auto display = std::make_unique<TerminalDisplay>();
  if (!display->start(why_not)) return nullptr;
  return display;
}
