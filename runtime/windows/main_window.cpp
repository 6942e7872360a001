#include "runtime/windows/main_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/browser/main_window_settings.h"
#include "platform/windows/rounded_corners.h"
#include "platform/windows/wide.h"

namespace lumarin {

namespace {

constexpr wchar_t kClassName[] = L"LumarinMainWindow";

struct WindowStyles {
  DWORD style;
  DWORD exStyle;
};

WindowStyles stylesFor(WindowBorderStyle border) {
  constexpr DWORD captioned = WS_CAPTION | WS_SYSMENU;
  switch (border) {
    case WindowBorderStyle::None: return {WS_POPUP, 0};
    case WindowBorderStyle::Single: return {captioned | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    case WindowBorderStyle::Dialog: return {captioned, WS_EX_DLGMODALFRAME};
    case WindowBorderStyle::ToolWindow: return {captioned, WS_EX_TOOLWINDOW};
    case WindowBorderStyle::SizeToolWin: return {captioned | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    case WindowBorderStyle::Sizeable: break;
  }
  return {WS_OVERLAPPEDWINDOW, 0};
}

int limited(int size, int minimum, int maximum) {
  if (maximum > 0) size = std::min(size, maximum);
  return std::max({size, minimum, 1});
}

}  // namespace

MainWindow::MainWindow(const StartupContext& context) : context_(context) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);

  const MainWindowSettings geometry = readMainWindowSettings(context.AppSettings);
  minWidth_ = geometry.minWidth;
  minHeight_ = geometry.minHeight;
  maxWidth_ = geometry.maxWidth;
  maxHeight_ = geometry.maxHeight;
  maximized_ = geometry.maximized;

  // Width and Height are the outer size. Top and Left never decide the place: centred on the
  // desktop, or where the system puts it.
  const int width = limited(geometry.width, minWidth_, maxWidth_);
  const int height = limited(geometry.height, minHeight_, maxHeight_);
  int left = CW_USEDEFAULT, top = CW_USEDEFAULT;
  if (geometry.placement == WindowPlacement::DesktopCenter) {
    left = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
    top = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
  }
  WindowStyles styles = stylesFor(geometry.border);
  if (geometry.stayOnTop) styles.exStyle |= WS_EX_TOPMOST;

  window_ = CreateWindowExW(styles.exStyle, kClassName, win::widen(context.identity.AppName).c_str(), styles.style, left,
                            top, width, height, nullptr, nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the main window (error " + std::to_string(GetLastError()) + ")");
}

MainWindow::~MainWindow() {
  if (window_) DestroyWindow(window_);
}

void MainWindow::show() {
  ShowWindow(window_, maximized_ ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(window_);
  SetForegroundWindow(window_);
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->onMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      applyRoundedCorners(window_);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (minWidth_ > 0) info->ptMinTrackSize.x = minWidth_;
      if (minHeight_ > 0) info->ptMinTrackSize.y = minHeight_;
      if (maxWidth_ > 0) info->ptMaxTrackSize.x = maxWidth_;
      if (maxHeight_ > 0) info->ptMaxTrackSize.y = maxHeight_;
      return 0;
    }
    case WM_DESTROY:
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
