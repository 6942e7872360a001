// Blanks and control characters: the bytes 0 to 32. Settings lines, browser arguments, scripts and
// system messages are trimmed of them; UTF-8 multi-byte text never contains one.
#pragma once
#include <algorithm>
#include <string_view>

namespace lumarin {

inline bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

inline std::string_view trimLeftBlanks(std::string_view s) {
  while (!s.empty() && isBlankOrControl(s.front())) s.remove_prefix(1);
  return s;
}

inline std::string_view trimRightBlanks(std::string_view s) {
  while (!s.empty() && isBlankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string_view trimBlanks(std::string_view s) { return trimRightBlanks(trimLeftBlanks(s)); }

// True for the empty text and for text of blanks and control characters only.
inline bool isBlankText(std::string_view s) { return std::all_of(s.begin(), s.end(), isBlankOrControl); }

}  // namespace lumarin
