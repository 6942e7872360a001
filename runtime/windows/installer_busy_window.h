// The small busy window shown while the browser runtime installs: no border, 80 x 80, an animated
// indicator, and no way for the user to close it.
#pragma once
#include <windows.h>

#include <cstdint>

#include "core/settings/ini_store.h"
#include "runtime/windows/activity_indicator.h"

namespace lumarin {

// A colour setting: 0xFF0000nn is the system colour nn (the active style's colour for it, where the
// style has one), anything else 0x00BBGGRR.
COLORREF colourFromSetting(std::int32_t value);

class InstallerBusyWindow {
 public:
  // Colours and indicator from App.InstallFormColor, InstallIndicatorColor, InstallIndicatorType.
  explicit InstallerBusyWindow(const IniStore& settings);
  ~InstallerBusyWindow();
  InstallerBusyWindow(const InstallerBusyWindow&) = delete;
  InstallerBusyWindow& operator=(const InstallerBusyWindow&) = delete;

  // Shows the window centred on the screen, not modal; it animates while messages are dispatched.
  void show();
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void paint();

  HWND window_ = nullptr;
  HBRUSH background_ = nullptr;
  COLORREF colour_;
  COLORREF indicatorColour_;
  IndicatorType indicatorType_;
  DWORD startTick_ = 0;
  std::uint32_t dpi_ = 96;  // the primary monitor's, for the sizes above
};

}  // namespace lumarin
