// The bridge's way into the page: replies and event scripts through the browser control.
#pragma once
#include "core/bridge/ports/browser_port.h"
#include "runtime/linux/browser_control.h"

namespace lumarin {

class LinuxBrowserPort : public BrowserPort {
 public:
  explicit LinuxBrowserPort(BrowserControl& control) : control_(control) {}
  void PostWebMessageAsJson(std::string_view json) override { control_.PostWebMessageAsJson(json); }
  void ExecuteScript(std::string_view script) override { control_.ExecuteScript(script); }

 private:
  BrowserControl& control_;
};

}  // namespace lumarin
