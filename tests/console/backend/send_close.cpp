// Asks window ID (decimal or 0x hex) to close, as a desktop's close button
// does: a WM_DELETE_WINDOW message; with --destroy, destroys it outright, as
// a misbehaving program on the desktop could. For the window tests, where
// no window manager runs.
//   send_close [--destroy] WINDOW_ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  const bool destroy = argc == 3 && std::string_view(argv[1]) == "--destroy";
  if (argc != 2 && !destroy) {
    std::fprintf(stderr, "usage: send_close [--destroy] WINDOW_ID\n");
    return 2;
  }
  const auto id = static_cast<Window>(std::strtoul(argv[argc - 1], nullptr, 0));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "send_close: cannot open the display\n");
    return 1;
  }
  if (destroy) {
    XDestroyWindow(display, id);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XCloseDisplay(display);
  return sent != 0 ? 0 : 1;
}
