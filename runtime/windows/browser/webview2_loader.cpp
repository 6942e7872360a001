#include "runtime/windows/browser/webview2_loader.h"

#include <mutex>

#include "platform/windows/wide.h"

namespace lumarin {

namespace {

// Creation runs on a worker thread and version queries on the user-interface thread.
std::mutex loaderLock;
std::string loaderPath;
HMODULE loader = nullptr;
CreateCoreWebView2EnvironmentFunction createEnvironment = nullptr;
GetCoreWebView2BrowserVersionStringFunction browserVersion = nullptr;

template <class Function>
Function entryPoint(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loader, name)));
}

}  // namespace

void setWebView2LoaderPath(std::string path) {
  std::lock_guard lock(loaderLock);
  loaderPath = std::move(path);
}

bool LoadWebView2Loader() {
  std::lock_guard lock(loaderLock);
  if (createEnvironment && browserVersion) return true;
  if (!loader) loader = LoadLibraryW(win::widen(loaderPath).c_str());
  if (!loader) return false;
  createEnvironment = entryPoint<CreateCoreWebView2EnvironmentFunction>("CreateCoreWebView2Environment");
  browserVersion = entryPoint<GetCoreWebView2BrowserVersionStringFunction>("GetAvailableCoreWebView2BrowserVersionString");
  return createEnvironment && browserVersion;
}

void unloadWebView2Loader() {
  std::lock_guard lock(loaderLock);
  if (loader) FreeLibrary(loader);
  loader = nullptr;
  createEnvironment = nullptr;
  browserVersion = nullptr;
  loaderPath.clear();
}

HRESULT CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!LoadWebView2Loader()) return E_FAIL;
  return createEnvironment(handler);
}

HRESULT GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserExecutableFolder, LPWSTR* versionInfo) {
  if (!LoadWebView2Loader()) return E_FAIL;
  return browserVersion(browserExecutableFolder, versionInfo);
}

}  // namespace lumarin
