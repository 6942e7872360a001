// The shell's way into WebView2: navigation, the document script, settings, the request filter,
// replies posted as JSON and event scripts, reloading, and the end when the browser fails.
#pragma once
#include "core/shell/shell_ports.h"
#include "platform/windows/wide.h"
#include "runtime/windows/browser/browser_control.h"
#include "runtime/windows/message_dialog.h"

namespace lumarin {

class WindowsBrowserPort : public ShellBrowser {
 public:
  explicit WindowsBrowserPort(EdgeBrowser& browser) : browser_(browser) {}

  void PostWebMessageAsJson(std::string_view json) override {
    if (ICoreWebView2* view = browser_.DefaultInterface()) view->PostWebMessageAsJson(win::widen(json).c_str());
  }
  void ExecuteScript(std::string_view script) override { browser_.ExecuteScript(script); }
  void Navigate(std::string_view address) override { browser_.Navigate(address); }
  void AddScriptToExecuteOnDocumentCreated(std::string_view script) override {
    if (ICoreWebView2* view = browser_.DefaultInterface())
      view->AddScriptToExecuteOnDocumentCreated(win::widen(script).c_str(), nullptr);
  }
  void applySetting(BrowserSetting which, bool value) override {
    if (browser_.SettingsInterface()) browser_.setSetting(which, value);
  }
  // Every request of the page, of every kind, comes to the form to be answered.
  void prepared() override { browser_.AddWebResourceRequestedFilter("*", kAllResources); }
  void Reload() override { browser_.Refresh(); }
  // The error dialog of start-up; the program ends when it is closed.
  [[noreturn]] void failed(const std::string& message) override {
    showErrorMessage(message);
    ExitProcess(1);
  }

 private:
  static constexpr COREWEBVIEW2_WEB_RESOURCE_CONTEXT kAllResources = 0;
  EdgeBrowser& browser_;
};

}  // namespace lumarin
