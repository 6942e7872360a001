// The program's style engine on Windows: the active style's palette on every window of the
// program. The window manager draws the frame (caption, text and border colours, the dark
// variant); each window draws its own client area and menu bar in the palette it is handed.
#pragma once
#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/styles/palette_styles.h"

namespace lumarin {

class WindowsStylePainter : public StylePainter {
 public:
  using Restyle = std::function<void(const StylePalette* palette)>;

  // Sets the frame of every added window, lets each restyle what it draws itself, and redraws it
  // whole before returning.
  void paint(const StylePalette* palette) override;

  // window follows the style from now on (its frame at once); restyle is called on each change.
  void addWindow(HWND window, Restyle restyle = {});
  void removeWindow(HWND window);
  // The user switched apps between light and dark mode: under the system look every frame follows.
  void colourModeChanged();
  const StylePalette* palette() const { return palette_; }

 private:
  const StylePalette* palette_ = nullptr;
  std::vector<std::pair<HWND, Restyle>> windows_;
};

// The frame attributes of a style (null: the system's) for one window, through the window
// manager's attribute call (see platform/windows/rounded_corners.h for the tests' seam).
void applyFrameStyle(HWND window, const StylePalette* palette);

// The one painter and engine of the process (start-up applies the Theme setting before the main
// window exists).
WindowsStylePainter& stylePainter();
PaletteStyles& programStyles();

// A colour of the palette, or the system colour of that index under the system look.
COLORREF styledColour(const StylePalette* palette, Colour StylePalette::*colour, int systemIndex);

}  // namespace lumarin
