// The shell's way into the WebKit view: navigation, document scripts, settings, replies and
// event scripts through the browser control, reloading, and the end when the browser fails.
#pragma once
#include <cstdlib>

#include "core/shell/shell_ports.h"
#include "runtime/linux/browser/browser_control.h"
#include "runtime/linux/message_dialog.h"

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
  void Reload() override { control_.Reload(); }
  // The error dialog of start-up; the program ends when it is closed.
  [[noreturn]] void failed(const std::string& message) override {
    showErrorMessage(message);
    std::exit(1);
  }

 private:
  BrowserControl& control_;
};

}  // namespace lumarin
