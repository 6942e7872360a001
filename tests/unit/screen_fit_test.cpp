// Window sizes and positions brought within what the screen shows before they reach the toolkit.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/browser/main_window_settings.h"
#include "core/settings/ini_store.h"
#include "core/window/screen_fit.h"

namespace lumarin {
namespace {

TEST(ScreenFit, TheLargestMonitorsWorkAreaWithinTheCoordinateLimit) {
  struct Case {
    const char* what;
    std::vector<WorkArea> monitors;
    std::int32_t width, height;
  } cases[] = {
      {"no monitor known", {}, 32767, 32767},
      {"one monitor", {{1280, 776}}, 1280, 776},
      {"the larger by area, not by one side", {{3000, 400}, {1920, 1040}, {1080, 1800}}, 1920, 1040},
      {"the first of equals", {{1000, 500}, {500, 1000}}, 1000, 500},
      {"empty and negative areas skipped", {{0, 900}, {-5, -5}, {800, 600}}, 800, 600},
      {"only empty areas", {{0, 0}}, 32767, 32767},
      {"a wall of screens", {{40000, 2160}, {7680, 4320}}, 32767, 2160},
  };
  for (const Case& c : cases) {
    const ScreenLimit limit = screenLimit(c.monitors);
    EXPECT_EQ(limit.width, c.width) << c.what;
    EXPECT_EQ(limit.height, c.height) << c.what;
  }
}

TEST(ScreenFit, BoundsKeepSizeAndPositionTheWindowSystemCanTake) {
  const ScreenLimit screen{1280, 800};
  struct Case {
    WindowBounds asked, fitted;  // top, left, width, height
  } cases[] = {
      {{50, 60, 800, 600}, {50, 60, 800, 600}},
      {{0, 0, INT32_MAX, INT32_MAX}, {0, 0, 1280, 800}},
      {{0, 0, 0, -7}, {0, 0, 1, 1}},
      {{INT32_MAX, INT32_MIN, 100, 100}, {32667, -32767, 100, 100}},
      {{32767, 32767, 1280, 800}, {31967, 31487, 1280, 800}},
      {{-40000, 40000, INT32_MAX, 10}, {-32767, 31487, 1280, 10}},
  };
  for (const Case& c : cases) {
    const WindowBounds got = fitToScreen(c.asked, screen);
    EXPECT_EQ((std::vector{got.top, got.left, got.width, got.height}),
              (std::vector{c.fitted.top, c.fitted.left, c.fitted.width, c.fitted.height}))
        << c.asked.top << " " << c.asked.left << " " << c.asked.width << " " << c.asked.height;
  }
  // Without a work area the coordinate limit still holds.
  const WindowBounds huge = fitToScreen(WindowBounds{0, 0, INT32_MAX, INT32_MAX}, ScreenLimit{});
  EXPECT_EQ(huge.width, 32767);
  EXPECT_EQ(huge.height, 32767);
}

TEST(ScreenFit, SettingsSizesAndLimitsStayOnTheScreen) {
  IniStore store;
  store.loadFromText(
      "[App]\nTop=-2147483648\nLeft=2147483647\nWidth=2147483647\nHeight=2147483647\n"
      "MinWidth=2147483647\nMinHeight=-3\nMaxWidth=0\nMaxHeight=99999\n");
  const MainWindowSettings w = fitToScreen(readMainWindowSettings(store), ScreenLimit{1280, 800});
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.minWidth, 1280);
  EXPECT_EQ(w.minHeight, 0);
  EXPECT_EQ(w.maxWidth, 0) << "no limit stays no limit";
  EXPECT_EQ(w.maxHeight, 800);
  EXPECT_EQ(w.top, -32767);
  EXPECT_EQ(w.left, 32767 - 1280);
  EXPECT_EQ(w.limits().width(w.width), 1280);
  // Settings the screen holds pass unchanged.
  store.loadFromText("[App]\nWidth=640\nHeight=480\nMinWidth=320\nMaxHeight=700\n");
  const MainWindowSettings plain = fitToScreen(readMainWindowSettings(store), ScreenLimit{1280, 800});
  EXPECT_EQ((std::vector{plain.top, plain.left, plain.width, plain.height, plain.minWidth, plain.maxHeight}),
            (std::vector{50, 50, 640, 480, 320, 700}));
}

}  // namespace
}  // namespace lumarin
