// The tray icon's tip, the same on every system.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace lumarin {

// The most a tip shows, in UTF-16 units.
inline constexpr std::size_t kMaxTrayTipLength = 127;

// The program's title as it is before the window names the application (programTitle of the
// executable's path), every letter after the first in lower case (lowerCase: the system's own
// lower-casing of a text), cut to kMaxTrayTipLength UTF-16 units without splitting a pair.
std::string trayTip(std::string_view exePath, const std::function<std::string(std::string_view)>& lowerCase);

}  // namespace lumarin
