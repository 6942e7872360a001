#include "runtime/windows/window_styles.h"

namespace lumarin {

WindowStyles stylesFor(WindowBorder border) {
  constexpr DWORD captioned = WS_CAPTION | WS_SYSMENU;
  switch (border) {
    case WindowBorder::None: return {WS_POPUP, 0};
    case WindowBorder::Single: return {captioned | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    case WindowBorder::Dialog: return {captioned, WS_EX_DLGMODALFRAME};
    case WindowBorder::ToolWindow: return {captioned, WS_EX_TOOLWINDOW};
    case WindowBorder::SizeToolWindow: return {captioned | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    case WindowBorder::Sizeable: break;
  }
  return {WS_OVERLAPPEDWINDOW, 0};
}


}  // namespace lumarin
