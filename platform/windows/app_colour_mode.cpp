#include "platform/windows/app_colour_mode.h"

#include <windows.h>

namespace lumarin::win {

bool appsUseDarkMode() {
  DWORD light = 1, size = sizeof light;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return status == ERROR_SUCCESS && light == 0;
}

bool isColourModeChange(const wchar_t* setting) {
  return setting && lstrcmpiW(setting, L"ImmersiveColorSet") == 0;
}

}  // namespace lumarin::win
