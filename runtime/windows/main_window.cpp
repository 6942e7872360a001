#include "runtime/windows/main_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/archive/app_icon.h"
#include "core/browser/browser_form_fields.h"
#include "core/browser/main_window_settings.h"
#include "core/settings/app_keys.h"
#include "core/shell/tray_tip.h"
#include "core/styles/style_looks.h"
#include "core/startup/app_identity.h"
#include "core/startup/dev_mode.h"
#include "core/startup/launch_args.h"
#include "core/window/display_scale.h"
#include "platform/windows/app_colour_mode.h"
#include "platform/windows/display_dpi.h"
#include "platform/windows/monitor_work_areas.h"
#include "platform/windows/sys_utils.h"
#include "platform/windows/rounded_corners.h"
#include "platform/windows/wide.h"
#include "platform/windows/window_class.h"
#include "runtime/windows/browser/browser_appearance.h"
#include "runtime/windows/ports/style_port.h"
#include "runtime/windows/window_styles.h"

namespace lumarin {

namespace {

constexpr UINT_PTR kDevBuildCheckTimer = 1;

constexpr wchar_t kClassName[] = L"LumarinMainWindow";

// The system's lower-casing, which knows letters beyond ASCII.
std::string lowerCase(std::string_view text) {
  std::wstring wide = win::widen(text);
  if (!wide.empty()) CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return win::narrow(wide);
}

}  // namespace

MainWindow::MainWindow(StartupContext& context) : context_(context) {
  try {
    FormCreate();
  } catch (...) {
    // Nothing of a half-made window may outlive it: its messages would reach a freed object.
    FormClose();
    if (window_) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
      window_ = nullptr;
    }
    throw;
  }
}

MainWindow::~MainWindow() {
  if (window_) DestroyWindow(window_);
  FormClose();
}

