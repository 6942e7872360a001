// Driving the bridge in tests: a browser that records what the host posts and runs, and a helper
// that sends one call the way the page script does.
#pragma once
#include <string>
#include <vector>

#include "core/bridge/browser_external_module.h"
#include "core/bridge/ports/browser_port.h"

namespace lumarin::testing {

class FakeBrowser : public BrowserPort {
 public:
  void PostWebMessageAsJson(std::string_view json) override { posted.emplace_back(json); }
  void ExecuteScript(std::string_view script) override { scripts.emplace_back(script); }
  std::vector<std::string> posted;
  std::vector<std::string> scripts;
};

// A module over the given context, serving documents of the "file://" origin.
class BridgeHarness {
 public:
  explicit BridgeHarness(BridgeContext context = {}) : module(withBrowser(std::move(context)), {"file://"}) {}

  // Posts {"id": number, "uuid": "abc", "data": dataJson} and returns the reply text, or "" when
  // the host did not reply.
  std::string call(int number, const std::string& dataJson = "{}") {
    std::size_t before = browser.posted.size();
    module.EdgeBrowserWebMessageReceived(
        "{\"id\": " + std::to_string(number) + ", \"uuid\": \"abc\", \"data\": " + dataJson + "}", "file:///index.html");
    return browser.posted.size() > before ? browser.posted.back() : std::string();
  }

  // The reply a function gives with this result text.
  static std::string resolved(const std::string& resultJson) {
    return "{\"uuid\": \"abc\", \"success\": true, \"result\": " + resultJson + "}";
  }
  static std::string rejected(const std::string& resultJson) {
    return "{\"uuid\": \"abc\", \"success\": false, \"result\": " + resultJson + "}";
  }

  FakeBrowser browser;
  BrowserExternalModule module;

 private:
  BridgeContext withBrowser(BridgeContext context) {
    context.browser = &browser;
    return context;
  }
};

}  // namespace lumarin::testing
