#include "core/ports/mime_records.h"

#include <windows.h>

#include <cwchar>
#include <iterator>
#include <string_view>

#include "core/text/utf.h"

namespace lumarin::ports {

namespace {

std::string toUtf8(std::wstring_view text) {
  return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The string value `value` of parent\subKey; empty when absent, not a string, or unreadable.
std::wstring readString(HKEY parent, const std::wstring& subKey, const wchar_t* value) {
  DWORD bytes = 0;
  if (RegGetValueW(parent, subKey.c_str(), value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      bytes < sizeof(wchar_t)) {
    return {};
  }
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (RegGetValueW(parent, subKey.c_str(), value, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  text.resize(wcsnlen(text.c_str(), bytes / sizeof(wchar_t)));
  return text;
}

// Names of the keys directly under key, in the registry's enumeration order.
std::vector<std::wstring> subKeyNames(HKEY key) {
  std::vector<std::wstring> names;
  wchar_t name[512];  // key names are at most 255 characters
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(std::size(name));
    const LONG status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_SUCCESS) names.emplace_back(name, length);
    else if (status != ERROR_MORE_DATA) break;
  }
  return names;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> systemMimeRecords() {
  std::vector<std::pair<std::string, std::string>> records;

  // HKCR\.ext  "Content Type" = type
  for (const std::wstring& name : subKeyNames(HKEY_CLASSES_ROOT)) {
    if (name.size() < 2 || name.front() != L'.') continue;
    const std::wstring type = readString(HKEY_CLASSES_ROOT, name, L"Content Type");
    if (!type.empty()) records.emplace_back(asciiLowerCopy(toUtf8(name)), asciiLowerCopy(toUtf8(type)));
  }

  // HKCR\MIME\Database\Content Type\type  "Extension" = [.]ext
  HKEY database = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"MIME\\Database\\Content Type", 0, KEY_READ, &database) ==
      ERROR_SUCCESS) {
    for (const std::wstring& type : subKeyNames(database)) {
      std::wstring extension = readString(database, type, L"Extension");
      if (extension.empty()) continue;
      if (extension.front() != L'.') extension.insert(extension.begin(), L'.');
      records.emplace_back(asciiLowerCopy(toUtf8(extension)), asciiLowerCopy(toUtf8(type)));
    }
    RegCloseKey(database);
  }
  return records;
}

}  // namespace lumarin::ports
