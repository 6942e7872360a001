// The browser control under a visual style: its colour before the page paints and, when the page
// follows the style, the profile's colour scheme (prefers-color-scheme).
#pragma once
#include "core/styles/style_looks.h"

struct ICoreWebView2Controller;
struct ICoreWebView2;

namespace lumarin {

// Runtimes without the interfaces (before the controller's second version, or the web view's
// thirteenth) keep their default; nothing is reported. The scheme is set only when setScheme.
void applyBrowserLook(ICoreWebView2Controller* controller, ICoreWebView2* webView, const BrowserLook& look,
                      bool setScheme);

}  // namespace lumarin
