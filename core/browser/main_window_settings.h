// The main window's geometry and style, and the browser options, as the settings decide them.
#pragma once
#include <cstdint>

#include "core/settings/ini_store.h"
#include "core/window/screen_fit.h"
#include "core/window/window_vocabulary.h"

namespace lumarin {

enum class WindowPlacement { DesktopCenter, SystemDefault };

// The main window's size limits; 0 means no limit.
struct SizeLimits {
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  // A requested outer width or height within the limits, never below one pixel.
  int width(int requested) const { return limited(requested, minWidth, maxWidth); }
  int height(int requested) const { return limited(requested, minHeight, maxHeight); }

 private:
  static int limited(int size, int minimum, int maximum) {
    if (maximum > 0 && size > maximum) size = maximum;
    if (size < minimum) size = minimum;
    return size < 1 ? 1 : size;
  }
};

struct MainWindowSettings {
  int top = 50, left = 50, width = 800, height = 600;
  int maxWidth = 0, maxHeight = 0, minWidth = 0, minHeight = 0;  // 0: no limit
  WindowPlacement placement = WindowPlacement::DesktopCenter;
  bool fullScreen = false;  // borderless and maximised; the bridge's InFullscreen starts true
  WindowBorder border = WindowBorder::Sizeable;
  bool maximized = false;
  bool stayOnTop = false;

  SizeLimits limits() const { return {minWidth, minHeight, maxWidth, maxHeight}; }
};

struct BrowserOptions {
  bool allowDebug = false;
  bool allowZoom = false;
  bool allowContextMenu = false;
};

MainWindowSettings readMainWindowSettings(const IniStore& settings);
// The settings within what the screen shows (see fitToScreen of the bounds): the size and each
// size limit (0 stays "no limit", a negative one becomes 0) at most the screen's, the position
// within the window system's coordinates.
MainWindowSettings fitToScreen(MainWindowSettings settings, const ScreenLimit& limit);
BrowserOptions readBrowserOptions(const IniStore& settings);

}  // namespace lumarin
