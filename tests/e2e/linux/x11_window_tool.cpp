// What the end-to-end driver asks of X that xdotool cannot do:
//   close WINDOW   ask a window to close as a window manager would (WM_DELETE_WINDOW)
//   title WINDOW   print the window's title in UTF-8 (_NET_WM_NAME, else WM_NAME)
// WINDOW is a decimal or 0x-prefixed id, as xdotool prints it. Exit code 1 when the window
// does not exist or has no title.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool windowFailed = false;

int onError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow) windowFailed = true;
  return 0;
}

int closeWindow(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return windowFailed ? 1 : 0;
}

int printTitle(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 65536, False, utf8,
                         &type, &format, &count, &after, &data) == Success &&
      type == utf8 && data) {
    std::printf("%.*s\n", static_cast<int>(count), reinterpret_cast<char*>(data));
    XFree(data);
    return 0;
  }
  if (data) XFree(data);
  XTextProperty text{};
  if (windowFailed || !XGetWMName(display, window, &text) || !text.value) return 1;
  std::printf("%.*s\n", static_cast<int>(text.nitems), reinterpret_cast<char*>(text.value));
  XFree(text.value);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "close") != 0 && std::strcmp(argv[1], "title") != 0)) {
    std::fprintf(stderr, "usage: %s close|title WINDOW\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  XSetErrorHandler(onError);
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const int result = std::strcmp(argv[1], "close") == 0 ? closeWindow(display, window) : printTitle(display, window);
  XCloseDisplay(display);
  return result;
}
