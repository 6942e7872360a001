#include "runtime/linux/ports/window_port.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>

namespace lumarin {

namespace {

// Frames without a resize handle; the others (none included) keep the size limits only.
bool hasFixedSize(WindowBorder border) {
  return border == WindowBorder::Single || border == WindowBorder::Dialog || border == WindowBorder::ToolWindow;
}

GdkWindowTypeHint typeHintOf(WindowBorder border) {
  switch (border) {
    case WindowBorder::Dialog: return GDK_WINDOW_TYPE_HINT_DIALOG;
    case WindowBorder::ToolWindow:
    case WindowBorder::SizeToolWindow: return GDK_WINDOW_TYPE_HINT_UTILITY;
    default: return GDK_WINDOW_TYPE_HINT_NORMAL;
  }
}

}  // namespace

LinuxWindowPort::LinuxWindowPort(GtkWindow* window, BrowserControl& browser, SizeLimits limits)
    : window_(window), browser_(browser), limits_(limits) {
  stateHandler_ = g_signal_connect(window_, "window-state-event", G_CALLBACK(onWindowState), this);
}

LinuxWindowPort::~LinuxWindowPort() {
  if (stateHandler_ && GTK_IS_WINDOW(window_)) g_signal_handler_disconnect(window_, stateHandler_);
}

// What the window manager reports wins over what was asked.
gboolean LinuxWindowPort::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* port = static_cast<LinuxWindowPort*>(self);
  if (event->changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED)) {
    const GdkWindowState now = event->new_window_state;
    port->state_ = (now & GDK_WINDOW_STATE_ICONIFIED)   ? WindowState::Minimized
                   : (now & GDK_WINDOW_STATE_MAXIMIZED) ? WindowState::Maximized
                                                        : WindowState::Normal;
  }
  return FALSE;
}

void LinuxWindowPort::setStayOnTop(bool onTop) {
  stayOnTop_ = onTop;
  gtk_window_set_keep_above(window_, onTop);
}

void LinuxWindowPort::setState(WindowState state) {
  state_ = state;
  switch (state) {
    case WindowState::Normal:
      gtk_window_deiconify(window_);
      gtk_window_unmaximize(window_);
      break;
    case WindowState::Minimized:
      gtk_window_iconify(window_);
      break;
    case WindowState::Maximized:
      gtk_window_deiconify(window_);
      gtk_window_maximize(window_);
      break;
  }
}

void LinuxWindowPort::hide() {
  state_ = WindowState::Minimized;
  gtk_widget_hide(GTK_WIDGET(window_));
}

void LinuxWindowPort::showInFront() {
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

std::string LinuxWindowPort::caption() const {
  const char* title = gtk_window_get_title(window_);
  return title ? title : "";
}

void LinuxWindowPort::setCaption(std::string_view caption) { gtk_window_set_title(window_, std::string(caption).c_str()); }

// The outer frame where the window is on screen; before that, the position and size asked for.
WindowBounds LinuxWindowPort::bounds() const {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdkWindow && gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdkWindow, &frame);
    return {frame.y, frame.x, frame.width, frame.height};
  }
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window_, &x, &y);
  gtk_window_get_size(window_, &width, &height);
  return {y, x, width, height};
}

void LinuxWindowPort::setBounds(const WindowBounds& bounds) {
  // The frame's decoration is the difference between the outer and the inner size.
  int decorationWidth = 0, decorationHeight = 0;
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdkWindow && gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdkWindow, &frame);
    int width = 0, height = 0;
    gtk_window_get_size(window_, &width, &height);
    decorationWidth = std::max(0, frame.width - width);
    decorationHeight = std::max(0, frame.height - height);
  }
  int width = std::max(1, bounds.width - decorationWidth), height = std::max(1, bounds.height - decorationHeight);
  if (limits_.minWidth > 0) width = std::max(width, limits_.minWidth);
  if (limits_.minHeight > 0) height = std::max(height, limits_.minHeight);
  if (limits_.maxWidth > 0) width = std::min(width, limits_.maxWidth);
  if (limits_.maxHeight > 0) height = std::min(height, limits_.maxHeight);
  gtk_window_move(window_, bounds.left, bounds.top);
  if (hasFixedSize(border_)) applyGeometryHints(width, height);
  gtk_window_resize(window_, width, height);
}

void LinuxWindowPort::setBorder(WindowBorder border) {
  border_ = border;
  gtk_window_set_decorated(window_, border != WindowBorder::None);
  gtk_window_set_type_hint(window_, typeHintOf(border));
  int width = 0, height = 0;
  gtk_window_get_size(window_, &width, &height);
  applyGeometryHints(width, height);
}

// A fixed frame holds the window at width x height; the others keep the size limits only.
void LinuxWindowPort::applyGeometryHints(int width, int height) {
  GdkGeometry hints{};
  int flags = 0;
  if (hasFixedSize(border_)) {
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    flags = GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
  } else {
    if (limits_.minWidth > 0 || limits_.minHeight > 0) {
      hints.min_width = std::max(0, limits_.minWidth);
      hints.min_height = std::max(0, limits_.minHeight);
      flags |= GDK_HINT_MIN_SIZE;
    }
    if (limits_.maxWidth > 0 || limits_.maxHeight > 0) {
      hints.max_width = limits_.maxWidth > 0 ? limits_.maxWidth : G_MAXSHORT;
      hints.max_height = limits_.maxHeight > 0 ? limits_.maxHeight : G_MAXSHORT;
      flags |= GDK_HINT_MAX_SIZE;
    }
  }
  gtk_window_set_geometry_hints(window_, nullptr, flags ? &hints : nullptr, GdkWindowHints(flags));
}

std::string LinuxWindowPort::decimalSeparator() const {
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (!user) return ".";
  std::string separator = nl_langinfo_l(RADIXCHAR, user);
  freelocale(user);
  return separator.empty() ? "." : separator;
}

}  // namespace lumarin
