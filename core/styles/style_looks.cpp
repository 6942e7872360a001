#include "core/styles/style_looks.h"

#include <cstdio>

namespace lumarin {

FrameLook frameLook(const StylePalette* palette, bool systemDark) {
  if (!palette) return {.dark = systemDark};
  return {palette->dark, colourRef(palette->caption), colourRef(palette->captionText), colourRef(palette->border)};
}

BrowserLook browserLook(const StylePalette* palette, bool pageFollowsTheme) {
  if (!palette) return {rgb(0xFFFFFF), PageColourScheme::System};
  PageColourScheme scheme = PageColourScheme::System;
  if (pageFollowsTheme) scheme = palette->dark ? PageColourScheme::Dark : PageColourScheme::Light;
  return {palette->window, scheme};
}

std::string cssColour(Colour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

std::string gtkStyleSheet(const StylePalette& p) {
  const std::string w = std::string(".") + kStyledWindowClass;
  auto c = cssColour;
  std::string css;
  css += w + ", " + w + " .background { background-color: " + c(p.window) + "; color: " + c(p.text) + "; }\n";
  css += "dialog" + w + ", dialog" + w + " .dialog-vbox, dialog" + w + " box { background-color: " + c(p.dialog) +
         "; color: " + c(p.text) + "; }\n";
  css += w + " headerbar, " + w + " .titlebar { background-image: none; background-color: " + c(p.caption) +
         "; color: " + c(p.captionText) + "; border-color: " + c(p.border) + "; box-shadow: none; }\n";
  css += w + " headerbar .title, " + w + " .titlebar .title { color: " + c(p.captionText) + "; }\n";
  css += w + " menubar { background-image: none; background-color: " + c(p.menuBar) + "; color: " + c(p.menuText) +
         "; border-bottom: 1px solid " + c(p.border) + "; box-shadow: none; }\n";
  css += w + " menubar > menuitem { color: " + c(p.menuText) + "; }\n";
  css += w + " menubar > menuitem:hover { background-color: " + c(p.menuHighlight) + "; color: " +
         c(p.menuHighlightText) + "; box-shadow: none; }\n";
  css += w + " menubar > menuitem:disabled, " + w + " menubar > menuitem:disabled label { color: " +
         c(p.menuDisabledText) + "; }\n";
  css += w + " entry { background-image: none; background-color: " + c(p.edit) + "; color: " + c(p.editText) +
         "; border-color: " + c(p.border) + "; caret-color: " + c(p.editText) + "; box-shadow: none; }\n";
  css += w + " entry:focus { border-color: " + c(p.accent) + "; box-shadow: inset 0 0 0 1px " + c(p.accent) + "; }\n";
  css += w + " entry image { color: " + c(p.editText) + "; }\n";
  css += w + " button { background-image: none; background-color: " + c(p.edit) + "; color: " + c(p.editText) +
         "; border-color: " + c(p.border) + "; text-shadow: none; box-shadow: none; }\n";
  css += w + " button:hover, " + w + " button:focus { background-color: " + c(p.menuHighlight) + "; color: " +
         c(p.menuHighlightText) + "; border-color: " + c(p.accent) + "; }\n";
  css += w + " button label { color: inherit; }\n";
  css += w + " progressbar progress { background-image: none; background-color: " + c(p.accent) +
         "; border-color: " + c(p.accent) + "; }\n";
  css += w + " progressbar trough { background-image: none; background-color: " + c(p.edit) + "; border-color: " +
         c(p.border) + "; }\n";
  return css;
}

}  // namespace lumarin
