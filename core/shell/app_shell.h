// The shell both systems share: it owns the bridge, prepares the browser view, follows the page's
// title, decides where new windows open (app addresses in a new process) and keeps the close
// protocol. Each system raises its browser's and window's events here and implements the two
// ports it is given.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/browser_external_module.h"
#include "core/bridge/ports/menu_port.h"
#include "core/browser/browser_form_fields.h"
#include "core/serving/request_origin.h"
#include "core/shell/new_window.h"
#include "core/shell/shell_ports.h"

namespace lumarin {

class IniStore;

// Which process of the browser ended.
enum class BrowserProcessEnd {
  Page,     // the process that runs the page (its document is gone; a reload starts a new one)
  Browser,  // the whole browser (nothing left to reload)
};

struct ShellSetup {
  BrowserFormFields fields;
  const IniStore* settings = nullptr;
  // The bridge's context with the system's ports; the shell fills archive, settings, folder,
  // full-screen flag, close request and browser.
  BridgeContext bridge;
  // The origins of the app's own documents; only they reach the bridge.
  std::vector<std::string> appOrigins{"file://"};
};

class AppShell {
 public:
  AppShell(ShellSetup setup, ShellBrowser& browser, ShellHost& host);
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  BrowserExternalModule& bridge() { return *bridge_; }

  // The browser's events.
  void browserCreated(bool succeeded);
  void navigationCompleted();
  void titleChanged(const std::string& title);
  // A page asks for a new window; the answer is the kind it gets (newWindowKind), the system
  // opening a browser window or the default application. An app address has been dealt with here:
  // it opens in a new process when what the request tells of the document that asked (sender, in
  // file addresses) is the app's, and either the engine let that document load the address
  // (engineAllowed: documents of other origins may not) or, the engine not asked, the address names
  // one of the app's own files: a document of another origin could otherwise make any file on the
  // disk an app document. Otherwise it opens nowhere.
  NewWindowKind newWindowRequested(const std::string& fileAddress, const AppRequestSender& sender = {},
                                   bool engineAllowed = false);
  // A message the page posted, with the address of the document that posted it.
  void webMessageReceived(std::string_view json, std::string_view sourceAddress);
  // A process of the browser ended. The page's process: the page is loaded again, once in the
  // program's life; when it ends again, or when the whole browser ended, the program shows the
  // message and ends with exit code 1 instead of a blank window.
  void browserProcessEnded(BrowserProcessEnd which);

  // The user (or the system) asks to close the main window. Every request reaches the page's
  // onCloseQuery; the answer is true only after the page called app.close and no call is running.
  bool closeRequested();

 private:
  void appCloseRequested();

  BrowserFormFields fields_;
  const IniStore* settings_;
  ShellBrowser& browser_;
  ShellHost& host_;
  std::vector<std::string> appOrigins_;
  PathStyle pathStyle_;
  std::unique_ptr<BrowserExternalModule> bridge_;
  bool canClose_ = false;
  bool closePending_ = false;  // app.close arrived while a call was still running below it
  int messageDepth_ = 0;       // calls running, nested in each other's message loops
  bool progressBarShown_ = true;
  bool pageReloaded_ = false;  // the page's process ended once and the page was loaded again
};

// Menu and tray clicks raised in the page through the shell's bridge; dropped while shell is empty
// (the menu port exists before the shell that owns the bridge).
MenuEvents shellMenuEvents(const std::unique_ptr<AppShell>& shell);

}  // namespace lumarin
