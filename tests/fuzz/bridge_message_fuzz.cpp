// Arbitrary text at the bridge's message entry point: it must never crash, and anything that is
// not a well-formed call of a known function must get no reply.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/bridge/browser_external_module.h"
#include "core/bridge/ports/browser_port.h"

namespace {

class RecordingBrowser : public lumarin::BrowserPort {
 public:
  void PostWebMessageAsJson(std::string_view) override { ++posted; }
  void ExecuteScript(std::string_view) override {}
  int posted = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static RecordingBrowser browser;
  static lumarin::BrowserExternalModule module = [] {
    lumarin::BridgeContext context;
    context.browser = &browser;
    context.AppExecutableDir = "/nonexistent/";
    return lumarin::BrowserExternalModule(context, {"file://"});
  }();
  int before = browser.posted;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  lumarin::MessageOutcome outcome = module.EdgeBrowserWebMessageReceived(text, "file:///index.html");
  int replies = browser.posted - before;
  if (replies > 1 || (replies == 1) != (outcome == lumarin::MessageOutcome::Replied)) std::abort();
  return 0;
}
