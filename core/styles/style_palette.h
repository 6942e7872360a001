// The colours a visual style gives the program's own windows.
#pragma once
#include <cstdint>

namespace lumarin {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(Colour, Colour) = default;
};

// 0xRRGGBB as written in style tables and style sheets.
constexpr Colour rgb(std::uint32_t hex) {
  return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)};
}

struct StylePalette {
  bool dark = false;             // light text on dark ground; the frame asks for the dark variant
  Colour window, text;           // window and form background, their text
  Colour caption, captionText;   // caption bar
  Colour border;                 // window frame and control borders
  Colour menuBar, menuText;      // menu bar background and item text
  Colour menuHighlight, menuHighlightText;  // the item under the pointer or open
  Colour menuDisabledText;
  Colour dialog;                 // dialogs and the program's small forms (prompt, busy window)
  Colour edit, editText;         // edit boxes
  Colour accent;                 // focus ring, progress bar
};

}  // namespace lumarin
