// The style engine of both shells: keeps the active style and hands its palette to the platform,
// which paints the program's windows in it.
#pragma once
#include <string>
#include <string_view>

#include "core/styles/style_palette.h"
#include "core/styles/style_port.h"

namespace lumarin {

// The platform's half: repaints every window of the program in a palette (null: the system
// look) before returning.
class StylePainter {
 public:
  virtual ~StylePainter() = default;
  virtual void paint(const StylePalette* palette) = 0;
};

class PaletteStyles : public StylePort {
 public:
  explicit PaletteStyles(StylePainter& painter);

  std::string activeStyle() const override { return active_; }
  // A listed name (catalog spelling) or the system look; the active style is not painted again.
  bool applyStyle(std::string_view name) override;

  // The active style's palette; null for the system look.
  const StylePalette* palette() const { return palette_; }

 private:
  StylePainter& painter_;
  std::string active_;
  const StylePalette* palette_ = nullptr;
};

}  // namespace lumarin
