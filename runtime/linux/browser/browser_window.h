// Plain browser windows: what a page's window.open or link with a target shows when the address is
// not the app's. Each is a web view related to the view that opened it (so window.open returns a
// usable window object), in a GTK window of its own whose title follows the page. They carry no
// bridge and no app script; what their pages may load is left to the engine's origin rules and the
// app scheme's own checks. Closing one, by the user or by the page's window.close(), closes only it.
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
  // has it ready.
  GtkWidget* open(WebKitWebView* opener);
  void closeAll();

 private:
  static GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static void onReadyToShow(WebKitWebView* view, gpointer self);
  static void onTitle(GObject* view, GParamSpec*, gpointer self);
  static void onClose(WebKitWebView* view, gpointer self);
  static void onDestroy(GtkWidget* window, gpointer self);

  Request request_;
  std::vector<GtkWidget*> windows_;
};

}  // namespace lumarin
