// UTF-8 <-> UTF-16 at the Windows API boundary.
#pragma once
#include <string>
#include <string_view>

#include "core/text/utf.h"

namespace lumarin::win {

inline std::wstring widen(std::string_view utf8) {
  std::u16string s = utf8ToUtf16(utf8);
  return std::wstring(s.begin(), s.end());
}

inline std::string narrow(std::wstring_view wide) {
  return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace lumarin::win
