#include "core/styles/system_colours.h"

namespace lumarin {

// Indices as Win32 numbers them (COLOR_*).
std::optional<Colour> styledSystemColour(int index, const StylePalette* palette) {
  if (!palette) return std::nullopt;
  const StylePalette& p = *palette;
  switch (index) {
    case 2: return p.caption;             // active caption
    case 3: return p.caption;             // inactive caption
    case 4: return p.menuBar;             // menu
    case 5: return p.window;              // window
    case 6: return p.border;              // window frame
    case 7: return p.menuText;            // menu text
    case 8: return p.text;                // window text
    case 9: return p.captionText;         // caption text
    case 10: return p.border;             // active border
    case 13: return p.menuHighlight;      // highlight
    case 14: return p.menuHighlightText;  // highlighted text
    case 15: return p.dialog;             // button face
    case 17: return p.menuDisabledText;   // grey text
    case 18: return p.text;               // button text
    case 26: return p.accent;             // hot-tracked item (hot light)
    case 29: return p.menuHighlight;      // menu highlight
    case 30: return p.menuBar;            // menu bar
  }
  return std::nullopt;
}

}  // namespace lumarin
