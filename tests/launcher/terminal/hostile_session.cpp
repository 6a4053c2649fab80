// The real launcher on a pseudo-terminal whose other end answers its
// question as a sixel terminal that tells a size beyond all bounds (a cell,
// a text area or a sixel limit of hundreds of thousands of pixels), or whose
// kernel pixel size is 65535 x 65535. The launcher must draw blocks, send no
// picture, stay within a bounded memory, and end with row 1 on an Enter
// typed during the show. Prints its peak memory.
//   hostile_session LAUNCHER DATA_DIR REPLY_CASE
// Exit 0 when all holds, 1 when not, 2 on bad input.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(180);
// Far above what the launcher needs (with the sanitizers), far below what
// an unchecked size costs (gigabytes).
constexpr long kMostMemoryKb = 400 * 1024;

struct ReplyCase {
  const char* name;
  const char* reply;  // before the device attributes
  unsigned short kernel_width_px, kernel_height_px;
};

constexpr ReplyCase kCases[] = {
    {"huge_cell", "\x1b[6;999999;999999t", 640, 384},
    {"huge_text_area", "\x1b[4;99999999;99999999t", 0, 0},
    {"cell_of_2000_lines", "\x1b[6;2000;1000t", 0, 0},
    {"huge_kernel_size", "", 65535, 65535},
    {"huge_sixel_limit", "\x1b[?2;0;99999999;99999999S", 640, 384},
};

// The launcher's peak resident memory in kB, from /proc; -1 when gone.
long peak_memory_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

bool has_blocks(const std::string& sent) {
  // The quadrant and half blocks, U+2580 to U+259F, in UTF-8.
  for (size_t at = sent.find("\xe2\x96"); at != std::string::npos; at = sent.find("\xe2\x96", at + 1)) {
    if (at + 2 < sent.size() && static_cast<unsigned char>(sent[at + 2]) >= 0x80 &&
        static_cast<unsigned char>(sent[at + 2]) <= 0x9F) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const ReplyCase* chosen = nullptr;
  if (argc == 4) {
    for (const ReplyCase& c : kCases)
      if (std::strcmp(c.name, argv[3]) == 0) chosen = &c;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: hostile_session LAUNCHER DATA_DIR huge_cell|huge_text_area|...\n");
    return 2;
  }
  char* launcher_path = realpath(argv[1], nullptr);
  const std::string launcher = launcher_path ? launcher_path : argv[1], data = argv[2];
  std::free(launcher_path);

  winsize size{};
  size.ws_col = 80;
  size.ws_row = 24;
  size.ws_xpixel = chosen->kernel_width_px;
  size.ws_ypixel = chosen->kernel_height_px;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("hostile_session: forkpty");
    return 2;
  }
  if (child == 0) {
    if (chdir(data.c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(launcher.c_str(), launcher.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  auto failed = [&](const std::string& what) {
    std::printf("FAIL (%s): %s\n", chosen->name, what.c_str());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 1;
  };

  std::string sent;
  bool answered = false, entered = false;
  long peak_kb = 0;
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (Clock::now() - start > kLimit) return failed("no end within the time limit");
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) > 0) {
      char buffer[65536];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // the launcher has ended
      sent.append(buffer, static_cast<size_t>(got));
    }
    peak_kb = std::max(peak_kb, peak_memory_kb(child));
    if (peak_kb > kMostMemoryKb) return failed("the launcher grew to " + std::to_string(peak_kb) + " kB");
    if (!answered && sent.find("\x1b[c") != std::string::npos) {
      const std::string reply = std::string(chosen->reply) + "\x1b[?63;1;2;4;6;9;15;22c";
      if (write(master, reply.data(), reply.size()) < 0) return failed("the reply could not be written");
      answered = true;
    }
    if (sent.find("\x1bP") != std::string::npos || sent.find("\x1b_Ga=T") != std::string::npos) {
      return failed("a picture was sent to a terminal that told sizes beyond all bounds");
    }
    if (answered && !entered && has_blocks(sent)) {
      // Taken once the menu starts: the launcher ends with row 1.
      if (write(master, "\r", 1) != 1) return failed("Enter could not be typed");
      entered = true;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!answered) return failed("the launcher never asked what the terminal shows");
  if (!entered) return failed("no blocks were drawn");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) {
    return failed("exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ", expected 1");
  }
  std::printf("%s: blocks, exit status 1, peak memory %ld kB\n", chosen->name, peak_kb);
  return 0;
}
