#include "core/styles/theme_catalog.h"

#include <algorithm>

#include "core/styles/style_table.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {

bool lessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return asciiLower(x) < asciiLower(y); });
}

}  // namespace

std::vector<std::string> availableThemeNames() {
  std::vector<std::string> names;
  names.reserve(catalogStyles().size() + 1);
  names.emplace_back(kSystemThemeName);
  for (const CatalogStyle& style : catalogStyles()) names.emplace_back(style.name);
  std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
  return names;
}

std::optional<std::string_view> findThemeName(std::string_view requested) {
  if (equalsIgnoreAsciiCase(requested, kSystemThemeName)) return kSystemThemeName;
  for (const CatalogStyle& style : catalogStyles())
    if (equalsIgnoreAsciiCase(requested, style.name)) return style.name;
  return std::nullopt;
}

bool trySetTheme(StylePort& styles, std::string_view requested) {
  std::optional<std::string_view> name = findThemeName(requested);
  if (!name) return false;
  return styles.applyStyle(*name);
}

std::optional<std::string> applyConfiguredTheme(StylePort& styles, std::string_view themeSetting) {
  if (themeSetting == kSystemThemeName) return std::nullopt;
  if (trySetTheme(styles, themeSetting)) return std::nullopt;
  return "Style '" + std::string(themeSetting) + "' not found";
}

}  // namespace lumarin
