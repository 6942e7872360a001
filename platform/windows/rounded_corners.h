// The rounded-corner preference a top-level window states to the Desktop Window Manager
// (Windows 11; earlier versions ignore it).
#pragma once
#include <windows.h>

namespace lumarin {

enum class RoundedCornerType { rcDefault, rcOff, rcOn, rcSmall };

// Stands for every window whose own preference is rcDefault.
extern RoundedCornerType DefaultRoundedCorners;

// The DWMWA_WINDOW_CORNER_PREFERENCE value for a window's preference: rcOff 1, rcOn 2, rcSmall 3;
// rcDefault takes DefaultRoundedCorners' value, or 0 (the window manager's choice) when that is
// rcDefault too.
DWORD cornerPreference(RoundedCornerType corners);

// Sends the preference for window; nothing when window is null, and a refusal is ignored. Window
// code calls it from WM_CREATE (so every re-creation of the window sends it again) and whenever
// the window's own preference changes.
void applyRoundedCorners(HWND window, RoundedCornerType corners = RoundedCornerType::rcDefault);

// The DwmSetWindowAttribute that applyRoundedCorners and setDwmWindowAttribute call; tests put
// their own in its place. Returns the one replaced.
using DwmSetWindowAttributeFunction = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
DwmSetWindowAttributeFunction replaceDwmSetWindowAttribute(DwmSetWindowAttributeFunction function);

// Every other window attribute the program states to the window manager.
HRESULT setDwmWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size);

}  // namespace lumarin
