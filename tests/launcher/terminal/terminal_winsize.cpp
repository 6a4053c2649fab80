// Prints the size of the terminal on standard input as the kernel has it: columns, rows, and the
// width and height in pixels (0 0 where the terminal does not tell).
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

int main() {
  winsize size{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
    std::perror("terminal_winsize");
    return 1;
  }
  std::printf("%d %d %d %d\n", size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel);
  return 0;
}
