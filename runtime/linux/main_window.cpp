#include "runtime/linux/main_window.h"

#include <algorithm>

#include "core/browser/browser_form_fields.h"
#include "core/browser/main_window_settings.h"
#include "core/serving/app_scheme.h"
#include "core/settings/app_keys.h"

namespace lumarin {

MainWindow::MainWindow(const RuntimeState& state) : state_(state) { FormCreate(); }

MainWindow::~MainWindow() {
  FormClose();
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
}

void MainWindow::FormCreate() {
  canClose_ = false;
  const IniStore& settings = state_.AppSettings;
  const AppIdentity& identity = state_.identity;
  const MainWindowSettings geometry = readMainWindowSettings(settings);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);

  browserForm_ = std::make_unique<BrowserForm>(
      browserFormFields(*state_.AppArchive, settings, identity, state_.launch, state_.exePath),
      WebKitSetup{state_.browserDataDir, state_.browserCacheDir, state_.webkitOptions});
  gtk_container_add(GTK_CONTAINER(window_), browserForm_->widget());

  BrowserControl& browser = browserForm_->EdgeBrowser();
  browserPort_ = std::make_unique<LinuxBrowserPort>(browser);
  windowPort_ = std::make_unique<LinuxWindowPort>(
      GTK_WINDOW(window_), browser,
      geometry.limits());

  BridgeContext context;
  context.ExeZip = &*state_.AppArchive;
  context.ProjectINI = &settings;
  context.InFullscreen = geometry.fullScreen;
  context.OnAppCloseRequest = [this] { BrowserExternalModuleAppCloseRequest(); };
  context.AppExecutableDir = state_.programFolder;
  context.browser = browserPort_.get();
  context.files = &filePort_;
  context.system = &systemPort_;
  context.styles = &stylePort_;
  dialogPort_ = std::make_unique<LinuxDialogPort>(GTK_WINDOW(window_));
  context.dialogs = dialogPort_.get();
  context.window = windowPort_.get();
  // The app's documents are served on the app scheme and known to the bridge by their file address.
  browserExternalModule_ = std::make_unique<BrowserExternalModule>(std::move(context), std::vector<std::string>{"file://"});

  browser.OnWebMessageReceived = [this](const std::string& json, const std::string& source) {
    if (browserExternalModule_) {
      browserExternalModule_->EdgeBrowserWebMessageReceived(json, toFileAddress(source).value_or(source));
    }
  };
  browser.OnDocumentTitleChanged = [this](const std::string& title) { EdgeBrowserDocumentTitleChanged(title); };

  gtk_window_set_title(GTK_WINDOW(window_), identity.AppName.c_str());
  g_set_application_name(identity.AppName.c_str());

  // Size within the limits (a window manager would enforce them; without one nobody does).
  gtk_window_set_default_size(GTK_WINDOW(window_), geometry.limits().width(geometry.width),
                              geometry.limits().height(geometry.height));
  // Top and Left never decide the place: centred on the desktop, or where the system puts it.
  gtk_window_set_position(GTK_WINDOW(window_), geometry.placement == WindowPlacement::DesktopCenter
                                                   ? GTK_WIN_POS_CENTER
                                                   : GTK_WIN_POS_NONE);

  windowPort_->setBorder(geometry.border);
  if (geometry.maximized) windowPort_->setState(WindowState::Maximized);
  if (geometry.stayOnTop) windowPort_->setStayOnTop(true);

  g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteEvent), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
}

void MainWindow::show() { gtk_widget_show_all(window_); }

// Every close request reaches the page; only a request after app.close goes through.
bool MainWindow::FormCloseQuery() {
  const bool canClose = canClose_;
  if (browserExternalModule_) browserExternalModule_->raiseCloseQuery();
  return canClose;
}

gboolean MainWindow::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  return !static_cast<MainWindow*>(self)->FormCloseQuery();
}

// The close request is handled after the current message has been answered.
void MainWindow::BrowserExternalModuleAppCloseRequest() {
  canClose_ = true;
  gtk_window_close(GTK_WINDOW(window_));
}

void MainWindow::onDestroy(GtkWidget*, gpointer self) {
  auto* form = static_cast<MainWindow*>(self);
  form->window_ = nullptr;
  form->FormClose();
  gtk_main_quit();
}

// The bridge goes first, then the browser form (which closes the view).
void MainWindow::FormClose() {
  browserExternalModule_.reset();
  dialogPort_.reset();
  windowPort_.reset();
  browserPort_.reset();
  browserForm_.reset();
}

void MainWindow::EdgeBrowserDocumentTitleChanged(const std::string& title) {
  if (window_ && readAppBool(state_.AppSettings, AppKeys::DynamicAppTitle)) {
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
  }
}

}  // namespace lumarin
