// The Win32 window styles of each frame a window can have.
#pragma once
#include <windows.h>

#include "core/window/window_vocabulary.h"

namespace lumarin {

struct WindowStyles {
  DWORD style;
  DWORD exStyle;
};

// The frame's styles; WS_EX_TOPMOST is not part of any frame.
WindowStyles stylesFor(WindowBorder border);
// Every style bit a frame decides, to clear before applying another frame.
inline constexpr DWORD kFrameStyles = WS_POPUP | WS_OVERLAPPEDWINDOW;
inline constexpr DWORD kFrameExStyles = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;

}  // namespace lumarin
