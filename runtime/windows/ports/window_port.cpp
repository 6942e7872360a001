#include "runtime/windows/ports/window_port.h"

#include <vector>

#include "core/window/display_scale.h"
#include "platform/windows/display_dpi.h"
#include "platform/windows/wide.h"
#include "runtime/windows/window_styles.h"

namespace lumarin {

namespace {

int showCommand(WindowState state) {
  switch (state) {
    case WindowState::Minimized: return SW_MINIMIZE;
    case WindowState::Maximized: return SW_MAXIMIZE;
    case WindowState::Normal: break;
  }
  return SW_RESTORE;
}

}  // namespace

WindowsWindowPort::WindowsWindowPort(HWND window, EdgeBrowser& browser, SizeLimits limits, WindowBorder border)
    : window_(window), browser_(browser), limits_(limits), border_(border) {}

bool WindowsWindowPort::stayOnTop() const { return (GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void WindowsWindowPort::setStayOnTop(bool onTop) {
  SetWindowPos(window_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

WindowState WindowsWindowPort::state() const {
  if (hiddenState_) return WindowState::Minimized;
  if (IsIconic(window_)) return WindowState::Minimized;
  if (IsZoomed(window_)) return WindowState::Maximized;
  return WindowState::Normal;
}

void WindowsWindowPort::setState(WindowState state) {
  // A window hidden into the tray keeps its place off screen; the state applies when it shows.
  if (hiddenState_) {
    hiddenState_ = state;
    return;
  }
  ShowWindow(window_, showCommand(state));
}

void WindowsWindowPort::hide() {
  if (!hiddenState_) hiddenState_ = state();
  ShowWindow(window_, SW_HIDE);
}

void WindowsWindowPort::showInFront() {
  const WindowState state = hiddenState_.value_or(this->state());
  hiddenState_.reset();
  ShowWindow(window_, state == WindowState::Minimized ? SW_RESTORE : showCommand(state));
  SetForegroundWindow(window_);
}

std::string WindowsWindowPort::caption() const {
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1);
  const int length = GetWindowTextW(window_, text.data(), static_cast<int>(text.size()));
  return win::narrow(std::wstring_view(text.data(), static_cast<std::size_t>(length)));
}

void WindowsWindowPort::setCaption(std::string_view caption) { SetWindowTextW(window_, win::widen(caption).c_str()); }

// In logical pixels: the window's device pixels over its monitor's scale.
WindowBounds WindowsWindowPort::bounds() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return toLogicalPixels(WindowBounds{r.top, r.left, r.right - r.left, r.bottom - r.top}, win::windowDpi(window_));
}

void WindowsWindowPort::setBounds(const WindowBounds& b) {
  const WindowBounds device =
      toDevicePixels(WindowBounds{b.top, b.left, limits_.width(b.width), limits_.height(b.height)}, win::windowDpi(window_));
  SetWindowPos(window_, nullptr, device.left, device.top, device.width, device.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowsWindowPort::setBorder(WindowBorder border) {
  const WindowStyles frame = stylesFor(border);
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(window_, GWL_EXSTYLE);
  SetWindowLongPtrW(window_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(kFrameStyles)) | frame.style);
  SetWindowLongPtrW(window_, GWL_EXSTYLE, (exStyle & ~static_cast<LONG_PTR>(kFrameExStyles)) | frame.exStyle);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  border_ = border;
}

std::string WindowsWindowPort::decimalSeparator() const {
  wchar_t separator[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  return length > 1 ? win::narrow(std::wstring_view(separator, static_cast<std::size_t>(length - 1))) : ".";
}

}  // namespace lumarin
