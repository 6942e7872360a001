// The system colours (GetSysColor's indices) as a style gives them, for colours that settings name
// by their system colour, such as InstallFormColor's default.
#pragma once
#include <optional>

#include "core/styles/style_palette.h"

namespace lumarin {

// The palette's colour for a system colour index; nullopt under the system look (null palette) and
// for indices the palette does not cover, which keep the system's colour.
std::optional<Colour> styledSystemColour(int index, const StylePalette* palette);

}  // namespace lumarin
