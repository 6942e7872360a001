#include "platform/windows/registry_port.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace lumarin {

namespace {

// An open key, closed when it goes.
class Key {
 public:
  Key(std::string_view path, REGSAM access) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, win::widen(path).c_str(), 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

RegistryPort::WriteOutcome WindowsRegistryPort::writeString(std::string_view key, std::string_view name,
                                                            std::string_view value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, win::widen(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &opened, nullptr) != ERROR_SUCCESS) {
    return WriteOutcome::KeyUnavailable;
  }
  const std::wstring text = win::widen(value);
  const LSTATUS status = RegSetValueExW(opened, win::widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
  return status == ERROR_SUCCESS ? WriteOutcome::Written : WriteOutcome::Failed;
}

RegistryPort::ReadResult WindowsRegistryPort::readValue(std::string_view key, std::string_view name) {
  Key opened(key, KEY_ALL_ACCESS);
  if (!opened) return {ReadStatus::KeyUnavailable, {}};
  const std::wstring valueName = win::widen(name);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return {ReadStatus::NoValue, {}};
  }
  if (size == 0) return {ReadStatus::Empty, {}};
  if (type != REG_SZ && type != REG_EXPAND_SZ) return {ReadStatus::NotText, {}};
  // The value may change between the two queries: grow until it fits.
  std::wstring text;
  for (LSTATUS status = ERROR_MORE_DATA; status == ERROR_MORE_DATA;) {
    text.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegQueryValueExW(opened.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return {ReadStatus::NoValue, {}};
  }
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return {ReadStatus::Text, win::narrow(text)};
}

bool WindowsRegistryPort::valueExists(std::string_view key, std::string_view name) {
  Key opened(key, KEY_ALL_ACCESS);
  return opened && RegQueryValueExW(opened.get(), win::widen(name).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool WindowsRegistryPort::deleteValue(std::string_view key, std::string_view name) {
  Key opened(key, KEY_ALL_ACCESS);
  return opened && RegDeleteValueW(opened.get(), win::widen(name).c_str()) == ERROR_SUCCESS;
}

bool WindowsRegistryPort::keyExists(std::string_view key) {
  return static_cast<bool>(Key(key, KEY_READ));
}

std::vector<std::string> WindowsRegistryPort::subKeyNames(std::string_view key) {
  std::vector<std::string> names;
  Key opened(key, KEY_READ);
  if (!opened) return names;
  wchar_t name[256];  // key names are at most 255 characters
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    if (RegEnumKeyExW(opened.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(win::narrow(std::wstring_view(name, length)));
  }
  return names;
}

bool WindowsRegistryPort::deleteEmptyKey(std::string_view key) {
  return RegDeleteKeyW(HKEY_CURRENT_USER, win::widen(key).c_str()) == ERROR_SUCCESS;
}

}  // namespace lumarin
