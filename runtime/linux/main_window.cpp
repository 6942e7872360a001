#include "runtime/linux/main_window.h"

#include "core/archive/app_icon.h"
#include "core/browser/browser_form_fields.h"
#include "core/browser/main_window_settings.h"
#include "core/settings/app_keys.h"
#include "core/shell/tray_tip.h"
#include "core/startup/dev_mode.h"
#include "runtime/linux/monitor_work_areas.h"
#include "runtime/linux/ports/desktop_windows.h"
#include "runtime/linux/ports/style_port.h"

namespace lumarin {

MainWindow::MainWindow(StartupContext& state)
    : state_(state), registryPort_(state.AppDataDir + "registry.sqlite") {
  FormCreate();
}

MainWindow::~MainWindow() {
  FormClose();
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
}

void MainWindow::FormCreate() {
  const IniStore& settings = state_.AppSettings;
  const AppIdentity& identity = state_.identity;
  const MainWindowSettings geometry = fitToScreen(readMainWindowSettings(settings), screenLimit(monitorWorkAreas()));

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  stylePainter().addWindow(GTK_WINDOW(window_));
  stylePainter().setPageFollowsTheme(readAppBool(settings, AppKeys::PageFollowsTheme));

  BrowserFormFields fields = browserFormFields(*state_.AppArchive, settings, identity, state_.launch, state_.exePath);
  browserForm_ = std::make_unique<BrowserForm>(
      fields, WebKitSetup{state_.browserDataDir, state_.browserCacheDir, state_.webkitOptions});
  content_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), content_);
  gtk_box_pack_end(GTK_BOX(content_), browserForm_->widget(), TRUE, TRUE, 0);
  stylePainter().addBrowserBox(GTK_CONTAINER(browserForm_->widget()));

  BrowserControl& browser = browserForm_->control();
  browserPort_ = std::make_unique<LinuxBrowserPort>(browser);
  windowPort_ = std::make_unique<LinuxWindowPort>(GTK_WINDOW(window_), browser, geometry.limits());
  dialogPort_ = std::make_unique<LinuxDialogPort>(GTK_WINDOW(window_));

  const std::string tip = trayTip(state_.exePath, [](std::string_view text) {
    gchar* lower = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    std::string result(lower);
    g_free(lower);
    return result;
  });
  menuPort_ = std::make_unique<LinuxMenuPort>(GTK_BOX(content_), TrayIdentity{identity.AppId, identity.AppName, tip},
                                              shellMenuEvents(shell_));

  ShellSetup setup;
  setup.fields = std::move(fields);
  setup.settings = &settings;
  setup.bridge.files = &filePort_;
  setup.bridge.AppDataDir = state_.AppDataDir;
  setup.bridge.system = &systemPort_;
  setup.bridge.registry = &registryPort_;
  setup.bridge.styles = &programStyles();
  setup.bridge.dialogs = dialogPort_.get();
  setup.bridge.window = windowPort_.get();
  setup.bridge.menus = menuPort_.get();
  setup.bridge.screenLimit = [] { return screenLimit(monitorWorkAreas()); };
  shell_ = std::make_unique<AppShell>(std::move(setup), *browserPort_, static_cast<ShellHost&>(*this));

  notifications_ = std::make_unique<DesktopNotifications>(identity.AppName, [this](const std::string& name) {
    if (shell_) shell_->bridge().raiseNotificationClick(name);
  });
  systemPort_.setNotificationPresenter(
      [this](const Notification& notification) { return notifications_ && notifications_->present(notification); });
  systemPort_.setWindowCaptionSource(desktopWindowCaptions);

  browserForm_->attach(*shell_);

  gtk_window_set_title(GTK_WINDOW(window_), identity.AppName.c_str());
  if (const auto png = state_.AppArchive->extract(kAppIconEntryName); !png.empty()) {  // pack --icon
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const bool written = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
    if (gdk_pixbuf_loader_close(loader, nullptr) && written) gtk_window_set_icon(GTK_WINDOW(window_), gdk_pixbuf_loader_get_pixbuf(loader));
    g_object_unref(loader);
  }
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

void MainWindow::show() {
  gtk_widget_show_all(window_);
  // Development mode: a newer build of the app's folder loads the page again.
  if (!state_.devBuildsFolder.empty() && !devBuildCheck_) devBuildCheck_ = g_timeout_add(250, onDevBuildCheck, this);
}

gboolean MainWindow::onDevBuildCheck(gpointer self) {
  auto* form = static_cast<MainWindow*>(self);
  if (form->browserPort_ && takeNewerDevBuild(form->state_)) form->browserPort_->Reload();
  return G_SOURCE_CONTINUE;
}

gboolean MainWindow::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto* form = static_cast<MainWindow*>(self);
  return !(form->shell_ && form->shell_->closeRequested());
}

// From the main loop, once the current message has been handled.
void MainWindow::postClose() {
  if (closeSource_ || !window_) return;
  closeSource_ = g_idle_add(
      [](gpointer self) -> gboolean {
        auto* form = static_cast<MainWindow*>(self);
        form->closeSource_ = 0;
        if (form->window_) gtk_window_close(GTK_WINDOW(form->window_));
        return G_SOURCE_REMOVE;
      },
      this);
}

void MainWindow::onDestroy(GtkWidget*, gpointer self) {
  auto* form = static_cast<MainWindow*>(self);
  form->window_ = nullptr;
  form->FormClose();
  gtk_main_quit();
}

// The bridge goes first (with the shell), then the browser form (which closes the view).
void MainWindow::FormClose() {
  if (closeSource_) {
    g_source_remove(closeSource_);
    closeSource_ = 0;
  }
  if (devBuildCheck_) {
    g_source_remove(devBuildCheck_);
    devBuildCheck_ = 0;
  }
  notifications_.reset();
  shell_.reset();
  menuPort_.reset();
  dialogPort_.reset();
  windowPort_.reset();
  browserPort_.reset();
  browserForm_.reset();
}

void MainWindow::setWindowTitle(const std::string& title) {
  if (window_) gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
}

void MainWindow::hideProgressBar() {
  if (browserForm_) browserForm_->hideProgressBar();
}

// The program again with the two arguments of a new window; no shell, no wait. GLib reaps the
// process through an intermediate child, so it outlives this one.
void MainWindow::startNewWindowProcess(const std::string& appId, const std::string& address) {
  const std::string self = "/proc/self/exe";
  const gchar* argv[] = {self.c_str(), state_.exePath.c_str(), appId.c_str(), address.c_str(), nullptr};
  g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_FILE_AND_ARGV_ZERO, nullptr, nullptr, nullptr,
                nullptr);
}

}  // namespace lumarin
