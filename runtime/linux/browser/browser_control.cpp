#include "runtime/linux/browser/browser_control.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <libsoup/soup.h>
#include <strings.h>

#include "core/serving/app_scheme.h"
#include "core/text/blank_text.h"
#include "runtime/linux/browser/web_message_channel.h"

namespace lumarin {

namespace {

constexpr double kMinZoom = 0.25, kMaxZoom = 5.0, kZoomStep = 1.1;
// How long a new-window request for an app address may wait for the engine's decision; a load the
// engine refused never comes to one.
constexpr guint kNewWindowDecisionMs = 5000;

bool isAppSchemeAddress(const char* uri) {
  const std::string prefix = std::string(kAppScheme) + ":";
  return uri && g_ascii_strncasecmp(uri, prefix.c_str(), prefix.size()) == 0;
}

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value && *value ? std::optional<std::string_view>(value) : std::nullopt;
}

void addUserScript(WebKitUserContentManager* manager, std::string_view source, WebKitUserContentInjectedFrames frames,
                   const char* world) {
  const std::string text(source);
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(text.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(text.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

BrowserControl::~BrowserControl() { CloseWebView(); }

void BrowserControl::dropNewWindow(WebKitWebView* window) {
  for (auto it = newWindows_.begin(); it != newWindows_.end(); ++it) {
    if (it->first != window) continue;
    g_source_remove(it->second);
    g_signal_handlers_disconnect_by_data(window, this);
    newWindows_.erase(it);
    // Not from inside the view's own signal.
    g_idle_add(
        [](gpointer view) {
          gtk_widget_destroy(GTK_WIDGET(view));
          g_object_unref(view);
          return G_SOURCE_REMOVE;
        },
        window);
    return;
  }
}

void BrowserControl::CreateWebView(GtkBox* parent, WebKitWebContext* context, const WebKitOptions& options) {
  if (view_ || state_ == BrowserControlState::Creating) return;
  parent_ = parent;
  context_ = context;
  options_ = options;
  state_ = BrowserControlState::Creating;
  createSource_ = g_idle_add(onCreateIdle, this);
}

gboolean BrowserControl::onCreateIdle(gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  control->createSource_ = 0;
  control->createNow();
  return G_SOURCE_REMOVE;
}

void BrowserControl::createNow() {
  contentManager_ = webkit_user_content_manager_new();
  // window.chrome.webview first, so every later script finds it.
  addUserScript(contentManager_, webviewObjectScript(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, nullptr);
  addUserScript(contentManager_, messageForwarderScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, kMessageWorldName);
  webkit_user_content_manager_register_script_message_handler_with_reply(contentManager_, kMessageHandlerName,
                                                                         kMessageWorldName);
  const std::string signal = std::string("script-message-with-reply-received::") + kMessageHandlerName;
  g_signal_connect(contentManager_, signal.c_str(), G_CALLBACK(onScriptMessage), this);

  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", gboolean(devToolsEnabled_), "javascript-can-open-windows-automatically", TRUE,
      "media-playback-requires-user-gesture", gboolean(!options_.autoplayWithoutGesture), "disable-web-security",
      gboolean(options_.disableWebSecurity), "allow-file-access-from-file-urls",
      gboolean(options_.allowFileAccessFromFiles), "allow-universal-access-from-file-urls",
      gboolean(options_.allowFileAccessFromFiles), nullptr);
  if (options_.userAgent) webkit_settings_set_user_agent(settings, options_.userAgent->c_str());

  GObject* created = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                           contentManager_, "settings", settings, nullptr));
  g_object_unref(settings);
  if (!created) {
    state_ = BrowserControlState::Failed;
    if (OnCreateWebViewCompleted) OnCreateWebViewCompleted(false);
    return;
  }
  view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(created));
  gtk_box_pack_start(parent_, GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_box_reorder_child(parent_, GTK_WIDGET(view_), 0);
  gtk_widget_show(GTK_WIDGET(view_));

  state_ = BrowserControlState::Created;
  if (OnCreateWebViewCompleted) OnCreateWebViewCompleted(true);
  if (!view_) return;  // the handler closed it
  subscribe();
  if (!lastURL_.empty()) navigateNow(lastURL_);
}

void BrowserControl::subscribe() {
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(onTitle), this);
  g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(onPermission), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(onContextMenu), this);
  g_signal_connect(view_, "scroll-event", G_CALLBACK(onScroll), this);
  g_signal_connect(view_, "key-press-event", G_CALLBACK(onKeyPress), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
}

void BrowserControl::CloseWebView() {
  if (createSource_) {
    g_source_remove(createSource_);
    createSource_ = 0;
  }
  while (!newWindows_.empty()) dropNewWindow(newWindows_.front().first);
  browserWindows_.closeAll();
  if (view_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    GtkWidget* widget = GTK_WIDGET(view_);
    view_ = nullptr;
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
  if (contentManager_) {
    g_signal_handlers_disconnect_by_data(contentManager_, this);
    webkit_user_content_manager_unregister_script_message_handler_in_world(contentManager_, kMessageHandlerName,
                                                                           kMessageWorldName);
    g_object_unref(contentManager_);
    contentManager_ = nullptr;
  }
}

void BrowserControl::Navigate(std::string_view address) {
  if (view_) {
    navigateNow(std::string(address));
  } else if (!isBlankText(address)) {
    lastURL_ = address;
  }
}

void BrowserControl::navigateNow(const std::string& address) {
  webkit_web_view_load_uri(view_, toAppSchemeAddress(address).c_str());
}

void BrowserControl::ExecuteScript(std::string_view script) {
  if (!view_) return;
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// A reply made while a message is handled travels back as that message's answer; any other by a
// script of its own.
void BrowserControl::PostWebMessageAsJson(std::string_view json) {
  if (!answers_.empty()) answers_.back().emplace_back(json);
  else ExecuteScript(webMessageScript(json));
}

void BrowserControl::Reload() {
  if (view_) webkit_web_view_reload(view_);
}

void BrowserControl::AddScriptToExecuteOnDocumentCreated(std::string_view script) {
  if (contentManager_) {
    addUserScript(contentManager_, appViewOnlyScript(script), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, nullptr);
  }
}

std::string BrowserControl::LocationURL() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  if (!uri || strcasecmp(uri, "about:blank") == 0) return {};
  return uri;
}

double BrowserControl::ZoomFactor() const { return view_ ? webkit_web_view_get_zoom_level(view_) : 0.0; }

void BrowserControl::setZoomFactor(double factor) {
  if (view_) webkit_web_view_set_zoom_level(view_, factor);
}

void BrowserControl::setZoomControlEnabled(bool enabled) { zoomControlEnabled_ = enabled; }

void BrowserControl::setDevToolsEnabled(bool enabled) {
  devToolsEnabled_ = enabled;
  if (view_) webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_), enabled);
}