void MainWindow::FormCreate() {
  const IniStore& settings = context_.AppSettings;
  const AppIdentity& identity = context_.identity;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The app's icon when the packer gave it one; the small one comes from the same group.
  HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(kAppIconResourceId));
  win::registerWindowClass({kClassName, windowProc, CS_HREDRAW | CS_VREDRAW, IDC_ARROW,
                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon ? icon : LoadIconW(nullptr, IDI_APPLICATION)});

  // Sizes are logical pixels, given to Windows in the primary monitor's device pixels (and again
  // in the window's own, should the system place it on another monitor).
  const MainWindowSettings geometry = fitToScreen(readMainWindowSettings(settings), screenLimit(monitorWorkAreas()));
  limits_ = geometry.limits();
  maximized_ = geometry.maximized;

  // Width and Height are the outer size. Top and Left never decide the place: centred on the
  // desktop, or where the system puts it.
  const std::uint32_t dpi = win::systemDpi();
  const int width = toDevicePixels(limits_.width(geometry.width), dpi);
  const int height = toDevicePixels(limits_.height(geometry.height), dpi);
  int left = CW_USEDEFAULT, top = CW_USEDEFAULT;
  if (geometry.placement == WindowPlacement::DesktopCenter) {
    left = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
    top = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
  }
  WindowStyles styles = stylesFor(geometry.border);
  if (geometry.stayOnTop) styles.exStyle |= WS_EX_TOPMOST;

  window_ = CreateWindowExW(styles.exStyle, kClassName, win::widen(identity.AppName).c_str(),
                            styles.style | WS_CLIPCHILDREN, left, top, width, height, nullptr, nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the main window (error " + std::to_string(GetLastError()) + ")");
  if (const std::uint32_t placed = win::windowDpi(window_); placed != dpi) {
    SetWindowPos(window_, nullptr, 0, 0, toDevicePixels(limits_.width(geometry.width), placed),
                 toDevicePixels(limits_.height(geometry.height), placed), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  BrowserFormFields fields = browserFormFields(*context_.AppArchive, settings, identity, context_.launch, context_.exePath);
  browserForm_ = std::make_unique<BrowserForm>(window_, fields);

  EdgeBrowser& browser = browserForm_->edgeBrowser();
  browserPort_ = std::make_unique<WindowsBrowserPort>(browser);
  windowPort_ = std::make_unique<WindowsWindowPort>(window_, browser, limits_, geometry.border);

  menuPort_ = std::make_unique<WindowsMenuPort>(window_, trayTip(context_.exePath, lowerCase), shellMenuEvents(shell_));
  pageFollowsTheme_ = readAppBool(settings, AppKeys::PageFollowsTheme);
  stylePainter().addWindow(window_, [this](const StylePalette* palette) { restyle(palette); });
  restyle(stylePainter().palette());

  ShellSetup setup;
  setup.fields = std::move(fields);
  setup.settings = &settings;
  setup.bridge.pathStyle = PathStyle::Windows;
  setup.bridge.system = &systemPort_;
  setup.bridge.files = &filePort_;
  setup.bridge.AppDataDir = context_.AppDataDir;
  setup.bridge.window = windowPort_.get();
  setup.bridge.registry = &registryPort_;
  setup.bridge.dialogs = &dialogPort_;
  setup.bridge.menus = menuPort_.get();
  setup.bridge.styles = &programStyles();
  setup.bridge.screenLimit = [] { return screenLimit(monitorWorkAreas()); };
  shell_ = std::make_unique<AppShell>(std::move(setup), *browserPort_, static_cast<ShellHost&>(*this));

  notifications_ = std::make_unique<NotificationBalloons>(identity.AppName, [this](const std::string& name) {
    if (shell_) shell_->bridge().raiseNotificationClick(name);
  });
  systemPort_.setNotificationPresenter(
      [this](const Notification& notification) { return notifications_ && notifications_->present(notification); });

  browserForm_->attach(*shell_);
  // A created web view takes the style before it shows anything.
  EdgeBrowser& edge = browserForm_->edgeBrowser();
  edge.OnCreateWebViewCompleted = [this, created = std::move(edge.OnCreateWebViewCompleted)](HRESULT result) {
    if (SUCCEEDED(result)) applyBrowserStyle();
    if (created) created(result);
  };
}

void MainWindow::show() {
  ShowWindow(window_, maximized_ ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
  // Development mode: a newer build of the app's folder loads the page again.
  if (!context_.devBuildsFolder.empty()) SetTimer(window_, kDevBuildCheckTimer, 250, nullptr);
}

// After the current message has been handled, outside the browser's event.
void MainWindow::postClose() {
  if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
}

// The bridge goes first (with the shell), then the browser form (which closes the web view).
void MainWindow::FormClose() {
  stylePainter().removeWindow(window_);
  notifications_.reset();
  shell_.reset();
  menuPort_.reset();
  windowPort_.reset();
  browserPort_.reset();
  browserForm_.reset();
}

// The menu bar and the browser's ground; the frame and the redraw are the painter's.
void MainWindow::restyle(const StylePalette* palette) {
  if (menuPort_) menuPort_->setPalette(palette);
  applyBrowserStyle();
}

void MainWindow::applyBrowserStyle() {
  if (!browserForm_) return;
  EdgeBrowser& browser = browserForm_->edgeBrowser();
  applyBrowserLook(browser.ControllerInterface(), browser.DefaultInterface(),
                   browserLook(stylePainter().palette(), pageFollowsTheme_), pageFollowsTheme_);
}

void MainWindow::setWindowTitle(const std::string& title) {
  if (window_) SetWindowTextW(window_, win::widen(title).c_str());
}

void MainWindow::hideProgressBar() {
  if (browserForm_) browserForm_->hideProgressBar();
}

void MainWindow::startNewWindowProcess(const std::string& appId, const std::string& address) {
  SysUtils::ShellExec(context_.exePath, childWindowParameters(appId, address));
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = win::windowOwner<MainWindow>(window, message, lParam);
  if (message == WM_NCCREATE && self) self->window_ = window;
  return self ? self->onMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == isShortCutMessage()) return 0;  // the window has no shortcuts of its own yet
  switch (message) {
    case WM_CREATE:
      applyRoundedCorners(window_);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const std::uint32_t dpi = win::windowDpi(window_);
      if (limits_.minWidth > 0) info->ptMinTrackSize.x = toDevicePixels(limits_.minWidth, dpi);
      if (limits_.minHeight > 0) info->ptMinTrackSize.y = toDevicePixels(limits_.minHeight, dpi);
      if (limits_.maxWidth > 0) info->ptMaxTrackSize.x = toDevicePixels(limits_.maxWidth, dpi);
      if (limits_.maxHeight > 0) info->ptMaxTrackSize.y = toDevicePixels(limits_.maxHeight, dpi);
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the size the system suggests keeps the logical size.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (browserForm_) browserForm_->fit();
      return 0;
    }
    case WM_SIZE:
      if (browserForm_) browserForm_->fit();
      break;
    case WM_SETFOCUS:
      if (browserForm_) browserForm_->edgeBrowser().SetFocus();
      return 0;
    case WM_SYSCOMMAND:
      if (browserForm_) browserForm_->edgeBrowser().onSysCommand(wParam);
      break;
    case WM_COMMAND:
      if (menuPort_ && menuPort_->onCommand(wParam, lParam)) return 0;
      break;
    case WM_MEASUREITEM:
      if (menuPort_ && menuPort_->onMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_DRAWITEM:
      if (menuPort_ && menuPort_->onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_NCPAINT:
    case WM_NCACTIVATE: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      if (menuPort_) menuPort_->paintBarRemainder();
      return result;
    }
    case WM_ERASEBKGND:
      if (const StylePalette* palette = stylePainter().palette()) {
        RECT client;
        GetClientRect(window_, &client);
        HBRUSH ground = CreateSolidBrush(colourRef(palette->window));
        FillRect(reinterpret_cast<HDC>(wParam), &client, ground);
        DeleteObject(ground);
        return 1;
      }
      break;
    case WM_CLOSE:
      if (shell_ && shell_->closeRequested()) DestroyWindow(window_);
      return 0;
    case WM_SETTINGCHANGE:
      if (win::isColourModeChange(reinterpret_cast<const wchar_t*>(lParam))) stylePainter().colourModeChanged();
      break;
    case WM_TIMER:
      if (wParam != kDevBuildCheckTimer) break;
      if (browserPort_ && takeNewerDevBuild(context_)) browserPort_->Reload();
      return 0;
    case WM_DESTROY:
      FormClose();
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void runMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace lumarin
