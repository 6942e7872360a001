// The bridge's way into the page on Windows: replies posted as JSON, event scripts run.
#pragma once
#include "core/bridge/ports/browser_port.h"
#include "platform/windows/wide.h"
#include "runtime/windows/browser/edge_browser.h"

namespace lumarin {

class WindowsBrowserPort : public BrowserPort {
 public:
  explicit WindowsBrowserPort(EdgeBrowser& browser) : browser_(browser) {}

  void PostWebMessageAsJson(std::string_view json) override {
    if (ICoreWebView2* view = browser_.DefaultInterface()) view->PostWebMessageAsJson(win::widen(json).c_str());
  }
  void ExecuteScript(std::string_view script) override { browser_.ExecuteScript(script); }

 private:
  EdgeBrowser& browser_;
};

}  // namespace lumarin
