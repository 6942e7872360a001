// What the end-to-end driver asks of X that xdotool cannot do:
//   close WINDOW   ask a window to close as a window manager would (WM_DELETE_WINDOW)
//   title WINDOW   print the window's title in UTF-8 (_NET_WM_NAME, else WM_NAME)
//   window CAPTION [hidden]   make a top-level window with that caption (UTF-8, as _NET_WM_NAME
//                  and as WM_NAME), mapped unless hidden; print its id, keep it until standard
//                  input closes
//   clientlist [WINDOW...]    set the root window's _NET_CLIENT_LIST as a window manager would;
//                  without windows, remove it
// WINDOW is a decimal or 0x-prefixed id, as xdotool prints it. Exit code 1 when the window
// does not exist or has no title.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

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

int makeWindow(Display* display, const char* caption, bool hidden) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));
  char* list[] = {const_cast<char*>(caption)};
  XTextProperty name{};
  if (Xutf8TextListToTextProperty(display, list, 1, XUTF8StringStyle, &name) == Success) {
    XSetWMName(display, window, &name);
    XFree(name.value);
  }
  if (!hidden) XMapWindow(display, window);
  XSync(display, False);
  std::printf("%lu\n", window);
  std::fflush(stdout);
  char buffer[64];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  return 0;
}

int setClientList(Display* display, int count, char** ids) {
  const Window root = DefaultRootWindow(display);
  const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
  if (count == 0) {
    XDeleteProperty(display, root, list);
  } else {
    std::vector<unsigned long> windows;
    for (int i = 0; i < count; ++i) windows.push_back(std::strtoul(ids[i], nullptr, 0));
    XChangeProperty(display, root, list, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(windows.data()),
                    count);
  }
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool windowCommand = argc >= 2 && std::strcmp(argv[1], "window") == 0 && (argc == 3 || argc == 4);
  const bool listCommand = argc >= 2 && std::strcmp(argv[1], "clientlist") == 0;
  if (!windowCommand && !listCommand &&
      (argc != 3 || (std::strcmp(argv[1], "close") != 0 && std::strcmp(argv[1], "title") != 0))) {
    std::fprintf(stderr, "usage: %s close|title WINDOW | window CAPTION [hidden] | clientlist [WINDOW...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  XSetErrorHandler(onError);
  if (windowCommand || listCommand) {
    const int result = windowCommand ? makeWindow(display, argv[2], argc == 4 && std::strcmp(argv[3], "hidden") == 0)
                                     : setClientList(display, argc - 2, argv + 2);
    XCloseDisplay(display);
    return result;
  }
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const int result = std::strcmp(argv[1], "close") == 0 ? closeWindow(display, window) : printTitle(display, window);
  XCloseDisplay(display);
  return result;
}
