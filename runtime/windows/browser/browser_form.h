// The browser form: a borderless child window filling its host, holding the browser control and a
// thin marquee bar along the bottom until the first navigation completes. It answers file
// requests, grants permissions and passes the control's other events to the shell, which prepares
// the web view, sends new windows for app addresses to a new process and opens the start address.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "core/archive/zip_reader.h"
#include "core/browser/browser_form_fields.h"
#include "core/serving/file_answer.h"
#include "core/shell/app_shell.h"
#include "runtime/windows/browser/browser_control.h"

namespace lumarin {

class BrowserForm {
 public:
  // Creates the form inside host; the web view's creation starts at once and completes from the
  // message loop: attach the shell before the loop runs.
  BrowserForm(HWND host, const BrowserFormFields& fields);
  ~BrowserForm();
  BrowserForm(const BrowserForm&) = delete;
  BrowserForm& operator=(const BrowserForm&) = delete;

  HWND handle() const { return window_; }
  EdgeBrowser& edgeBrowser() { return *edgeBrowser_; }
  // Fills the host's client area.
  void fit();
  void attach(AppShell& shell) { shell_ = &shell; }
  void hideProgressBar();

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void layout();
  void EdgeBrowserNewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args);
  void EdgeBrowserPermissionRequested(ICoreWebView2PermissionRequestedEventArgs* args);
  void EdgeBrowserWebResourceRequested(ICoreWebView2WebResourceRequestedEventArgs* args);
  void EdgeBrowserWebMessageReceived(ICoreWebView2WebMessageReceivedEventArgs* args);

  FileSources serving_;
  HWND host_;
  HWND window_ = nullptr;
  HWND progressBar_ = nullptr;
  bool progressBarShown_ = true;  // until the first navigation completes (the host may still be hidden)
  std::unique_ptr<EdgeBrowser> edgeBrowser_;
  AppShell* shell_ = nullptr;
};

}  // namespace lumarin