void BrowserControl::setVisible(bool visible) {
  if (view_) gtk_widget_set_visible(GTK_WIDGET(view_), visible);
}

void BrowserControl::SetFocus() {
  if (view_) gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void BrowserControl::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  if (event == WEBKIT_LOAD_FINISHED && control->OnNavigationCompleted) control->OnNavigationCompleted();
}

void BrowserControl::onTitle(GObject*, GParamSpec*, gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  const char* title = webkit_web_view_get_title(control->view_);
  if (control->OnDocumentTitleChanged) control->OnDocumentTitleChanged(title ? title : "");
}

// An address the handler answers BrowserWindow for opens in a plain browser window. For an
// app-scheme address a hidden view related to this one takes the load, so that the engine applies
// its rules to the document that asked: a refused load ends there; an allowed one reaches
// onNewWindowDecision, which cancels it and raises the request.
GtkWidget* BrowserControl::onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!control->OnNewWindowRequested) return nullptr;
  if (!isAppSchemeAddress(uri)) {
    const char* top = webkit_web_view_get_uri(view);
    const NewWindowKind kind = control->OnNewWindowRequested(uri ? uri : "", {top ? top : "", {}, {}}, false);
    return kind == NewWindowKind::BrowserWindow ? control->browserWindows_.open(view, action) : nullptr;
  }
  auto* window = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_related_view(view)));
  g_signal_connect(window, "decide-policy", G_CALLBACK(onNewWindowDecision), control);
  struct Timeout {
    BrowserControl* control;
    WebKitWebView* window;
  };
  const guint timeout = g_timeout_add_full(
      G_PRIORITY_DEFAULT, kNewWindowDecisionMs,
      [](gpointer data) {
        auto* t = static_cast<Timeout*>(data);
        t->control->dropNewWindow(t->window);  // removes this source too
        return G_SOURCE_REMOVE;
      },
      new Timeout{control, window}, [](gpointer data) { delete static_cast<Timeout*>(data); });
  control->newWindows_.emplace_back(window, timeout);
  return GTK_WIDGET(window);
}

