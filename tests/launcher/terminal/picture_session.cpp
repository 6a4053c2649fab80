// The real launcher on a pseudo-terminal whose other end plays a graphics
// terminal: it answers the launcher's questions for sixel or kitty graphics,
// with cells of the given size told through the kernel's window size, and
// takes every byte the launcher sends into the model terminal, which checks
// each picture command. The run must show the menu (the model's screen
// equals the menu picture, pixel by pixel); Down must re-send only the bands
// around the pointer; Enter must end the launcher with row 2, its kitty
// images deleted. Prints the bytes sent, so the bench can run it too.
// With "typed-ahead", Down is typed while the launcher waits for the answer
// to its question: it must not be lost, so the pointer starts a row lower.
//   picture_session LAUNCHER DATA_DIR sixel|kitty COLUMNS ROWS CELL_W CELL_H [typed-ahead]
// Exit 0 when all holds, 1 when not, 2 on bad input.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "tests/launcher/terminal/picture_check_support.h"
#include "tests/launcher/terminal/picture_terminal.h"

using namespace platform;
using namespace launcher;

namespace {

using Clock = std::chrono::steady_clock;
// The show never rests this long; the menu rests until a key.
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr auto kLimit = std::chrono::seconds(180);
// The largest sixel image the model terminal says it draws.
constexpr std::pair<int, int> kSixelLimit = {1200, 900};

struct Session {
  int master = -1;
  pid_t child = -1;
  bool kitty = false;
  std::string sent;
  bool answered = false;
  bool typed_ahead = false;
  Clock::time_point last_byte{};  // when the launcher last sent something
};

// CPU seconds the process has used so far (user and system).
double cpu_seconds(pid_t pid) {
  FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (stat == nullptr) return 0;
  char line[1024] = {};
  const size_t got = std::fread(line, 1, sizeof line - 1, stat);
  std::fclose(stat);
  line[got] = '\0';
  // The fields after the command name, which may hold blanks.
  const char* rest = std::strrchr(line, ')');
  unsigned long user = 0, system = 0;
  if (rest == nullptr || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2) {
    return 0;
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads what comes for up to `wait`; false when the launcher has ended.
bool read_some(Session& s, PictureTerminal& terminal, std::chrono::milliseconds wait) {
  pollfd fd{s.master, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return true;
  char buffer[65536];
  const ssize_t got = read(s.master, buffer, sizeof buffer);
  if (got <= 0) return false;
  const std::string_view bytes(buffer, static_cast<size_t>(got));
  s.sent += bytes;
  s.last_byte = Clock::now();
  terminal.feed(bytes);
  if (!s.answered && s.sent.find("\x1b[c") != std::string::npos) {
    // As kitty answers (graphics, device attributes without sixel), or as
    // xterm as a VT340 does (its sixel limit, then the attributes).
    if (s.typed_ahead && write(s.master, "\x1b[B", 3) != 3) return false;
    const std::string reply = s.kitty ? "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"
                                      : "\x1b[?2;0;" + std::to_string(kSixelLimit.first) + ";" +
                                            std::to_string(kSixelLimit.second) + "S\x1b[?63;1;2;4;6;9;15;22c";
    if (write(s.master, reply.data(), reply.size()) < 0) return false;
    s.answered = true;
  }
  return true;
}

// Reads until the model shows `want` once the launcher rests; false after
// the limit, on a protocol error, or when the launcher ended.
bool wait_for_screen(Session& s, PictureTerminal& terminal, const std::vector<uint32_t>& want) {
  const Clock::time_point start = Clock::now();
  Clock::time_point last = Clock::now();
  size_t seen = s.sent.size();
  while (Clock::now() - start < kLimit) {
    if (!read_some(s, terminal, std::chrono::milliseconds(50))) return false;
    if (!terminal.error().empty()) return false;
    if (s.sent.size() != seen) {
      seen = s.sent.size();
      last = Clock::now();
    } else if (Clock::now() - last > kQuiet) {
      if (terminal.screen() == want) return true;
      last = Clock::now();
    }
  }
  return false;
}

size_t count_of(const std::string& text, const std::string& what, size_t from = 0) {
  size_t n = 0;
  for (size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && !(argc == 9 && std::string(argv[8]) == "typed-ahead")) {
    std::fprintf(stderr, "usage: picture_session LAUNCHER DATA_DIR sixel|kitty COLUMNS ROWS CELL_W CELL_H [typed-ahead]\n");
    return 2;
  }
  char* launcher_path = realpath(argv[1], nullptr);
  const std::string launcher = launcher_path ? launcher_path : argv[1], data = argv[2], protocol_name = argv[3];
  std::free(launcher_path);
  const int columns = std::atoi(argv[4]), rows = std::atoi(argv[5]);
  const int cell_w = std::atoi(argv[6]), cell_h = std::atoi(argv[7]);
  Session s;
  s.kitty = protocol_name == "kitty";
  s.typed_ahead = argc == 9;
  // The pointer's rows: where the menu starts, where Down takes it.
  const std::vector<int> first_rows = s.typed_ahead ? std::vector<int>{38, 50} : std::vector<int>{38};
  std::vector<int> then_rows = first_rows;
  then_rows.push_back(first_rows.back() + 12);
  const int want_status = static_cast<int>(then_rows.size());
  const PictureProtocol protocol = s.kitty ? PictureProtocol::kitty : PictureProtocol::sixel;
  TerminalAbilities told;
  told.sixel_limit_width_px = kSixelLimit.first;
  told.sixel_limit_height_px = kSixelLimit.second;
  const auto layout = place_picture(columns, rows, {cell_w, cell_h}, protocol == PictureProtocol::sixel,
                                     picture_limit_for(protocol, told));
  const auto menu_first = menu_after_pointer_rows(data, first_rows);
  const auto menu_then = menu_after_pointer_rows(data, then_rows);
  if (!layout || !menu_first || !menu_then) {
    std::fprintf(stderr, "picture_session: no layout for %d x %d cells, or no pictures in %s\n", columns, rows,
                 data.c_str());
    return 2;
  }

  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_xpixel = static_cast<unsigned short>(columns * cell_w);
  size.ws_ypixel = static_cast<unsigned short>(rows * cell_h);
  const Clock::time_point started = Clock::now();
  s.child = forkpty(&s.master, nullptr, nullptr, &size);
  if (s.child < 0) {
    std::perror("picture_session: forkpty");
    return 2;
  }
  if (s.child == 0) {
    if (chdir(data.c_str()) != 0) _exit(127);
    // No desktop: the launcher must take its terminal.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("TERM", "xterm-256color", 1);
    execl(launcher.c_str(), launcher.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  PictureTerminal terminal(columns, rows, cell_w, cell_h, true);
  if (!s.kitty) terminal.set_sixel_limit(kSixelLimit.first, kSixelLimit.second);
  auto failed = [&](const char* what) {
    std::printf("FAIL: %s%s%s\n", what, terminal.error().empty() ? "" : ": ", terminal.error().c_str());
    kill(s.child, SIGTERM);
    waitpid(s.child, nullptr, 0);
    return 1;
  };
  if (!wait_for_screen(s, terminal, expected_text_area(*menu_first, *layout, columns, rows, protocol))) {
    if (terminal.kitty_transmissions() == 0 && terminal.sixel_images() == 0) {
      return failed("the launcher sent no picture at all (blocks instead?)");
    }
    return failed(s.typed_ahead ? "the menu with the pointer on row 2 never showed"
                                : "the menu with the pointer on row 1 never showed");
  }
  const size_t to_menu = s.sent.size();
  const double show_s = std::chrono::duration<double>(s.last_byte - started).count();
  const double show_cpu_s = cpu_seconds(s.child);

  if (write(s.master, "\x1b[B", 3) != 3) return failed("Down could not be typed");
  if (!wait_for_screen(s, terminal, expected_text_area(*menu_then, *layout, columns, rows, protocol))) {
    return failed("Down did not move the pointer a row down");
  }
  // Only the bands of cell rows holding screen lines of the pointer's old
  // and new places.
  const int from_line = first_rows.back(), to_line = then_rows.back() + 7;
  const int first_band = ((from_line * layout->height_px + 199) / 200) / cell_h;
  const int last_band = ((to_line * layout->height_px + 199) / 200 - 1) / cell_h;
  const size_t down_bytes = s.sent.size() - to_menu;
  const size_t down_pictures = count_of(s.sent, s.kitty ? "a=T," : "\x1bP", to_menu);
  const size_t most = s.kitty ? static_cast<size_t>(last_band - first_band + 1) : 2;
  if (down_pictures == 0 || down_pictures > most) {
    std::printf("Down sent %zu pictures, at most %zu expected\n", down_pictures, most);
    return failed("Down re-sent more than the pointer's bands");
  }

  if (write(s.master, "\r", 1) != 1) return failed("Enter could not be typed");
  while (read_some(s, terminal, std::chrono::milliseconds(1000))) {
  }
  int status = 0;
  waitpid(s.child, &status, 0);
  if (!terminal.error().empty()) return failed("a picture command was wrong");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != want_status) {
    std::printf("exit status %d, expected %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, want_status);
    return failed("Enter did not end the launcher with the pointer's row");
  }
  if (!terminal.kitty_images().empty()) return failed("kitty images were left on the terminal");

  std::printf("%s, %d x %d cells of %d x %d pixels, picture %d x %d: %zu bytes to the menu, %zu for Down (%zu %s), "
              "%zu in all; %zu pictures sent; show %.1f s, %.2f s of CPU\n",
              protocol_name.c_str(), columns, rows, cell_w, cell_h, layout->width_px, layout->height_px, to_menu,
              down_bytes, down_pictures, s.kitty ? "band images" : "sixel images", s.sent.size(),
              count_of(s.sent, s.kitty ? "a=T," : "\x1bP"), show_s, show_cpu_s);
  return 0;
}
