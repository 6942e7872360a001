// The visual styles the program carries, their names, and how a name selects one.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/styles/style_port.h"

namespace lumarin {

// The system look: no custom style.
inline constexpr std::string_view kSystemThemeName = "Windows";

// Every style name, the system look included, sorted without regard to letter case.
std::vector<std::string> availableThemeNames();

// The catalog spelling of the style a requested name selects (letter case ignored), or nullopt.
std::optional<std::string_view> findThemeName(std::string_view requested);

// Selects the style a name names and puts it into use. False when no style has that name or the
// style cannot be put into use; the active style then stays as it was.
bool trySetTheme(StylePort& styles, std::string_view requested);

// At start: applies the Theme setting unless it is the system look. Returns the message to show
// when the setting names no style.
std::optional<std::string> applyConfiguredTheme(StylePort& styles, std::string_view themeSetting);

}  // namespace lumarin
