// What the shared shell asks of each system: the browser control and the window around it.
#pragma once
#include <string>
#include <string_view>

#include "core/bridge/ports/browser_port.h"
#include "core/browser/browser_settings.h"

namespace lumarin {

// The browser control. Replies and event scripts come from BrowserPort.
class ShellBrowser : public BrowserPort {
 public:
  // Opens a "file:///" address (or any other); before the view exists it is remembered.
  virtual void Navigate(std::string_view address) = 0;
  // Script that runs in every new document before the page's own.
  virtual void AddScriptToExecuteOnDocumentCreated(std::string_view script) = 0;
  virtual void applySetting(BrowserSetting which, bool value) = 0;
  // The view is prepared (document script, settings); what the system does before the first
  // navigation (Windows: the request filter; Linux: the focus).
  virtual void prepared() = 0;
  // Loads the current page again (after its process ended: in a new one).
  virtual void Reload() = 0;
  // The browser cannot show the app any more: the system shows message and ends the program with
  // exit code 1. Does not return.
  virtual void failed(const std::string& message) = 0;
};

// The main window and the browser form around the control.
class ShellHost {
 public:
  virtual ~ShellHost() = default;
  // Closes the main window after the current message has been handled.
  virtual void postClose() = 0;
  virtual void setWindowTitle(const std::string& title) = 0;
  virtual void hideProgressBar() = 0;
  // Starts the program again with the two arguments of a new window.
  virtual void startNewWindowProcess(const std::string& appId, const std::string& address) = 0;
};

}  // namespace lumarin
