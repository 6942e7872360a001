#include "core/styles/theme_catalog.h"

#include <algorithm>
#include <array>

#include "core/text/utf.h"

namespace lumarin {

namespace {

constexpr std::array<std::string_view, 39> kEmbedded = {
    "Amakrits",
    "Amethyst Kamri",
    "Aqua Graphite",
    "Aqua Light Slate",
    "Auric",
    "Carbon",
    "Charcoal Dark Slate",
    "Cobalt XEMedia",
    "Cyan Dusk",
    "Cyan Night",
    "Emerald Light Slate",
    "Glossy",
    "Glow",
    "Golden Graphite",
    "Iceberg Classico",
    "Lavender Classico",
    "Light",
    "Luna",
    "Metropolis UI Black",
    "Metropolis UI Blue",
    "Metropolis UI Dark",
    "Metropolis UI Green",
    "Obsidian",
    "Onyx Blue",
    "Ruby Graphite",
    "Sapphire Kamri",
    "Silver",
    "Sky",
    "Slate Classico",
    "Smokey Quartz Kamri",
    "Tablet Dark",
    "Tablet Light",
    "Turquoise Gray",
    "Windows10",
    "Windows10 Blue",
    "Windows10 Dark",
    "Windows10 Green",
    "Windows10 Purple",
    "Windows10 SlateGray",
};

bool lessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return asciiLower(x) < asciiLower(y); });
}

}  // namespace

std::span<const std::string_view> embeddedThemeNames() { return kEmbedded; }

std::vector<std::string> availableThemeNames() {
  std::vector<std::string> names;
  names.reserve(kEmbedded.size() + 1);
  names.emplace_back(kSystemThemeName);
  names.insert(names.end(), kEmbedded.begin(), kEmbedded.end());
  std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
  return names;
}

std::optional<std::string_view> findThemeName(std::string_view requested) {
  if (equalsIgnoreAsciiCase(requested, kSystemThemeName)) return kSystemThemeName;
  for (std::string_view name : kEmbedded)
    if (equalsIgnoreAsciiCase(requested, name)) return name;
  return std::nullopt;
}

bool trySetTheme(StylePort& styles, std::string_view requested) {
  std::optional<std::string_view> name = findThemeName(requested);
  if (!name) return false;
  styles.applyStyle(*name);
  return true;
}

std::optional<std::string> applyConfiguredTheme(StylePort& styles, std::string_view themeSetting) {
  if (themeSetting == kSystemThemeName) return std::nullopt;
  if (trySetTheme(styles, themeSetting)) return std::nullopt;
  return "Style '" + std::string(themeSetting) + "' not found";
}

}  // namespace lumarin
