#include "platform/windows/rounded_corners.h"

#include <dwmapi.h>

namespace lumarin {

namespace {
// Not in MinGW's dwmapi.h.
constexpr DWORD kDwmwaWindowCornerPreference = 33;
constexpr DWORD kDwmwcpDefault = 0;
constexpr DWORD kDwmwcpDoNotRound = 1;
constexpr DWORD kDwmwcpRound = 2;
constexpr DWORD kDwmwcpRoundSmall = 3;

DwmSetWindowAttributeFunction setWindowAttribute = ::DwmSetWindowAttribute;
}  // namespace

RoundedCornerType DefaultRoundedCorners = RoundedCornerType::rcOn;

DWORD cornerPreference(RoundedCornerType corners) {
  if (corners == RoundedCornerType::rcDefault) corners = DefaultRoundedCorners;
  switch (corners) {
    case RoundedCornerType::rcOff: return kDwmwcpDoNotRound;
    case RoundedCornerType::rcOn: return kDwmwcpRound;
    case RoundedCornerType::rcSmall: return kDwmwcpRoundSmall;
    case RoundedCornerType::rcDefault: break;
  }
  return kDwmwcpDefault;
}

void applyRoundedCorners(HWND window, RoundedCornerType corners) {
  if (!window) return;
  DWORD value = cornerPreference(corners);
  setWindowAttribute(window, kDwmwaWindowCornerPreference, &value, sizeof value);
}

HRESULT setDwmWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  return setWindowAttribute(window, attribute, value, size);
}

DwmSetWindowAttributeFunction replaceDwmSetWindowAttribute(DwmSetWindowAttributeFunction function) {
  DwmSetWindowAttributeFunction previous = setWindowAttribute;
  setWindowAttribute = function;
  return previous;
}

}  // namespace lumarin
