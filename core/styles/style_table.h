// The custom visual styles the program carries: one entry per style, its name and its palette.
#pragma once
#include <span>
#include <string_view>

#include "core/styles/style_palette.h"

namespace lumarin {

struct CatalogStyle {
  std::string_view name;
  StylePalette palette;
};

// Every custom style, in the table's fixed order (not sorted); the system look is not among them.
std::span<const CatalogStyle> catalogStyles();

// The palette of a custom style, by its name as listed (letter case counts); null for the system
// look and for names that are not listed.
const StylePalette* stylePalette(std::string_view catalogName);

}  // namespace lumarin
