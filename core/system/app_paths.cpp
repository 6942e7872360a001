#include "core/system/app_paths.h"

#include <algorithm>

#include "core/text/utf.h"

namespace lumarin {

namespace {

// A drive ("C:", the second character a colon) or a share (two leading backslashes). Characters
// count as UTF-16 units, so a first character outside the BMP takes two and no drive follows it.
bool isWindowsAbsolute(std::string_view path) {
  if (path.starts_with("\\\\")) return true;
  if (path.empty()) return false;
  std::size_t pos = 0;
  const char32_t first = nextCodePoint(path, pos);
  return first <= 0xFFFF && pos < path.size() && path[pos] == ':';
}

}  // namespace

std::string ResolveAppPath(std::string_view path, std::string_view programFolder, PathStyle style) {
  const bool windows = style == PathStyle::Windows;
  if (windows ? isWindowsAbsolute(path) : path.starts_with('/')) return std::string(path);

  std::string relative(path);
  if (windows) std::replace(relative.begin(), relative.end(), '/', '\\');
  else std::replace(relative.begin(), relative.end(), '\\', '/');
  std::string resolved(programFolder);
  resolved += relative;
  return resolved;
}

}  // namespace lumarin
