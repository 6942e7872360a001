#include <windows.h>

#include <string>

#include "core/ports/locale.h"
#include "platform/windows/wide.h"

namespace lumarin::ports {

std::string GetUserLanguage() {
  wchar_t name[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, name, 16) == 0) return {};
  return win::narrow(name);
}

std::string ansiToUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return win::narrow(wide);
}

}  // namespace lumarin::ports
