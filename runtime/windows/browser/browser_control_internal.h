// What the browser control's files share: its class name, its fixed texts and focus reason.
#pragma once
#include "platform/windows/webview2/webview2_interfaces.h"

namespace lumarin::browser_control {

inline constexpr wchar_t kClassName[] = L"LumarinEdgeBrowser";
inline constexpr char kCreateFailed[] = "Failed to create Edge browser control";
inline constexpr char kNotInstantiated[] = "WebView2 not instantiated";
inline constexpr COREWEBVIEW2_MOVE_FOCUS_REASON kFocusProgrammatic = 0;

}  // namespace lumarin::browser_control
