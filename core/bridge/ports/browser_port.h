// What the bridge needs of the browser control: post a reply, run an event script.
#pragma once
#include <string_view>

namespace lumarin {

class BrowserPort {
 public:
  virtual ~BrowserPort() = default;
  // The page's chrome.webview "message" listeners receive the parsed JSON.
  virtual void PostWebMessageAsJson(std::string_view json) = 0;
  // Runs a line of script in the page; the outcome is not awaited.
  virtual void ExecuteScript(std::string_view script) = 0;
};

}  // namespace lumarin
