// A WebView2 loader stand-in whose runtime reports FAKE_LOADER_VERSION.
#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <cwchar>

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* versionInfo) {
  const wchar_t* version = FAKE_LOADER_VERSION;
  std::size_t bytes = (std::wcslen(version) + 1) * sizeof(wchar_t);
  *versionInfo = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*versionInfo) return E_OUTOFMEMORY;
  std::memcpy(*versionInfo, version, bytes);
  return S_OK;
}