gboolean BrowserControl::onNewWindowDecision(WebKitWebView* window, WebKitPolicyDecision* decision,
                                             WebKitPolicyDecisionType type, gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitURIRequest* request =
      webkit_navigation_action_get_request(webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
  const std::string uri = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  const char* top = control->view_ ? webkit_web_view_get_uri(control->view_) : nullptr;
  const AppRequestSender sender{top ? top : "", header(headers, "Origin"), header(headers, "Referer")};
  webkit_policy_decision_ignore(decision);
  control->dropNewWindow(window);
  if (control->OnNewWindowRequested) control->OnNewWindowRequested(uri, sender, true);
  return TRUE;
}

gboolean BrowserControl::onPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_allow(request);
  return TRUE;
}

gboolean BrowserControl::onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                       gpointer self) {
  return !static_cast<BrowserControl*>(self)->contextMenusEnabled_;
}

void BrowserControl::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                   ? "it crashed or was killed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it used more memory than allowed"
                                                                         : "the program ended it";
  std::cerr << "lumarin-runtime: the page's web process ended: " << why << "\n";
  if (control->OnProcessEnded) control->OnProcessEnded();
}

// Each message is answered with the replies its call made, in the order made (calls nest when one
// waits in a loop of its own, each collecting its own): none as null, one as its text, more as an
// array of texts.
gboolean BrowserControl::onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                         gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  std::vector<std::string> replies;
  if (control->view_ && jsc_value_is_string(value)) {
    gchar* json = jsc_value_to_string(value);
    if (isArmRequest(json)) {
      // Any view's forwarder may ask; only this one's is armed.
      const std::string_view arm = armForwarderScript();
      webkit_web_view_evaluate_javascript(control->view_, arm.data(), static_cast<gssize>(arm.size()),
                                          kMessageWorldName, nullptr, nullptr, nullptr, nullptr);
    } else if (control->OnWebMessageReceived) {
      const char* source = webkit_web_view_get_uri(control->view_);
      control->answers_.emplace_back();
      control->OnWebMessageReceived(json, source ? source : "");
      replies = std::move(control->answers_.back());
      control->answers_.pop_back();
    }
    g_free(json);
  }
  JSCContext* context = jsc_value_get_context(value);
  JSCValue* answer = nullptr;
  if (replies.empty()) {
    answer = jsc_value_new_null(context);
  } else if (replies.size() == 1) {
    answer = jsc_value_new_string(context, replies[0].c_str());
  } else {
    std::vector<const char*> texts;
    for (const std::string& text : replies) texts.push_back(text.c_str());
    texts.push_back(nullptr);
    answer = jsc_value_new_array_from_strv(context, const_cast<char**>(texts.data()));
  }
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

// Zoom by the user: Ctrl with the wheel, Ctrl with +, - or 0 (onKeyPress).
gboolean BrowserControl::onScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  if (!control->zoomControlEnabled_ || !(event->state & GDK_CONTROL_MASK)) return FALSE;
  double direction = 0;
  if (event->direction == GDK_SCROLL_UP) direction = 1;
  if (event->direction == GDK_SCROLL_DOWN) direction = -1;
  if (event->direction == GDK_SCROLL_SMOOTH) direction = event->delta_y < 0 ? 1 : event->delta_y > 0 ? -1 : 0;
  if (direction != 0) {
    const double zoom = control->ZoomFactor() * std::pow(kZoomStep, direction);
    control->setZoomFactor(std::clamp(zoom, kMinZoom, kMaxZoom));
  }
  return TRUE;
}

gboolean BrowserControl::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* control = static_cast<BrowserControl*>(self);
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  // Developer tools: F12 or Ctrl+Shift+I, as in other browsers.
  if (control->devToolsEnabled_ && (event->keyval == GDK_KEY_F12 ||
                                    (modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) &&
                                     (event->keyval == GDK_KEY_I || event->keyval == GDK_KEY_i)))) {
    webkit_web_inspector_show(webkit_web_view_get_inspector(control->view_));
    return TRUE;
  }
  if (!control->zoomControlEnabled_ || !(modifiers & GDK_CONTROL_MASK)) return FALSE;
  switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      control->setZoomFactor(std::min(control->ZoomFactor() * kZoomStep, kMaxZoom));
      return TRUE;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      control->setZoomFactor(std::max(control->ZoomFactor() / kZoomStep, kMinZoom));
      return TRUE;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      control->setZoomFactor(1.0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace lumarin
