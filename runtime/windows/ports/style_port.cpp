#include "runtime/windows/ports/style_port.h"

#include <algorithm>

#include "core/styles/style_looks.h"
#include "platform/windows/app_colour_mode.h"
#include "platform/windows/rounded_corners.h"

namespace lumarin {

namespace {

// Window attributes beyond MinGW's dwmapi.h. Dark mode is 20 from Windows 10 20H1 on and 19
// before; the three colours exist from Windows 11 on (refused before, and by Wine: ignored).
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr DWORD kUseImmersiveDarkModeBefore20H1 = 19;
constexpr DWORD kBorderColour = 34;
constexpr DWORD kCaptionColour = 35;
constexpr DWORD kTextColour = 36;

}  // namespace

void applyFrameStyle(HWND window, const StylePalette* palette) {
  if (!window) return;
  const FrameLook look = frameLook(palette, !palette && win::appsUseDarkMode());
  const BOOL dark = look.dark;
  if (FAILED(setDwmWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark)))
    setDwmWindowAttribute(window, kUseImmersiveDarkModeBefore20H1, &dark, sizeof dark);
  const std::pair<DWORD, COLORREF> colours[] = {
      {kCaptionColour, look.caption}, {kTextColour, look.captionText}, {kBorderColour, look.border}};
  for (const auto& [attribute, value] : colours) setDwmWindowAttribute(window, attribute, &value, sizeof value);
}

void WindowsStylePainter::paint(const StylePalette* palette) {
  palette_ = palette;
  // A copy: a window's restyle may add or remove windows.
  const auto windows = windows_;
  for (const auto& [window, restyle] : windows) {
    if (!IsWindow(window)) continue;
    applyFrameStyle(window, palette);
    if (restyle) restyle(palette);
    // The frame is drawn again with the new attributes, the client area and menu bar at once.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    if (GetMenu(window)) DrawMenuBar(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

void WindowsStylePainter::addWindow(HWND window, Restyle restyle) {
  if (!window) return;
  removeWindow(window);
  windows_.emplace_back(window, std::move(restyle));
  applyFrameStyle(window, palette_);
}

void WindowsStylePainter::colourModeChanged() {
  if (palette_) return;  // a named style keeps its own frame
  for (const auto& [window, restyle] : windows_) {
    if (!IsWindow(window)) continue;
    applyFrameStyle(window, nullptr);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
}

void WindowsStylePainter::removeWindow(HWND window) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [window](const auto& w) { return w.first == window; }),
                 windows_.end());
}

WindowsStylePainter& stylePainter() {
  static WindowsStylePainter painter;
  return painter;
}

PaletteStyles& programStyles() {
  static PaletteStyles styles(stylePainter());
  return styles;
}

COLORREF styledColour(const StylePalette* palette, Colour StylePalette::*colour, int systemIndex) {
  return palette ? colourRef(palette->*colour) : GetSysColor(systemIndex);
}

}  // namespace lumarin
