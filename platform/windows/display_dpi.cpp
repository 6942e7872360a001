#include "platform/windows/display_dpi.h"

#include <shellscalingapi.h>

#include "core/window/display_scale.h"

namespace lumarin::win {

std::uint32_t windowDpi(HWND window) {
  const UINT dpi = window ? GetDpiForWindow(window) : 0;
  return dpi ? dpi : systemDpi();
}

std::uint32_t monitorDpi(HMONITOR monitor) {
  UINT x = 0, y = 0;
  if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x) return x;
  return systemDpi();
}

std::uint32_t systemDpi() {
  const UINT dpi = GetDpiForSystem();
  return dpi ? dpi : kLogicalDpi;
}

int scaledFor(HWND window, int logical) { return toDevicePixels(logical, windowDpi(window)); }

NONCLIENTMETRICSW nonClientMetricsFor(std::uint32_t dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  }
  return metrics;
}

}  // namespace lumarin::win
