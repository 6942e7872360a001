// The shell's way into the WebKit view: navigation, document scripts, settings, replies and
// event scripts through the browser control.
#pragma once
#include "core/shell/shell_ports.h"
#include "runtime/linux/browser/browser_control.h"

namespace lumarin {

class LinuxBrowserPort : public ShellBrowser {
 public:
  explicit LinuxBrowserPort(BrowserControl& control) : control_(control) {}
  void PostWebMessageAsJson(std::string_view json) override { control_.PostWebMessageAsJson(json); }
  void ExecuteScript(std::string_view script) override { control_.ExecuteScript(script); }
  void Navigate(std::string_view address) override { control_.Navigate(address); }
  void AddScriptToExecuteOnDocumentCreated(std::string_view script) override {
    control_.AddScriptToExecuteOnDocumentCreated(script);
  }
  // WebKit runs scripts, passes messages and shows its error page always, and has no status bar.
  void applySetting(BrowserSetting which, bool value) override {
    switch (which) {
      case BrowserSetting::ZoomControlEnabled: return control_.setZoomControlEnabled(value);
      case BrowserSetting::DevToolsEnabled: return control_.setDevToolsEnabled(value);
      case BrowserSetting::DefaultContextMenusEnabled: return control_.setDefaultContextMenusEnabled(value);
      default: return;
    }
  }
  void prepared() override { control_.SetFocus(); }

 private:
  BrowserControl& control_;
};

}  // namespace lumarin
