// The application's one top-level window: hosts the browser form, wires it to the bridge, applies
// the window settings and opens the start address. A close request is refused and passed to the
// page; the window closes only after the page has called app.close.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "core/bridge/browser_external_module.h"
#include "core/bridge/system_look_styles.h"
#include "platform/windows/dialog_port.h"
#include "platform/windows/notification_balloons.h"
#include "platform/windows/registry_port.h"
#include "platform/windows/windows_ports.h"
#include "runtime/windows/browser/browser_form.h"
#include "runtime/windows/browser/browser_port.h"
#include "runtime/windows/menu_port.h"
#include "runtime/windows/startup.h"
#include "runtime/windows/window_port.h"

namespace lumarin {

class MainWindow {
 public:
  explicit MainWindow(const StartupContext& context);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void show();
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  void EdgeBrowserDocumentTitleChanged(const std::string& title);
  void BrowserExternalModuleAppCloseRequest();
  void EdgeBrowserWebMessageReceived(ICoreWebView2WebMessageReceivedEventArgs* args);

  const StartupContext& context_;
  HWND window_ = nullptr;
  SizeLimits limits_;
  bool maximized_ = false;

  bool canClose_ = false;
  int messageDepth_ = 0;      // bridge calls being handled, nested ones included
  bool closePending_ = false;  // app.close came while a call was still running
  std::unique_ptr<BrowserForm> browserForm_;
  std::unique_ptr<BrowserExternalModule> browserExternalModule_;
  std::unique_ptr<WindowsBrowserPort> browserPort_;
  std::unique_ptr<WindowsWindowPort> windowPort_;
  std::unique_ptr<NotificationBalloons> notifications_;
  std::unique_ptr<WindowsMenuPort> menuPort_;
  WindowsSystemPort systemPort_;
  WindowsFileSystemPort filePort_;
  WindowsRegistryPort registryPort_;
  WindowsDialogPort dialogPort_;
  SystemLookStyles stylePort_;
};

// Runs the thread's message loop until WM_QUIT.
void runMessageLoop();

}  // namespace lumarin
