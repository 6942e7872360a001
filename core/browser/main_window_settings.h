// The main window's geometry and style, and the browser options, as the settings decide them.
#pragma once
#include <cstdint>

#include "core/bridge/window_vocabulary.h"
#include "core/settings/ini_store.h"

namespace lumarin {

enum class WindowPlacement { DesktopCenter, SystemDefault };

struct MainWindowSettings {
  int top = 50, left = 50, width = 800, height = 600;
  int maxWidth = 0, maxHeight = 0, minWidth = 0, minHeight = 0;  // 0: no limit
  WindowPlacement placement = WindowPlacement::DesktopCenter;
  bool fullScreen = false;  // borderless and maximised; the bridge's InFullscreen starts true
  WindowBorder border = WindowBorder::Sizeable;
  bool maximized = false;
  bool stayOnTop = false;
};

struct BrowserOptions {
  bool allowDebug = false;
  bool allowZoom = false;
  bool allowContextMenu = false;
};

MainWindowSettings readMainWindowSettings(const IniStore& settings);
BrowserOptions readBrowserOptions(const IniStore& settings);

}  // namespace lumarin
