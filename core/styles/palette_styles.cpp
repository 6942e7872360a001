#include "core/styles/palette_styles.h"

#include "core/styles/style_table.h"
#include "core/styles/theme_catalog.h"

namespace lumarin {

PaletteStyles::PaletteStyles(StylePainter& painter) : painter_(painter), active_(kSystemThemeName) {}

bool PaletteStyles::applyStyle(std::string_view name) {
  const StylePalette* palette = stylePalette(name);
  if (!palette && name != kSystemThemeName) return false;
  if (name == active_) return true;
  painter_.paint(palette);
  active_ = name;
  palette_ = palette;
  return true;
}

}  // namespace lumarin
