#include "runtime/linux/browser/browser_form.h"

#include <gio/gio.h>

#include "core/serving/app_scheme.h"
#include "runtime/linux/browser/resource_serving.h"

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

}  // namespace

BrowserForm::BrowserForm(const BrowserFormFields& fields, WebKitSetup setup) : setup_(std::move(setup)) {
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
  registerAppScheme(context_, {fields.exeZip, fields.appDirName, fields.appDirPath, PathStyle::Posix},
                    setup_.webkitOptions.allowFileAccessFromFiles);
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

  browserControl_.OnCreateWebViewCompleted = [this](bool succeeded) { createWebViewCompleted(succeeded); };
  browserControl_.OnNavigationCompleted = [this] {
    if (shell_) shell_->navigationCompleted();
  };
  browserControl_.OnDocumentTitleChanged = [this](const std::string& title) {
    if (shell_) shell_->titleChanged(title);
  };
  browserControl_.OnNewWindowRequested = [this](const std::string& address, const AppRequestSender& sender,
                                                bool engineAllowed) {
    return newWindowRequested(address, sender, engineAllowed);
  };
  browserControl_.OnProcessEnded = [this] {
    if (shell_) shell_->browserProcessEnded(BrowserProcessEnd::Page);
  };
  // The app's documents are served on the app scheme and known to the bridge by their file address.
  browserControl_.OnWebMessageReceived = [this](std::string_view json, std::string_view source) {
    if (!shell_) return;
    if (source != messageSource_) {
      messageSource_ = source;
      messageSourceFile_ = toFileAddress(source).value_or(std::string(source));
    }
    shell_->webMessageReceived(json, messageSourceFile_);
  };
  browserControl_.CreateWebView(GTK_BOX(box_), context_, setup_.webkitOptions);
  gtk_widget_show_all(box_);
}

BrowserForm::~BrowserForm() {
  if (pulseSource_) g_source_remove(pulseSource_);
  browserControl_.CloseWebView();
  gtk_widget_destroy(box_);
  g_object_unref(box_);
  g_object_unref(context_);
}

// The permission script goes first, so that the app's own script already finds it.
void BrowserForm::createWebViewCompleted(bool succeeded) {
  if (succeeded) browserControl_.AddScriptToExecuteOnDocumentCreated(kNotificationPermissionScript);
  if (shell_) shell_->browserCreated(succeeded);
}

void BrowserForm::hideProgressBar() {
  if (pulseSource_) {
    g_source_remove(pulseSource_);
    pulseSource_ = 0;
  }
  gtk_widget_hide(progressBar_);
}

// The shell decides (app addresses it opens in a new process itself); a mail address goes to the
// user's default application, and the control opens the plain browser windows.
NewWindowKind BrowserForm::newWindowRequested(const std::string& address, const AppRequestSender& sender,
                                              bool engineAllowed) {
  const auto asFile = [](std::optional<std::string_view> text) -> std::optional<std::string> {
    if (!text) return std::nullopt;
    return toFileAddress(*text).value_or(std::string(*text));
  };
  const std::optional<std::string> origin = asFile(sender.origin), referrer = asFile(sender.referrer);
  const std::string top = asFile(sender.topDocument).value_or("");
  const AppRequestSender fromFile{top, origin ? std::optional<std::string_view>(*origin) : std::nullopt,
                                  referrer ? std::optional<std::string_view>(*referrer) : std::nullopt};
  if (!shell_) return NewWindowKind::None;
  const NewWindowKind kind =
      shell_->newWindowRequested(toFileAddress(address).value_or(address), fromFile, engineAllowed);
  if (kind == NewWindowKind::DefaultApplication) g_app_info_launch_default_for_uri(address.c_str(), nullptr, nullptr);
  return kind;
}

gboolean BrowserForm::pulse(gpointer self) {
  gtk_progress_bar_pulse(GTK_PROGRESS_BAR(static_cast<BrowserForm*>(self)->progressBar_));
  return G_SOURCE_CONTINUE;
}

}  // namespace lumarin
