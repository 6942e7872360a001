#include "core/window/screen_fit.h"

#include <algorithm>

namespace lumarin {

ScreenLimit screenLimit(std::span<const WorkArea> monitors) {
  const WorkArea* largest = nullptr;
  for (const WorkArea& monitor : monitors) {
    if (monitor.width <= 0 || monitor.height <= 0) continue;
    const std::int64_t area = std::int64_t{monitor.width} * monitor.height;
    if (!largest || area > std::int64_t{largest->width} * largest->height) largest = &monitor;
  }
  if (!largest) return {};
  return {std::min(largest->width, kMaxWindowCoordinate), std::min(largest->height, kMaxWindowCoordinate)};
}

std::int32_t fitExtent(std::int64_t size, std::int32_t limit) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 1, std::max<std::int32_t>(limit, 1)));
}

WindowBounds fitToScreen(const WindowBounds& bounds, const ScreenLimit& limit) {
  WindowBounds fitted;
  fitted.width = fitExtent(bounds.width, limit.width);
  fitted.height = fitExtent(bounds.height, limit.height);
  fitted.left = std::clamp(bounds.left, -kMaxWindowCoordinate, kMaxWindowCoordinate - fitted.width);
  fitted.top = std::clamp(bounds.top, -kMaxWindowCoordinate, kMaxWindowCoordinate - fitted.height);
  return fitted;
}

}  // namespace lumarin
