#include "runtime/linux/ports/desktop_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace lumarin {

namespace {

// A property of the window in the given type (format 8 or 32); empty when it has none.
template <class T>
std::vector<T> property(Display* display, Window window, Atom name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<T> values;
  if (XGetWindowProperty(display, window, name, 0, 1 << 20, False, type, &actualType, &format, &count, &after, &data) ==
          Success &&
      data && actualType == type) {
    // Xlib hands 32-bit items as longs.
    if (format == 32) {
      const long* items = reinterpret_cast<const long*>(data);
      for (unsigned long i = 0; i < count; ++i) values.push_back(static_cast<T>(items[i]));
    } else if (format == 8) {
      values.assign(data, data + count);
    }
  }
  if (data) XFree(data);
  return values;
}

std::string caption(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const std::vector<char> name = property<char>(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8);
  if (!name.empty()) return std::string(name.begin(), name.end());
  XTextProperty text{};
  std::string result;
  if (XGetWMName(display, window, &text) && text.value) {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list) {
      if (count > 0 && list[0]) result = list[0];
      XFreeStringList(list);
    }
    XFree(text.value);
  }
  return result;
}

}  // namespace

std::vector<std::string> desktopWindowCaptions() {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay)) return {};
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  const Window root = DefaultRootWindow(display);
  // Windows may go while they are read.
  gdk_x11_display_error_trap_push(gdkDisplay);
  std::vector<Window> windows =
      property<Window>(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW);
  if (windows.empty()) {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            !attributes.override_redirect)
          windows.push_back(children[i]);
      }
      XFree(children);
    }
  }
  std::vector<std::string> captions;
  for (Window window : windows) captions.push_back(caption(display, window));
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
  return captions;
}

}  // namespace lumarin
