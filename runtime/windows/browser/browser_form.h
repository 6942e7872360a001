// The browser form: a borderless child window filling its host, holding the browser control and a
// thin marquee bar along the bottom until the first navigation completes. It prepares the web view
// (document script, settings, request filter), answers file requests, grants permissions, sends
// new windows for app addresses to a new process, and opens the start address.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "core/archive/zip_reader.h"
#include "core/browser/browser_form_fields.h"
#include "runtime/windows/browser/edge_browser.h"

namespace lumarin {

class BrowserForm {
 public:
  // Creates the form inside host; the web view's creation starts at once and completes from the
  // message loop.
  BrowserForm(HWND host, BrowserFormFields fields);
  ~BrowserForm();
  BrowserForm(const BrowserForm&) = delete;
  BrowserForm& operator=(const BrowserForm&) = delete;

  HWND handle() const { return window_; }
  EdgeBrowser& edgeBrowser() { return *edgeBrowser_; }
  // Fills the host's client area.
  void fit();

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void layout();
  void EdgeBrowserCreateWebViewCompleted(HRESULT result);
  void EdgeBrowserNavigationCompleted();
  void EdgeBrowserNewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args);
  void EdgeBrowserPermissionRequested(ICoreWebView2PermissionRequestedEventArgs* args);
  void EdgeBrowserWebResourceRequested(ICoreWebView2WebResourceRequestedEventArgs* args);
  void AddDocumentScript();

  BrowserFormFields fields_;
  HWND host_;
  HWND window_ = nullptr;
  HWND progressBar_ = nullptr;
  bool progressBarShown_ = true;  // until the first navigation completes (the host may still be hidden)
  std::unique_ptr<EdgeBrowser> edgeBrowser_;
};

}  // namespace lumarin
