#include "runtime/windows/activity_indicator.h"

#include <cmath>
#include <vector>

namespace lumarin {

namespace {

constexpr double kPi = 3.14159265358979323846;

COLORREF blend(COLORREF from, COLORREF to, double amount) {
  auto mix = [amount](int a, int b) { return static_cast<BYTE>(a + (b - a) * amount + 0.5); };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)), mix(GetBValue(from), GetBValue(to)));
}

void fillPolygon(HDC dc, const std::vector<POINT>& points, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, points.data(), static_cast<int>(points.size()));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// A piece of the ring between two angles (radians, clockwise from twelve o'clock).
void fillRingSector(HDC dc, double cx, double cy, double inner, double outer, double from, double to, COLORREF colour) {
  std::vector<POINT> points;
  const int steps = 6;
  auto at = [&](double radius, double angle) {
    return POINT{static_cast<LONG>(std::lround(cx + radius * std::sin(angle))),
                 static_cast<LONG>(std::lround(cy - radius * std::cos(angle)))};
  };
  for (int i = 0; i <= steps; ++i) points.push_back(at(outer, from + (to - from) * i / steps));
  for (int i = steps; i >= 0; --i) points.push_back(at(inner, from + (to - from) * i / steps));
  fillPolygon(dc, points, colour);
}

void fillDot(HDC dc, double x, double y, double radius, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Ellipse(dc, static_cast<int>(std::lround(x - radius)), static_cast<int>(std::lround(y - radius)),
          static_cast<int>(std::lround(x + radius)), static_cast<int>(std::lround(y + radius)));
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace

IndicatorType indicatorTypeFromSetting(int value) {
  switch (value) {
    case 1: return IndicatorType::RotatingSector;
    case 2: return IndicatorType::SectorRing;
    default: return IndicatorType::MomentumDots;
  }
}

COLORREF indicatorColourFromSetting(int value) { return value == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255); }

void drawActivityIndicator(HDC dc, int left, int top, int size, IndicatorType type, COLORREF colour,
                           COLORREF background, double phase) {
  const double cx = left + size / 2.0, cy = top + size / 2.0;
  const double outer = size / 2.0 - 2, inner = outer * 0.62;
  switch (type) {
    case IndicatorType::MomentumDots: {
      // Five dots chase each other round the circle, slow at the top and fast at the bottom.
      const double radius = (outer + inner) / 2;
      for (int i = 0; i < 5; ++i) {
        double t = phase - i * 0.07;
        t -= std::floor(t);
        const double angle = 2 * kPi * (t - std::sin(2 * kPi * t) * 0.12);
        fillDot(dc, cx + radius * std::sin(angle), cy - radius * std::cos(angle), size / 22.0, colour);
      }
      break;
    }
    case IndicatorType::RotatingSector: {
      // Twelve sectors; the lit one moves on and those behind it fade out.
      const int count = 12;
      const int head = static_cast<int>(phase * count) % count;
      for (int i = 0; i < count; ++i) {
        const int behind = (head - i + count) % count;
        const double strength = behind < 6 ? 1.0 - behind / 6.0 : 0.12;
        const double from = 2 * kPi * i / count + 0.06, to = 2 * kPi * (i + 1) / count - 0.06;
        fillRingSector(dc, cx, cy, inner, outer, from, to, blend(background, colour, strength));
      }
      break;
    }
    case IndicatorType::SectorRing: {
      // Eight sectors appear one after the other, then go again in the same order.
      const int count = 8;
      const int step = static_cast<int>(phase * 2 * count) % (2 * count);
      for (int i = 0; i < count; ++i) {
        const bool shown = step < count ? i <= step : i > step - count;
        const double from = 2 * kPi * i / count + 0.08, to = 2 * kPi * (i + 1) / count - 0.08;
        fillRingSector(dc, cx, cy, inner, outer, from, to, shown ? colour : blend(background, colour, 0.15));
      }
      break;
    }
  }
}

}  // namespace lumarin
