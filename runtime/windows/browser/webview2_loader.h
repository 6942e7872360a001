// The WebView2 loader library, loaded on first use from the path start-up fixed, and its entry points.
#pragma once
#include <string>

#include "platform/windows/webview2/webview2_interfaces.h"

namespace lumarin {

// Where the loader library is; set once by start-up, before any browser control exists.
void setWebView2LoaderPath(std::string path);

// Loads the library and resolves its entry points; false when either fails (a later call tries again).
bool LoadWebView2Loader();
// Unloads the library if it was loaded and forgets the path.
void unloadWebView2Loader();

// The loader's functions, under the loader's export names; E_FAIL without calling anything when the
// library cannot be loaded or lacks either export.
HRESULT CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
HRESULT GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserExecutableFolder, LPWSTR* versionInfo);

}  // namespace lumarin
