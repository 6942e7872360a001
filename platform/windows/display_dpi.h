// The display scale Windows gives this per-monitor DPI-aware program: dots per inch of a window's
// monitor, of a monitor, and of the primary monitor (96 is 100 %).
#pragma once
#include <windows.h>

#include <cstdint>

namespace lumarin::win {

std::uint32_t windowDpi(HWND window);
std::uint32_t monitorDpi(HMONITOR monitor);
std::uint32_t systemDpi();

// A length in logical pixels (96 DPI) as device pixels of the window's monitor.
int scaledFor(HWND window, int logical);

// The system's fonts and metrics for a DPI (the message font of dialogs, the menu font).
NONCLIENTMETRICSW nonClientMetricsFor(std::uint32_t dpi);

}  // namespace lumarin::win
