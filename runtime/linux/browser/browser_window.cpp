#include "runtime/linux/browser/browser_window.h"

#include <algorithm>

namespace lumarin {

namespace {

constexpr int kDefaultWidth = 800, kDefaultHeight = 600;

}  // namespace

GtkWidget* BrowserWindows::open(WebKitWebView* opener, WebKitNavigationAction* action) {
  WebKitSettings* settings = webkit_web_view_get_settings(opener);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_view_get_context(opener),
                                              "settings", settings, "user-content-manager", content, nullptr));
    g_object_unref(content);
    GtkWidget* window = windowFor(view);
    webkit_web_view_load_request(WEBKIT_WEB_VIEW(view), webkit_navigation_action_get_request(action));
    gtk_widget_show_all(window);
    return nullptr;
  }
  // Related to the opener (one web process, one window object on both sides). The engine builds
  // it from the opener's configuration, so it shares the opener's scripts and message handler
  // whatever content manager it is given (see web_message_channel.h).
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings", settings,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);
  windowFor(view);
  return view;
}

// A window of its own around view, its size the default until the page asks for one.
GtkWidget* BrowserWindows::windowFor(GtkWidget* view) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kDefaultWidth, kDefaultHeight);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "create", G_CALLBACK(onCreate), this);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(onReadyToShow), this);
  g_signal_connect(view, "notify::title", G_CALLBACK(onTitle), this);
  g_signal_connect(view, "close", G_CALLBACK(onClose), this);
  g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), this);
  windows_.push_back(window);
  return window;
}

void BrowserWindows::closeAll() {
  while (!windows_.empty()) gtk_widget_destroy(windows_.back());  // onDestroy drops it
}

GtkWidget* BrowserWindows::onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) {
  auto* windows = static_cast<BrowserWindows*>(self);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const char* opener = webkit_web_view_get_uri(view);
  const NewWindowKind kind =
      windows->request_ ? windows->request_(uri ? uri : "", opener ? opener : "") : NewWindowKind::None;
  return kind == NewWindowKind::BrowserWindow ? windows->open(view, action) : nullptr;
}

// The size the page asked for (window.open's features), else the default; the position is the
// window manager's.
void BrowserWindows::onReadyToShow(WebKitWebView* view, gpointer) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  if (asked.width > 0 && asked.height > 0) gtk_window_set_default_size(GTK_WINDOW(window), asked.width, asked.height);
  onTitle(G_OBJECT(view), nullptr, nullptr);
  gtk_widget_show_all(window);
}

// The page's title, or its address while it has none.
void BrowserWindows::onTitle(GObject* object, GParamSpec*, gpointer) {
  auto* view = WEBKIT_WEB_VIEW(object);
  const char* title = webkit_web_view_get_title(view);
  const char* uri = webkit_web_view_get_uri(view);
  const char* shown = title && *title ? title : uri ? uri : "";
  gtk_window_set_title(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))), shown);
}

void BrowserWindows::onClose(WebKitWebView* view, gpointer) {
  gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

void BrowserWindows::onDestroy(GtkWidget* window, gpointer self) {
  auto& windows = static_cast<BrowserWindows*>(self)->windows_;
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

}  // namespace lumarin
