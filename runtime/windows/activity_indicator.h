// The busy indicator of the installer window, drawn by us frame by frame.
#pragma once
#include <windows.h>

namespace lumarin {

enum class IndicatorType { MomentumDots, RotatingSector, SectorRing };

// App.InstallIndicatorType: 0 momentum dots, 1 rotating sector, 2 sector ring; other numbers
// give the momentum dots.
IndicatorType indicatorTypeFromSetting(int value);
// App.InstallIndicatorColor: 0 black, anything else white.
COLORREF indicatorColourFromSetting(int value);

// Draws the indicator into the square of side size at (left, top), over background, at phase
// (0 to 1, one turn of the animation).
void drawActivityIndicator(HDC dc, int left, int top, int size, IndicatorType type, COLORREF colour,
                           COLORREF background, double phase);

}  // namespace lumarin
