// Logical and device pixels across display scales.
#include <gtest/gtest.h>

#include "core/window/display_scale.h"

using namespace lumarin;

TEST(DisplayScale, LogicalPixelsScaleWithTheDisplayAndComeBackUnchanged) {
  struct Case {
    std::int64_t logical;
    std::uint32_t dpi;
    std::int32_t device;
  };
  const Case cases[] = {
      {800, 96, 800},   {800, 120, 1000}, {800, 144, 1200}, {800, 192, 1600}, {4, 144, 6},
      {3, 120, 4},      // 3.75: nearest
      {1, 120, 1},      // 1.25
      {-10, 144, -15},  // positions left of the primary monitor
      {-3, 120, -4},    {0, 168, 0},      {800, 0, 800},  // an unknown dpi counts as 96
      {2147483647, 192, 2147483647},                        // stops at the range's end
  };
  for (const Case& c : cases) EXPECT_EQ(toDevicePixels(c.logical, c.dpi), c.device) << c.logical << " at " << c.dpi;

  for (std::uint32_t dpi : {96u, 120u, 144u, 168u, 192u, 240u, 288u}) {
    for (std::int32_t logical = -300; logical <= 3000; logical += 7) {
      ASSERT_EQ(toLogicalPixels(toDevicePixels(logical, dpi), dpi), logical) << logical << " at " << dpi;
    }
  }
  const WindowBounds device = toDevicePixels(WindowBounds{10, 20, 640, 480}, 144);
  EXPECT_EQ(device.top, 15);
  EXPECT_EQ(device.left, 30);
  EXPECT_EQ(device.width, 960);
  EXPECT_EQ(device.height, 720);
  const WindowBounds back = toLogicalPixels(device, 144);
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.top, 10);
}
