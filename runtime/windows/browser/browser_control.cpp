#include "runtime/windows/browser/browser_control.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "core/text/blank_text.h"
#include "core/text/utf.h"
#include "platform/windows/wide.h"
#include "platform/windows/window_class.h"
#include "runtime/windows/browser/browser_control_internal.h"
#include "runtime/windows/browser/com_callback.h"
#include "runtime/windows/browser/main_thread_queue.h"
#include "runtime/windows/browser/webview2_loader.h"

namespace lumarin {

using namespace browser_control;

namespace {

// Floating-point exceptions stay masked: the browser's code expects them so.
const bool kFloatingPointMasked = [] {
  _mm_setcsr(_mm_getcsr() | 0x1F80);
  return true;
}();

}  // namespace


UINT isShortCutMessage() {
  static const UINT message = RegisterWindowMessageW(L"LumarinIsShortCut");
  return message;
}

EdgeBrowser::EdgeBrowser() : link_(std::make_shared<Link>()) {
  (void)kFloatingPointMasked;
  link_->browser = this;
  initMainThreadQueue();
}

EdgeBrowser::~EdgeBrowser() {
  CloseWebView();
  {
    std::lock_guard lock(link_->lock);
    link_->browser = nullptr;
  }
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void EdgeBrowser::SetParent(HWND parent) {
  if (!window_) {
    win::registerWindowClass({kClassName, windowProc});
    window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, 0, 0, 0, 0, parent,
                              nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) throw EdgeError("cannot create the browser control's window", HRESULT_FROM_WIN32(GetLastError()));
  } else {
    ::SetParent(window_, parent);
  }
  CreateWebView();
}

LRESULT CALLBACK EdgeBrowser::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = win::windowOwner<EdgeBrowser>(window, message, lParam);
  if (self) {
    switch (message) {
      case WM_SIZE:
        self->Resize();
        break;
      case WM_SETFOCUS:
        self->DoEnter();
        return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void EdgeBrowser::setBounds(const RECT& bounds) {
  if (window_) MoveWindow(window_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

void EdgeBrowser::setVisible(bool visible) {
  if (window_) ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
  setControllerVisible(visible);
}

void EdgeBrowser::onSysCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE: setControllerVisible(false); break;
    case SC_RESTORE: setControllerVisible(true); break;
  }
}

void EdgeBrowser::setControllerVisible(bool visible) {
  if (controller_) RecordResult(controller_->put_IsVisible(visible));
}

bool EdgeBrowser::RecordResult(HRESULT result) {
  lastErrorCode_ = result;
  return SUCCEEDED(result);
}

// ---- geometry and focus ----------------------------------------------------------------------

void EdgeBrowser::Resize() {
  if (!controller_ || !window_) return;
  RECT bounds{};
  GetClientRect(window_, &bounds);
  bounds.right = static_cast<LONG>(std::trunc((bounds.right - bounds.left) * sizeRatio_ + bounds.left));
  bounds.bottom = static_cast<LONG>(std::trunc((bounds.bottom - bounds.top) * sizeRatio_ + bounds.top));
  RecordResult(controller_->put_Bounds(bounds));
}

void EdgeBrowser::setSizeRatio(double ratio) {
  sizeRatio_ = ratio;
  Resize();
}

void EdgeBrowser::DoEnter() {
  if (!webViewFocusEventActive_ && controller_) RecordResult(controller_->MoveFocus(kFocusProgrammatic));
}

void EdgeBrowser::SetFocus() {
  if (window_) ::SetFocus(window_);
  if (controller_) RecordResult(controller_->MoveFocus(kFocusProgrammatic));
}

// ---- navigation and scripts ------------------------------------------------------------------

void EdgeBrowser::Navigate(std::string_view url) {
  if (webView_) {
    RecordResult(webView_->Navigate(win::widen(url).c_str()));
  } else if (!trimBlanks(url).empty()) {
    lastURL_ = std::string(url);
  }
}

void EdgeBrowser::NavigateToString(std::string_view html) {
  if (webView_) RecordResult(webView_->NavigateToString(win::widen(html).c_str()));
}

void EdgeBrowser::ExecuteScript(std::string_view javaScript) {
  if (!webView_) return;
  auto handler = makeCallback<ICoreWebView2ExecuteScriptCompletedHandler>([link = link_](HRESULT result, LPCWSTR json) {
    EdgeBrowser* browser = link->browser;
    if (browser && browser->OnExecuteScript) browser->OnExecuteScript(result, json ? win::narrow(json) : std::string());
    return S_OK;
  });
  RecordResult(webView_->ExecuteScript(win::widen(javaScript).c_str(), handler.get()));
}

void EdgeBrowser::GoBack() {
  if (webView_) RecordResult(webView_->GoBack());
}
void EdgeBrowser::GoForward() {
  if (webView_) RecordResult(webView_->GoForward());
}
void EdgeBrowser::Refresh() {
  if (webView_) RecordResult(webView_->Reload());
}
void EdgeBrowser::Stop() {
  if (webView_) RecordResult(webView_->Stop());
}

void EdgeBrowser::AddWebResourceRequestedFilter(std::string_view url, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (webView_) RecordResult(webView_->AddWebResourceRequestedFilter(win::widen(url).c_str(), context));
}

void EdgeBrowser::RemoveWebResourceRequestedFilter(std::string_view url, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (webView_) RecordResult(webView_->RemoveWebResourceRequestedFilter(win::widen(url).c_str(), context));
}

// ---- properties ------------------------------------------------------------------------------

std::string EdgeBrowser::takeString(HRESULT result, LPWSTR text) {
  std::string value = SUCCEEDED(result) && text ? win::narrow(text) : std::string();
  CoTaskMemFree(text);
  return value;
}

std::string EdgeBrowser::BrowserVersionInfo() {
  LPWSTR version = nullptr;
  const HRESULT result = webView_ && environment_ ? environment_->get_BrowserVersionString(&version)
                                                  : GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
  RecordResult(result);
  return takeString(result, version);
}

UINT32 EdgeBrowser::BrowserProcessID() {
  UINT32 processId = 0;
  if (webView_ && FAILED(webView_->get_BrowserProcessId(&processId))) processId = 0;
  return processId;
}

bool EdgeBrowser::CanGoBack() {
  BOOL value = FALSE;
  return webView_ && SUCCEEDED(webView_->get_CanGoBack(&value)) && value;
}

bool EdgeBrowser::CanGoForward() {
  BOOL value = FALSE;
  return webView_ && SUCCEEDED(webView_->get_CanGoForward(&value)) && value;
}

bool EdgeBrowser::ContainsFullScreenElement() {
  BOOL value = FALSE;
  return settings_ && webView_ && SUCCEEDED(webView_->get_ContainsFullScreenElement(&value)) && value;
}

std::string EdgeBrowser::DocumentTitle() {
  if (!webView_) return {};
  LPWSTR title = nullptr;
  const HRESULT result = webView_->get_DocumentTitle(&title);
  return takeString(result, title);
}

std::string EdgeBrowser::LocationURL() {
  if (!webView_) return {};
  LPWSTR source = nullptr;
  const HRESULT result = webView_->get_Source(&source);
  std::string url = takeString(result, source);
  return equalsIgnoreAsciiCase(url, "about:blank") ? std::string() : url;
}

double EdgeBrowser::ZoomFactor() {
  double factor = 0;
  if (controller_ && FAILED(controller_->get_ZoomFactor(&factor))) factor = 0;
  return factor;
}

void EdgeBrowser::setZoomFactor(double factor) {
  if (controller_) RecordResult(controller_->put_ZoomFactor(factor));
}

namespace {

// Each setting's read and write on the settings object.
struct SettingAccess {
  HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings::*get)(BOOL*);
  HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings::*put)(BOOL);
};

SettingAccess accessOf(BrowserSetting which) {
  using S = ICoreWebView2Settings;
  switch (which) {
    case BrowserSetting::BuiltInErrorPageEnabled: return {&S::get_IsBuiltInErrorPageEnabled, &S::put_IsBuiltInErrorPageEnabled};
    case BrowserSetting::DefaultContextMenusEnabled:
      return {&S::get_AreDefaultContextMenusEnabled, &S::put_AreDefaultContextMenusEnabled};
    case BrowserSetting::DefaultScriptDialogsEnabled:
      return {&S::get_AreDefaultScriptDialogsEnabled, &S::put_AreDefaultScriptDialogsEnabled};
    case BrowserSetting::DevToolsEnabled: return {&S::get_AreDevToolsEnabled, &S::put_AreDevToolsEnabled};
    case BrowserSetting::ScriptEnabled: return {&S::get_IsScriptEnabled, &S::put_IsScriptEnabled};
    case BrowserSetting::StatusBarEnabled: return {&S::get_IsStatusBarEnabled, &S::put_IsStatusBarEnabled};
    case BrowserSetting::WebMessageEnabled: return {&S::get_IsWebMessageEnabled, &S::put_IsWebMessageEnabled};
    case BrowserSetting::ZoomControlEnabled: break;
  }
  return {&S::get_IsZoomControlEnabled, &S::put_IsZoomControlEnabled};
}

}  // namespace

bool EdgeBrowser::setting(BrowserSetting which) {
  if (!settings_) throw EdgeError(kNotInstantiated, E_FAIL);
  BOOL value = FALSE;
  if (!RecordResult((settings_.get()->*accessOf(which).get)(&value))) throw EdgeError(kNotInstantiated, E_FAIL);
  return value;
}

void EdgeBrowser::setSetting(BrowserSetting which, bool on) {
  if (!settings_) throw EdgeError(kNotInstantiated, E_FAIL);
  RecordResult((settings_.get()->*accessOf(which).put)(on ? TRUE : FALSE));
}

}  // namespace lumarin
