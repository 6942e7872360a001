// The application's one window: hosts the browser form and the shared shell (which owns the
// bridge), applies the window settings, and leaves the decision to close to the page.
#pragma once
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "core/shell/app_shell.h"
#include "platform/linux/desktop_notifications.h"
#include "platform/linux/file_system_port.h"
#include "platform/linux/registry_port.h"
#include "platform/linux/system_port.h"
#include "runtime/linux/browser/browser_form.h"
#include "runtime/linux/browser/browser_port.h"
#include "runtime/linux/ports/dialog_port.h"
#include "runtime/linux/ports/menu_port.h"
#include "runtime/linux/ports/window_port.h"
#include "runtime/linux/startup.h"

namespace lumarin {

class MainWindow : private ShellHost {
 public:
  explicit MainWindow(StartupContext& state);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  void show();

 private:
  void FormCreate();
  void FormClose();

  // ShellHost
  void postClose() override;
  void setWindowTitle(const std::string& title) override;
  void hideProgressBar() override;
  void startNewWindowProcess(const std::string& appId, const std::string& address) override;

  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);
  static gboolean onDevBuildCheck(gpointer self);

  StartupContext& state_;  // the archive changes in development mode
  GtkWidget* window_ = nullptr;
  GtkWidget* content_ = nullptr;  // the menu bar, once there is one, above the browser form
  guint closeSource_ = 0;
  guint devBuildCheck_ = 0;
  std::unique_ptr<BrowserForm> browserForm_;
  std::unique_ptr<LinuxBrowserPort> browserPort_;
  LinuxFileSystemPort filePort_;
  LinuxSystemPort systemPort_;
  LinuxRegistryPort registryPort_;
  std::unique_ptr<LinuxDialogPort> dialogPort_;
  std::unique_ptr<LinuxWindowPort> windowPort_;
  std::unique_ptr<LinuxMenuPort> menuPort_;
  std::unique_ptr<DesktopNotifications> notifications_;
  std::unique_ptr<AppShell> shell_;
};

}  // namespace lumarin
