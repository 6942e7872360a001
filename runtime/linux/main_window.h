// The application's one window: hosts the browser form, owns the bridge, applies the window
// settings, and leaves the decision to close to the page.
#pragma once
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "core/bridge/browser_external_module.h"
#include "core/bridge/system_look_styles.h"
#include "platform/linux/system_port.h"
#include "runtime/linux/browser_form.h"
#include "runtime/linux/browser_port.h"
#include "runtime/linux/dialog_port.h"
#include "runtime/linux/file_system_port.h"
#include "runtime/linux/startup.h"
#include "runtime/linux/window_port.h"

namespace lumarin {

class MainWindow {
 public:
  explicit MainWindow(const RuntimeState& state);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  void show();

 private:
  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  void EdgeBrowserDocumentTitleChanged(const std::string& title);
  void BrowserExternalModuleAppCloseRequest();

  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);

  const RuntimeState& state_;
  GtkWidget* window_ = nullptr;
  bool canClose_ = false;
  std::unique_ptr<BrowserForm> browserForm_;
  std::unique_ptr<LinuxBrowserPort> browserPort_;
  LinuxFileSystemPort filePort_;
  LinuxSystemPort systemPort_;
  SystemLookStyles stylePort_;
  std::unique_ptr<LinuxDialogPort> dialogPort_;
  std::unique_ptr<LinuxWindowPort> windowPort_;
  std::unique_ptr<BrowserExternalModule> browserExternalModule_;
};

}  // namespace lumarin
