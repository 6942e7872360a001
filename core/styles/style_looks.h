// What a style means for the pieces each system draws: the window manager's frame, the browser
// control and GTK's style sheet.
#pragma once
#include <cstdint>
#include <string>

#include "core/styles/style_palette.h"

namespace lumarin {

// A colour as Win32 takes it: 0x00BBGGRR.
constexpr std::uint32_t colourRef(Colour c) { return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16; }

// "Let the system choose" for a frame colour (the window manager's own default value).
inline constexpr std::uint32_t kSystemFrameColour = 0xFFFFFFFF;

struct FrameLook {
  bool dark = false;  // the dark variant of the frame
  std::uint32_t caption = kSystemFrameColour;  // caption bar, as colourRef gives it
  std::uint32_t captionText = kSystemFrameColour;
  std::uint32_t border = kSystemFrameColour;
};

// The system look (null palette) hands every colour back to the system and takes the dark frame
// when the user runs apps in dark mode (systemDark); a named style keeps its own darkness.
FrameLook frameLook(const StylePalette* palette, bool systemDark = false);

enum class PageColourScheme { System, Light, Dark };

struct BrowserLook {
  Colour background;        // what the control shows before the page paints
  PageColourScheme scheme;  // what prefers-color-scheme tells the page
};

// The page keeps the system's colour scheme unless pageFollowsTheme (setting PageFollowsTheme);
// the system look leaves the control white and the scheme the system's.
BrowserLook browserLook(const StylePalette* palette, bool pageFollowsTheme);

// "#rrggbb"
std::string cssColour(Colour colour);

// The CSS class that puts a GTK window of the program under the style sheet.
inline constexpr const char* kStyledWindowClass = "lumarin-styled";

// The application style sheet for GTK: windows of kStyledWindowClass, their menu bar (not the
// drop-down menus, which keep the desktop's look as pop-up menus do on Windows), dialogs, entries,
// buttons, progress bars and client-side title bars.
std::string gtkStyleSheet(const StylePalette& palette);

}  // namespace lumarin
