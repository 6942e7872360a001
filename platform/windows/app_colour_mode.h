// The light or dark mode the user chose for apps (Settings > Personalization > Colors).
#pragma once

namespace lumarin::win {

// True when AppsUseLightTheme under the user's Personalize key is 0; false when it is 1 or absent
// (systems without the setting are light).
bool appsUseDarkMode();

// Whether a WM_SETTINGCHANGE with this text tells that the mode may have changed.
bool isColourModeChange(const wchar_t* setting);

}  // namespace lumarin::win
