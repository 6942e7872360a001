// A WebView2 loader stand-in for the start-up tests.
// - The runtime counts as installed unless LUMARIN_STANDIN_RUNTIME_MARKER names a file that does
//   not exist (the stand-in installer creates it).
// - When LUMARIN_STANDIN_REPORT names a file, each version query appends one JSON line with the
//   browser variables as the loader sees them (null: not set).
#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

bool environment(const wchar_t* name, std::wstring& value) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return false;
  value.assign(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return true;
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string json(const std::wstring& text) {
  std::string out = "\"";
  for (char c : utf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void report() {
  std::wstring path;
  if (!environment(L"LUMARIN_STANDIN_REPORT", path) || path.empty()) return;
  std::string line = "{";
  for (const wchar_t* name : {L"WEBVIEW2_USER_DATA_FOLDER", L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                              L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"}) {
    std::wstring value;
    line += (line.size() > 1 ? "," : "") + json(name) + ":" + (environment(name, value) ? json(value) : "null");
  }
  line += "}\n";
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

bool installed() {
  std::wstring marker;
  if (!environment(L"LUMARIN_STANDIN_RUNTIME_MARKER", marker) || marker.empty()) return true;
  return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* versionInfo) {
  report();
  const wchar_t* version = installed() ? L"120.0.2210.91" : L"";
  std::size_t bytes = (std::wcslen(version) + 1) * sizeof(wchar_t);
  *versionInfo = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*versionInfo) return E_OUTOFMEMORY;
  std::memcpy(*versionInfo, version, bytes);
  return S_OK;
}
