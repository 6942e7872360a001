// The system's own words for a Win32 error code.
#pragma once
#include <windows.h>

#include <string>

#include "platform/windows/wide.h"

namespace lumarin::win {

// As the system words it, line break included; empty when the system has no text for it.
inline std::string systemErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n > 0 && text ? narrow(std::wstring_view(text, n)) : std::string();
  if (text) LocalFree(text);
  return message;
}

// Without the trailing line break and blanks; "System error <n>." when the system has no text.
inline std::string describeSystemError(DWORD error) {
  std::string text = systemErrorText(error);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text.empty() ? "System error " + std::to_string(error) + "." : text;
}

}  // namespace lumarin::win
