#include "core/browser/main_window_settings.h"

#include <algorithm>

#include "core/settings/app_keys.h"
#include "core/window/window_vocabulary.h"

namespace lumarin {

MainWindowSettings readMainWindowSettings(const IniStore& settings) {
  MainWindowSettings w;
  w.top = readAppInteger(settings, AppKeys::Top);
  w.left = readAppInteger(settings, AppKeys::Left);
  w.width = readAppInteger(settings, AppKeys::Width);
  w.height = readAppInteger(settings, AppKeys::Height);
  w.maxWidth = readAppInteger(settings, AppKeys::MaxWidth);
  w.maxHeight = readAppInteger(settings, AppKeys::MaxHeight);
  w.minWidth = readAppInteger(settings, AppKeys::MinWidth);
  w.minHeight = readAppInteger(settings, AppKeys::MinHeight);
  w.placement = readAppInteger(settings, AppKeys::WindowPosition) == 0 ? WindowPlacement::DesktopCenter
                                                                       : WindowPlacement::SystemDefault;
  if (readAppInteger(settings, AppKeys::WindowStyle) == 1) {
    // Full screen decides border and state itself; their keys are not read.
    w.fullScreen = true;
    w.border = WindowBorder::None;
    w.maximized = true;
  } else {
    w.border = windowBorderFromSetting(readAppInteger(settings, AppKeys::WindowBorder));
    w.maximized = readAppInteger(settings, AppKeys::WindowState) == 1;
  }
  w.stayOnTop = readAppInteger(settings, AppKeys::WindowOrder) == 1;
  return w;
}

MainWindowSettings fitToScreen(MainWindowSettings w, const ScreenLimit& limit) {
  const WindowBounds bounds = fitToScreen(WindowBounds{w.top, w.left, w.width, w.height}, limit);
  w.top = bounds.top;
  w.left = bounds.left;
  w.width = bounds.width;
  w.height = bounds.height;
  const auto fitLimit = [](int value, int most) { return std::clamp(value, 0, most); };
  w.minWidth = fitLimit(w.minWidth, limit.width);
  w.maxWidth = fitLimit(w.maxWidth, limit.width);
  w.minHeight = fitLimit(w.minHeight, limit.height);
  w.maxHeight = fitLimit(w.maxHeight, limit.height);
  return w;
}

BrowserOptions readBrowserOptions(const IniStore& settings) {
  BrowserOptions o;
  o.allowDebug = readAppBool(settings, AppKeys::AllowDebug);
  o.allowZoom = readAppBool(settings, AppKeys::AllowZoom);
  o.allowContextMenu = readAppBool(settings, AppKeys::AllowContextMenu);
  return o;
}

}  // namespace lumarin
