#include "runtime/windows/installer_busy_window.h"

#include <stdexcept>
#include <string>

#include "core/settings/app_keys.h"
#include "core/styles/style_looks.h"
#include "core/styles/system_colours.h"
#include "core/window/display_scale.h"
#include "platform/windows/display_dpi.h"
#include "platform/windows/window_class.h"
#include "runtime/windows/ports/style_port.h"

namespace lumarin {

namespace {

constexpr wchar_t kClassName[] = L"LumarinInstallerBusyWindow";
// Logical pixels, scaled to the primary monitor's display scale.
constexpr int kSize = 80;
constexpr int kIndicatorLeft = 9, kIndicatorTop = 8, kIndicatorSize = 64;
constexpr UINT_PTR kAnimationTimer = 1;
constexpr UINT kFrameMilliseconds = 40;
constexpr DWORD kTurnMilliseconds = 1800;

}  // namespace

COLORREF colourFromSetting(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  if ((bits & 0xFF000000u) == 0xFF000000u) {
    const int index = static_cast<int>(bits & 0xFFu);
    if (auto styled = styledSystemColour(index, stylePainter().palette())) return colourRef(*styled);
    return GetSysColor(index);
  }
  return bits & 0x00FFFFFFu;
}

InstallerBusyWindow::InstallerBusyWindow(const IniStore& settings)
    : colour_(colourFromSetting(readAppInteger(settings, AppKeys::InstallFormColor))),
      indicatorColour_(indicatorColourFromSetting(readAppInteger(settings, AppKeys::InstallIndicatorColor))),
      indicatorType_(indicatorTypeFromSetting(readAppInteger(settings, AppKeys::InstallIndicatorType))) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win::registerWindowClass({kClassName, windowProc, CS_DROPSHADOW, IDC_APPSTARTING});

  background_ = CreateSolidBrush(colour_);
  dpi_ = win::systemDpi();
  const int size = toDevicePixels(kSize, dpi_);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - size) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - size) / 2;
  window_ = CreateWindowExW(0, kClassName, L"", WS_POPUP, left, top, size, size, nullptr, nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the installer window (error " + std::to_string(GetLastError()) + ")");

  stylePainter().addWindow(window_);
  // Corners rounded by 4 x 4 pixels.
  const int corner = toDevicePixels(4, dpi_);
  HRGN region = CreateRoundRectRgn(0, 0, size + 1, size + 1, corner, corner);
  if (region && !SetWindowRgn(window_, region, TRUE)) DeleteObject(region);
}

InstallerBusyWindow::~InstallerBusyWindow() {
  stylePainter().removeWindow(window_);
  if (window_) DestroyWindow(window_);
  if (background_) DeleteObject(background_);
}

void InstallerBusyWindow::show() {
  startTick_ = GetTickCount();
  SetTimer(window_, kAnimationTimer, kFrameMilliseconds, nullptr);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

void InstallerBusyWindow::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client;
  GetClientRect(window_, &client);
  // Drawn off screen first, so the animation does not flicker.
  HDC buffer = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ oldBitmap = SelectObject(buffer, bitmap);
  FillRect(buffer, &client, background_);
  const double phase = static_cast<double>((GetTickCount() - startTick_) % kTurnMilliseconds) / kTurnMilliseconds;
  drawActivityIndicator(buffer, toDevicePixels(kIndicatorLeft, dpi_), toDevicePixels(kIndicatorTop, dpi_),
                        toDevicePixels(kIndicatorSize, dpi_), indicatorType_, indicatorColour_, colour_,
                        phase);
  BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
  SelectObject(buffer, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(buffer);
  EndPaint(window_, &ps);
}

LRESULT CALLBACK InstallerBusyWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = win::windowOwner<InstallerBusyWindow>(window, message, lParam);
  switch (message) {
    case WM_CLOSE:
      return 0;  // the user cannot close it; it goes when the process ends
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      if (self) {
        self->paint();
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kAnimationTimer) {
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      }
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace lumarin
