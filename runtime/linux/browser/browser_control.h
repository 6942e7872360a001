// The browser control: one WebKitWebView inside a GTK container, created from the main loop,
// with the events the browser form and the bridge need.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/serving/request_origin.h"
#include "core/shell/new_window.h"
#include "runtime/linux/browser/browser_window.h"
#include "runtime/linux/browser/webview_arguments.h"

namespace lumarin {

enum class BrowserControlState { None, Creating, Created, Failed };

class BrowserControl {
 public:
  // Events, raised on the UI thread. The handlers are set before CreateWebView.
  std::function<void(bool succeeded)> OnCreateWebViewCompleted;
  std::function<void()> OnNavigationCompleted;  // every completed top-level load, failed ones too
  std::function<void(const std::string& title)> OnDocumentTitleChanged;
  // A page asks for a new window (window.open, a link with a target). For an app-scheme address the
  // engine first decides whether the asking document may load it at all (documents of other origins
  // may not): only an allowed request is raised, with engineAllowed and what its headers tell of the
  // document that asked, and no window opens here. Other addresses are raised at once (the engine
  // drops file addresses that a page, rather than the host, would load in a new view); answering
  // BrowserWindow opens a plain browser window for them (BrowserWindows), which raises its own
  // requests here too, with itself as the top document.
  std::function<NewWindowKind(const std::string& address, const AppRequestSender& sender, bool engineAllowed)>
      OnNewWindowRequested;
  // A message the page posted: its JSON text and the address of the top document.
  std::function<void(std::string_view json, std::string_view sourceAddress)> OnWebMessageReceived;
  // The web process that ran the page ended (crashed, killed, over its memory limit); the view
  // shows nothing until it loads again.
  std::function<void()> OnProcessEnded;

  BrowserControl() = default;
  BrowserControl(const BrowserControl&) = delete;
  BrowserControl& operator=(const BrowserControl&) = delete;
  ~BrowserControl();

  // Starts creating the view inside parent (a GtkBox, where it takes the free space) on the next
  // turn of the main loop; nothing when a view exists or creation is under way.
  void CreateWebView(GtkBox* parent, WebKitWebContext* context, const WebKitOptions& options);
  void CloseWebView();

  BrowserControlState browserControlState() const { return state_; }
  bool WebViewCreated() const { return view_ != nullptr; }
  WebKitWebView* DefaultInterface() const { return view_; }

  // "file:///" addresses are opened on the app scheme. Before the view exists a non-blank address
  // is remembered and opened right after creation.
  void Navigate(std::string_view address);
  // Runs script in the top document's main world, not awaited; dropped before the view exists.
  void ExecuteScript(std::string_view script);
  // A reply to the page: a "message" event on window.chrome.webview with the value json denotes.
  void PostWebMessageAsJson(std::string_view json);
  // Loads the current address again (in a new web process when the old one ended).
  void Reload();
  // Adds script to every document of every frame, main world, before the page's own scripts.
  void AddScriptToExecuteOnDocumentCreated(std::string_view script);

  // The view's address; empty without a view or on about:blank.
  std::string LocationURL() const;

  double ZoomFactor() const;  // 0 without a view
  void setZoomFactor(double factor);

  // Settings that keep their value across a view's re-creation.
  void setZoomControlEnabled(bool enabled);
  void setDevToolsEnabled(bool enabled);
  void setDefaultContextMenusEnabled(bool enabled) { contextMenusEnabled_ = enabled; }

  void setVisible(bool visible);
  void SetFocus();

 private:
  void createNow();
  void subscribe();
  void navigateNow(const std::string& address);

  static gboolean onCreateIdle(gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void onTitle(GObject*, GParamSpec*, gpointer self);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean onNewWindowDecision(WebKitWebView* window, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer self);
  void dropNewWindow(WebKitWebView* window);
  static gboolean onPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
  static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self);
  static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self);
  static gboolean onScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
  static gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);

  BrowserControlState state_ = BrowserControlState::None;
  GtkBox* parent_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitOptions options_;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* contentManager_ = nullptr;
  guint createSource_ = 0;
  // Hidden views of new-window requests for app addresses, until the engine has decided on their
  // load (or for kNewWindowDecisionMs), each with its timeout source.
  std::vector<std::pair<WebKitWebView*, guint>> newWindows_;
  BrowserWindows browserWindows_{[this](const std::string& address, const std::string& opener) {
    return OnNewWindowRequested ? OnNewWindowRequested(address, {opener, {}, {}}, false) : NewWindowKind::None;
  }};
  // The replies of the messages being handled, innermost last.
  std::vector<std::vector<std::string>> answers_;
  std::string lastURL_;
  bool zoomControlEnabled_ = false;
  bool devToolsEnabled_ = false;
  bool contextMenusEnabled_ = false;
};

}  // namespace lumarin
