// The captions of the desktop's top-level windows, for shell.windows.
#pragma once
#include <string>
#include <vector>

namespace lumarin {

// On X11: the windows the window manager lists (_NET_CLIENT_LIST, in its order), or, without a
// window manager, the mapped children of the root window in stacking order, bottom first (menus
// and tips, which bypass a window manager, left out). Each
// caption is _NET_WM_NAME (UTF-8), else WM_NAME; a window without either gives the empty caption.
// Other displays (Wayland) let no client list the others' windows: none.
std::vector<std::string> desktopWindowCaptions();

}  // namespace lumarin
