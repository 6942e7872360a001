// What a window may span on this system: the work area of its largest monitor, and never more than
// the 16-bit coordinates window systems keep (X11 and the Windows window manager alike). Sizes and
// positions from the settings or a page are brought within it before they reach the toolkit: a
// window of 2147483647 pixels ends the program, one of 32767 the page's browser process.
#pragma once
#include <cstdint>
#include <span>

#include "core/window/window_vocabulary.h"

namespace lumarin {

inline constexpr std::int32_t kMaxWindowCoordinate = 32767;

// One monitor's work area (the screen without panels and task bars), in the toolkit's pixels.
struct WorkArea {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct ScreenLimit {
  std::int32_t width = kMaxWindowCoordinate;
  std::int32_t height = kMaxWindowCoordinate;
};

// The work area of the largest monitor (by area; the first of equals), each side at most 32767;
// 32767 each way when no monitor reports a usable one.
ScreenLimit screenLimit(std::span<const WorkArea> monitors);

// size within 1..limit.
std::int32_t fitExtent(std::int64_t size, std::int32_t limit);

// Width and height within 1..limit; the position such that the whole frame stays within
// -32767..32767.
WindowBounds fitToScreen(const WindowBounds& bounds, const ScreenLimit& limit);

}  // namespace lumarin
