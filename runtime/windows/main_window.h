// The application's one top-level window: hosts the browser form and the shared shell (which owns
// the bridge and keeps the close protocol), applies the window settings, and holds the menus, the
// tray icon and the notification balloons.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "core/shell/app_shell.h"
#include "runtime/windows/ports/dialog_port.h"
#include "runtime/windows/ports/notification_balloons.h"
#include "platform/windows/registry_port.h"
#include "platform/windows/file_system_port.h"
#include "platform/windows/system_port.h"
#include "runtime/windows/browser/browser_form.h"
#include "runtime/windows/browser/browser_port.h"
#include "runtime/windows/ports/menu_port.h"
#include "runtime/windows/startup.h"
#include "runtime/windows/ports/window_port.h"

namespace lumarin {

class MainWindow : private ShellHost {
 public:
  explicit MainWindow(StartupContext& context);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void show();
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void FormCreate();
  void FormClose();
  void restyle(const StylePalette* palette);
  void applyBrowserStyle();

  // ShellHost
  void postClose() override;
  void setWindowTitle(const std::string& title) override;
  void hideProgressBar() override;
  void startNewWindowProcess(const std::string& appId, const std::string& address) override;

  StartupContext& context_;  // the archive changes in development mode
  HWND window_ = nullptr;
  SizeLimits limits_;
  bool maximized_ = false;
  bool pageFollowsTheme_ = false;  // PageFollowsTheme

  std::unique_ptr<BrowserForm> browserForm_;
  std::unique_ptr<AppShell> shell_;
  std::unique_ptr<WindowsBrowserPort> browserPort_;
  std::unique_ptr<WindowsWindowPort> windowPort_;
  std::unique_ptr<NotificationBalloons> notifications_;
  std::unique_ptr<WindowsMenuPort> menuPort_;
  WindowsSystemPort systemPort_;
  WindowsFileSystemPort filePort_;
  WindowsRegistryPort registryPort_;
  WindowsDialogPort dialogPort_;
};

// Runs the thread's message loop until WM_QUIT.
void runMessageLoop();

}  // namespace lumarin
