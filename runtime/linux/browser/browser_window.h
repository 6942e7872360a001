// Plain browser windows: what a page's window.open or link with a target shows when the address is
// not the app's. Each is a web view in a GTK window of its own whose title follows the page; the
// view of a window.open is related to the view that opened it, so that window.open returns a usable
// window object. They carry no bridge and no app script; what their pages may load is left to the
// engine's origin rules and the app scheme's own checks. Closing one, by the user or by the page's
// window.close(), closes only it.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "core/shell/new_window.h"

namespace lumarin {

class BrowserWindows {
 public:
  // Where a new window that one of these windows asks for opens; opener is that window's address.
  // Answering BrowserWindow opens another plain window.
  using Request = std::function<NewWindowKind(const std::string& address, const std::string& opener)>;

  explicit BrowserWindows(Request request) : request_(std::move(request)) {}
  BrowserWindows(const BrowserWindows&) = delete;
  BrowserWindows& operator=(const BrowserWindows&) = delete;
  ~BrowserWindows() { closeAll(); }

  // For the engine's "create" signal of opener: the new view, shown in its window once the engine
  // has it ready. A link opens its window without an opener (a target implies noopener), so its
  // view is not related to the opener and carries no script of the app's view at all; it loads the
  // link's request itself, and the engine is given no view (nullptr).
  GtkWidget* open(WebKitWebView* opener, WebKitNavigationAction* action);
  void closeAll();

 private:
  static GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void onReadyToShow(WebKitWebView* view, gpointer self);
  static void onTitle(GObject* view, GParamSpec*, gpointer self);
  static void onClose(WebKitWebView* view, gpointer self);
  static void onDestroy(GtkWidget* window, gpointer self);
  GtkWidget* windowFor(GtkWidget* view);

  Request request_;
  std::vector<GtkWidget*> windows_;
};

}  // namespace lumarin
