// Window sizes and positions across display scales. A page and the settings speak in logical
// pixels: pixels of a display at 96 dots per inch (100 %), the unit CSS pixels are in. The window
// system is given device pixels, the logical ones times the display's scale (dpi / 96) of the
// monitor the window is on, so a window keeps its physical size on every display and reads the
// same numbers back. At 96 DPI both are the same.
#pragma once
#include <cstdint>

#include "core/window/window_vocabulary.h"

namespace lumarin {

inline constexpr std::uint32_t kLogicalDpi = 96;

// logical * dpi / 96, rounded to the nearest pixel (halves away from zero).
std::int32_t toDevicePixels(std::int64_t logical, std::uint32_t dpi);
// device * 96 / dpi, rounded the same way; for dpi of 96 and more, toLogicalPixels(toDevicePixels(x))
// gives x back. Results beyond the 32-bit range stop at its ends; a dpi of 0 counts as 96.
std::int32_t toLogicalPixels(std::int64_t device, std::uint32_t dpi);

WindowBounds toDevicePixels(const WindowBounds& logical, std::uint32_t dpi);
WindowBounds toLogicalPixels(const WindowBounds& device, std::uint32_t dpi);

}  // namespace lumarin
