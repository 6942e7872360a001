#include "runtime/linux/browser_form.h"

#include <gio/gio.h>
#include <strings.h>

#include <cstring>

#include "core/bridge/page_script.h"
#include "core/browser/document_script.h"
#include "core/serving/app_scheme.h"
#include "core/startup/launch_args.h"
#include "runtime/linux/scheme_handler.h"

namespace lumarin {

namespace {

constexpr guint kPulseIntervalMs = 100;

// Notifications are granted ahead; asking again then answers "granted" at once, as browsers do.
// (The engine answers "denied" to a request made without a user gesture, whatever was granted.)
constexpr std::string_view kNotificationPermissionScript = R"js((() => {
  const N = window.Notification;
  if (!N || typeof N.requestPermission !== 'function') return;
  const ask = N.requestPermission.bind(N);
  N.requestPermission = function (callback) {
    if (N.permission !== 'granted') return ask(callback);
    if (typeof callback === 'function') setTimeout(() => callback('granted'));
    return Promise.resolve('granted');
  };
})();
)js";

// Starts the program again with the two arguments of a new window; no shell, no wait. GLib reaps
// the process through an intermediate child, so it outlives this one.
void startNewWindowProcess(const std::string& exePath, const std::string& appId, const std::string& address) {
  const std::string self = "/proc/self/exe";
  const gchar* argv[] = {self.c_str(), exePath.c_str(), appId.c_str(), address.c_str(), nullptr};
  g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_FILE_AND_ARGV_ZERO, nullptr, nullptr, nullptr,
                nullptr);
}

bool hasScheme(const std::string& address, const char* scheme) {
  const std::size_t length = std::strlen(scheme);
  return address.size() > length && strncasecmp(address.c_str(), scheme, length) == 0 && address[length] == ':';
}

}  // namespace

BrowserForm::BrowserForm(BrowserFormFields fields, WebKitSetup setup)
    : fields_(std::move(fields)), setup_(std::move(setup)) {
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  g_object_ref_sink(box_);

  progressBar_ = gtk_progress_bar_new();
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "progressbar trough, progressbar progress { min-height: 4px; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(progressBar_), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_progress_bar_set_pulse_step(GTK_PROGRESS_BAR(progressBar_), 0.05);
  gtk_box_pack_end(GTK_BOX(box_), progressBar_, FALSE, FALSE, 0);
  pulseSource_ = g_timeout_add(kPulseIntervalMs, pulse, this);

  // The browser's stored data lives in the per-user folder, so it survives between runs.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", setup_.browserDataDir.c_str(), "base-cache-directory", setup_.browserCacheDir.c_str(),
      nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  registerAppScheme(context_, {fields_.exeZip, fields_.appDirName, fields_.appDirPath, PathStyle::Posix});
  // Notification.requestPermission() without a user gesture never reaches the host: grant ahead.
  g_signal_connect(context_, "initialize-notification-permissions",
                   G_CALLBACK(+[](WebKitWebContext* context, gpointer) {
                     WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(std::string(kAppOrigin).c_str());
                     GList* allowed = g_list_append(nullptr, origin);
                     webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
                     g_list_free(allowed);
                     webkit_security_origin_unref(origin);
                   }),
                   nullptr);

  edgeBrowser_.OnCreateWebViewCompleted = [this](bool succeeded) { EdgeBrowserCreateWebViewCompleted(succeeded); };
  edgeBrowser_.OnNavigationCompleted = [this] { EdgeBrowserNavigationCompleted(); };
  edgeBrowser_.OnNewWindowRequested = [this](const std::string& address) { EdgeBrowserNewWindowRequested(address); };
  edgeBrowser_.CreateWebView(GTK_BOX(box_), context_, setup_.webkitOptions);
  gtk_widget_show_all(box_);
}

BrowserForm::~BrowserForm() {
  if (pulseSource_) g_source_remove(pulseSource_);
  edgeBrowser_.CloseWebView();
  gtk_widget_destroy(box_);
  g_object_unref(box_);
  g_object_unref(context_);
}

void BrowserForm::EdgeBrowserCreateWebViewCompleted(bool succeeded) {
  if (!succeeded) return;
  edgeBrowser_.AddScriptToExecuteOnDocumentCreated(kNotificationPermissionScript);
  AddDocumentScript();
  edgeBrowser_.setZoomControlEnabled(fields_.allowZoom);
  edgeBrowser_.setDevToolsEnabled(fields_.allowDebug);
  edgeBrowser_.setDefaultContextMenusEnabled(fields_.allowContextMenu);
  edgeBrowser_.SetFocus();
  if (!fields_.startPageURL.empty()) edgeBrowser_.Navigate(fields_.startPageURL);
}

void BrowserForm::AddDocumentScript() {
  edgeBrowser_.AddScriptToExecuteOnDocumentCreated(buildDocumentScript(kVimoExternalJavascript, fields_.webviewJavascript));
}

void BrowserForm::EdgeBrowserNavigationCompleted() {
  if (pulseSource_) {
    g_source_remove(pulseSource_);
    pulseSource_ = 0;
  }
  gtk_widget_hide(progressBar_);
}

// App addresses open in a new process of the program; web and mail addresses in the user's
// default application; anything else (script, data, blob addresses) is dropped.
void BrowserForm::EdgeBrowserNewWindowRequested(const std::string& address) {
  const std::string fileAddress = toFileAddress(address).value_or(address);
  if (opensInNewProcess(fileAddress)) {
    startNewWindowProcess(fields_.exePath, fields_.runtimeAppID, fileAddress);
  } else if (hasScheme(address, "http") || hasScheme(address, "https") || hasScheme(address, "mailto")) {
    g_app_info_launch_default_for_uri(address.c_str(), nullptr, nullptr);
  }
}

gboolean BrowserForm::pulse(gpointer self) {
  gtk_progress_bar_pulse(GTK_PROGRESS_BAR(static_cast<BrowserForm*>(self)->progressBar_));
  return G_SOURCE_CONTINUE;
}

}  // namespace lumarin
