#include "core/window/display_scale.h"

#include <algorithm>
#include <limits>

namespace lumarin {

namespace {

std::int32_t scaled(std::int64_t value, std::uint32_t multiplier, std::uint32_t divisor) {
  if (multiplier == 0) multiplier = kLogicalDpi;
  if (divisor == 0) divisor = kLogicalDpi;
  const std::int64_t product = value * static_cast<std::int64_t>(multiplier);
  const std::int64_t half = divisor / 2;
  const std::int64_t rounded = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(rounded, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t toDevicePixels(std::int64_t logical, std::uint32_t dpi) { return scaled(logical, dpi, kLogicalDpi); }

std::int32_t toLogicalPixels(std::int64_t device, std::uint32_t dpi) { return scaled(device, kLogicalDpi, dpi); }

WindowBounds toDevicePixels(const WindowBounds& logical, std::uint32_t dpi) {
  return {toDevicePixels(logical.top, dpi), toDevicePixels(logical.left, dpi), toDevicePixels(logical.width, dpi),
          toDevicePixels(logical.height, dpi)};
}

WindowBounds toLogicalPixels(const WindowBounds& device, std::uint32_t dpi) {
  return {toLogicalPixels(device.top, dpi), toLogicalPixels(device.left, dpi), toLogicalPixels(device.width, dpi),
          toLogicalPixels(device.height, dpi)};
}

}  // namespace lumarin
