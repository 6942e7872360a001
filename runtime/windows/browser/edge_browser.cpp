#include "runtime/windows/browser/edge_browser.h"

#include <objbase.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "core/text/blank_text.h"
#include "core/text/utf.h"
#include "platform/windows/wide.h"
#include "platform/windows/window_class.h"
#include "runtime/windows/browser/com_callback.h"
#include "runtime/windows/browser/main_thread_queue.h"
#include "runtime/windows/browser/webview2_loader.h"

namespace lumarin {

namespace {

constexpr wchar_t kClassName[] = L"LumarinEdgeBrowser";
constexpr char kCreateFailed[] = "Failed to create Edge browser control";
constexpr char kNotInstantiated[] = "WebView2 not instantiated";
constexpr COREWEBVIEW2_MOVE_FOCUS_REASON kFocusProgrammatic = 0;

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
  {
    std::lock_guard lock(critSec_);
    lastErrorCode_ = result;
  }
  return SUCCEEDED(result);
}

// ---- creation --------------------------------------------------------------------------------

void EdgeBrowser::CreateWebView() {
  if (webView_ || state_ == BrowserControlState::Creating) return;
  state_ = BrowserControlState::Creating;
  resetForCreation();
  // A worker asks the loader for the environment; everything after that runs on this thread.
  std::thread([link = link_] {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    requestEnvironment(link, true);
    if (SUCCEEDED(com)) CoUninitialize();
  }).detach();
}

void EdgeBrowser::ReinitializeWebView() { InitializeWebView(); }

void EdgeBrowser::ReinitializeWebViewWithNewBrowser() {
  CloseBrowserProcess();
  ReinitializeWebView();
}

void EdgeBrowser::InitializeWebView() {
  resetForCreation();
  requestEnvironment(link_, false);
}

void EdgeBrowser::resetForCreation() {
  CloseWebView();
  sizeRatio_ = 1.0;
  webViewFocusEventActive_ = false;
}

void EdgeBrowser::recordFor(const std::shared_ptr<Link>& link, HRESULT result) {
  std::lock_guard lock(link->lock);
  if (link->browser) link->browser->RecordResult(result);
}

void EdgeBrowser::requestEnvironment(const std::shared_ptr<Link>& link, bool waitForAnswer) {
  // Only a waiting caller has an event: the answer may come after a non-waiting caller returned.
  HANDLE answered = waitForAnswer ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
  auto handler = makeCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [link, answered](HRESULT result, ICoreWebView2Environment* environment) {
        CreateEnvironmentCompleted(link, result, environment);
        if (answered) SetEvent(answered);
        return S_OK;
      });
  const HRESULT result = CreateCoreWebView2Environment(handler.get());
  recordFor(link, result);
  if (FAILED(result)) {
    queueCreateWebViewCompleted(link, result);
  } else if (answered) {
    // The loader may answer through this thread's message queue: dispatch until it has answered.
    for (;;) {
      const DWORD woken = MsgWaitForMultipleObjectsEx(1, &answered, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woken != WAIT_OBJECT_0 + 1) break;  // answered, or the wait itself failed
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  handler.reset();
  if (answered) CloseHandle(answered);
}

void EdgeBrowser::queueCreateWebViewCompleted(const std::shared_ptr<Link>& link, HRESULT result) {
  queueToMainThread([link, result] {
    EdgeBrowser* browser = link->browser;  // read on the user-interface thread, where it is cleared
    if (browser && browser->OnCreateWebViewCompleted) browser->OnCreateWebViewCompleted(result);
  });
}

void EdgeBrowser::CreateEnvironmentCompleted(const std::shared_ptr<Link>& link, HRESULT result,
                                             ICoreWebView2Environment* environment) {
  recordFor(link, result);
  if (FAILED(result) || !environment) return queueCreateWebViewCompleted(link, FAILED(result) ? result : E_POINTER);
  queueToMainThread([link, environment = ComRef<ICoreWebView2Environment>::share(environment)] {
    EdgeBrowser* browser = link->browser;
    if (!browser) return;
    browser->environment_ = environment;
    auto handler = makeCallback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        [link](HRESULT created, ICoreWebView2Controller* controller) {
          if (EdgeBrowser* owner = link->browser) owner->CreateCoreWebView2ControllerCompleted(created, controller);
          return S_OK;
        });
    browser->RecordResult(environment->CreateCoreWebView2Controller(browser->window_, handler.get()));
  });
}

void EdgeBrowser::CreateCoreWebView2ControllerCompleted(HRESULT result, ICoreWebView2Controller* controller) {
  // A success without the object it should deliver counts as a failure.
  if (!RecordResult(SUCCEEDED(result) && !controller ? E_POINTER : result)) return raiseCreationFailure();
  controller_ = ComRef<ICoreWebView2Controller>::share(controller);
  HRESULT step = controller_->get_CoreWebView2(webView_.put());
  if (!RecordResult(SUCCEEDED(step) && !webView_ ? E_POINTER : step)) return raiseCreationFailure();
  step = webView_->get_Settings(settings_.put());
  if (!RecordResult(SUCCEEDED(step) && !settings_ ? E_POINTER : step)) return raiseCreationFailure();

  state_ = BrowserControlState::Created;
  if (OnCreateWebViewCompleted) OnCreateWebViewCompleted(result);
  // The handler may have closed the view; only a complete one gets the subscriptions.
  if (webView_ && controller_) {
    subscribe();
    Resize();
  }
  if (!lastURL_.empty()) Navigate(lastURL_);
}

void EdgeBrowser::raiseCreationFailure() {
  state_ = BrowserControlState::Failed;
  if (OnCreateWebViewCompleted) return OnCreateWebViewCompleted(lastErrorCode_);
  queueToMainThread([code = lastErrorCode_.load()] { throw EdgeError(kCreateFailed, code); });
}

// ---- events ----------------------------------------------------------------------------------

void EdgeBrowser::subscribe() {
  ICoreWebView2* view = webView_.get();
  ICoreWebView2Controller* controller = controller_.get();

  RecordResult(view->add_NavigationStarting(
      makeCallback<ICoreWebView2NavigationStartingEventHandler>([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        if (OnNavigationStarting) OnNavigationStarting(args);
        return S_OK;
      }).get(),
      &navigationStartingToken_));
  RecordResult(view->add_NavigationCompleted(
      makeCallback<ICoreWebView2NavigationCompletedEventHandler>([this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
        if (!OnNavigationCompleted) return S_OK;
        BOOL success = FALSE;
        COREWEBVIEW2_WEB_ERROR_STATUS status = 0;
        args->get_IsSuccess(&success);
        args->get_WebErrorStatus(&status);
        OnNavigationCompleted(success, status);
        return S_OK;
      }).get(),
      &navigationCompletedToken_));
  RecordResult(view->add_SourceChanged(
      makeCallback<ICoreWebView2SourceChangedEventHandler>([this](ICoreWebView2*, ICoreWebView2SourceChangedEventArgs* args) {
        if (!OnSourceChanged) return S_OK;
        BOOL isNewDocument = FALSE;
        args->get_IsNewDocument(&isNewDocument);
        OnSourceChanged(isNewDocument);
        return S_OK;
      }).get(),
      &sourceChangedToken_));
  RecordResult(view->add_HistoryChanged(
      makeCallback<ICoreWebView2HistoryChangedEventHandler>([this](ICoreWebView2*, IUnknown*) {
        if (OnHistoryChanged) OnHistoryChanged();
        return S_OK;
      }).get(),
      &historyChangedToken_));
  RecordResult(view->add_ContentLoading(
      makeCallback<ICoreWebView2ContentLoadingEventHandler>([this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) {
        if (!OnContentLoading) return S_OK;
        BOOL isErrorPage = FALSE;
        UINT64 navigationId = 0;
        args->get_IsErrorPage(&isErrorPage);
        args->get_NavigationId(&navigationId);
        OnContentLoading(isErrorPage, navigationId);
        return S_OK;
      }).get(),
      &contentLoadingToken_));
  RecordResult(view->add_DocumentTitleChanged(
      makeCallback<ICoreWebView2DocumentTitleChangedEventHandler>([this](ICoreWebView2*, IUnknown*) {
        if (OnDocumentTitleChanged) OnDocumentTitleChanged(DocumentTitle());
        return S_OK;
      }).get(),
      &documentTitleChangedToken_));
  RecordResult(view->add_NewWindowRequested(
      makeCallback<ICoreWebView2NewWindowRequestedEventHandler>([this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        if (OnNewWindowRequested) OnNewWindowRequested(args);
        return S_OK;
      }).get(),
      &newWindowRequestedToken_));
  RecordResult(view->add_FrameNavigationStarting(
      makeCallback<ICoreWebView2NavigationStartingEventHandler>([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        if (OnFrameNavigationStarting) OnFrameNavigationStarting(args);
        return S_OK;
      }).get(),
      &frameNavigationStartingToken_));
  RecordResult(view->add_FrameNavigationCompleted(
      makeCallback<ICoreWebView2NavigationCompletedEventHandler>([this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
        if (!OnFrameNavigationCompleted) return S_OK;
        BOOL success = FALSE;
        COREWEBVIEW2_WEB_ERROR_STATUS status = 0;
        args->get_IsSuccess(&success);
        args->get_WebErrorStatus(&status);
        OnFrameNavigationCompleted(success, status);
        return S_OK;
      }).get(),
      &frameNavigationCompletedToken_));
  RecordResult(view->add_WebResourceRequested(
      makeCallback<ICoreWebView2WebResourceRequestedEventHandler>([this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        if (OnWebResourceRequested) OnWebResourceRequested(args);
        return S_OK;
      }).get(),
      &webResourceRequestedToken_));
  RecordResult(view->add_ScriptDialogOpening(
      makeCallback<ICoreWebView2ScriptDialogOpeningEventHandler>([this](ICoreWebView2*, IUnknown* args) {
        if (OnScriptDialogOpening) OnScriptDialogOpening(args);
        return S_OK;
      }).get(),
      &scriptDialogOpeningToken_));
  RecordResult(view->add_PermissionRequested(
      makeCallback<ICoreWebView2PermissionRequestedEventHandler>([this](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
        if (OnPermissionRequested) OnPermissionRequested(args);
        return S_OK;
      }).get(),
      &permissionRequestedToken_));
  RecordResult(view->add_ProcessFailed(
      makeCallback<ICoreWebView2ProcessFailedEventHandler>([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        if (!OnProcessFailed) return S_OK;
        COREWEBVIEW2_PROCESS_FAILED_KIND kind = 0;
        args->get_ProcessFailedKind(&kind);
        OnProcessFailed(kind);
        return S_OK;
      }).get(),
      &processFailedToken_));
  RecordResult(view->add_WebMessageReceived(
      makeCallback<ICoreWebView2WebMessageReceivedEventHandler>([this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        if (OnWebMessageReceived) OnWebMessageReceived(args);
        return S_OK;
      }).get(),
      &webMessageReceivedToken_));
  RecordResult(view->add_ContainsFullScreenElementChanged(
      makeCallback<ICoreWebView2ContainsFullScreenElementChangedEventHandler>([this](ICoreWebView2*, IUnknown*) {
        if (!OnContainsFullScreenElementChanged || !webView_) return S_OK;
        BOOL contains = FALSE;
        if (SUCCEEDED(webView_->get_ContainsFullScreenElement(&contains))) OnContainsFullScreenElementChanged(contains);
        return S_OK;
      }).get(),
      &containsFullScreenElementChangedToken_));
  RecordResult(view->add_WindowCloseRequested(
      makeCallback<ICoreWebView2WindowCloseRequestedEventHandler>([this](ICoreWebView2*, IUnknown*) {
        if (OnWindowCloseRequested) OnWindowCloseRequested();
        return S_OK;
      }).get(),
      &windowCloseRequestedToken_));

  RecordResult(controller->add_ZoomFactorChanged(
      makeCallback<ICoreWebView2ZoomFactorChangedEventHandler>([this](ICoreWebView2Controller*, IUnknown*) {
        if (OnZoomFactorChanged) OnZoomFactorChanged(ZoomFactor());
        return S_OK;
      }).get(),
      &zoomFactorChangedToken_));
  // The control has no children to pass the focus on to: a request to move it is answered.
  RecordResult(controller->add_MoveFocusRequested(
      makeCallback<ICoreWebView2MoveFocusRequestedEventHandler>(
          [](ICoreWebView2Controller*, ICoreWebView2MoveFocusRequestedEventArgs*) { return S_OK; })
          .get(),
      &moveFocusRequestedToken_));
  RecordResult(controller->add_AcceleratorKeyPressed(
      makeCallback<ICoreWebView2AcceleratorKeyPressedEventHandler>(
          [this](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
            acceleratorKeyPressed(args);
            return S_OK;
          })
          .get(),
      &acceleratorKeyPressedToken_));
  // The browser took the focus: pass it on as the control's own, without pushing it back.
  RecordResult(controller->add_GotFocus(
      makeCallback<ICoreWebView2FocusChangedEventHandler>([this](ICoreWebView2Controller*, IUnknown*) {
        webViewFocusEventActive_ = true;
        DoEnter();
        webViewFocusEventActive_ = false;
        return S_OK;
      }).get(),
      &gotFocusToken_));
  RecordResult(controller->add_LostFocus(
      makeCallback<ICoreWebView2FocusChangedEventHandler>([](ICoreWebView2Controller*, IUnknown*) { return S_OK; }).get(),
      &lostFocusToken_));
}

void EdgeBrowser::acceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
  COREWEBVIEW2_KEY_EVENT_KIND kind = 0;
  UINT virtualKey = 0;
  INT keyData = 0;
  if (!RecordResult(args->get_KeyEventKind(&kind)) || !RecordResult(args->get_VirtualKey(&virtualKey)) ||
      !RecordResult(args->get_KeyEventLParam(&keyData))) {
    return;
  }
  const HWND topForm = window_ ? GetAncestor(window_, GA_ROOT) : nullptr;
  if (!topForm) return;
  static constexpr UINT kMessages[] = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};
  if (kind < 0 || kind > 3) return;
  MSG key{};
  key.hwnd = window_;
  key.message = kMessages[kind];
  key.wParam = virtualKey;
  key.lParam = static_cast<LPARAM>(static_cast<UINT>(keyData));
  if (SendMessageW(topForm, isShortCutMessage(), 0, reinterpret_cast<LPARAM>(&key)) != 0) {
    RecordResult(args->put_Handled(TRUE));
  }
}

// ---- closing ---------------------------------------------------------------------------------

void EdgeBrowser::CloseWebView() {
  if (webView_) {
    ICoreWebView2* view = webView_.get();
    view->remove_NavigationStarting(navigationStartingToken_);
    view->remove_NavigationCompleted(navigationCompletedToken_);
    view->remove_SourceChanged(sourceChangedToken_);
    view->remove_HistoryChanged(historyChangedToken_);
    view->remove_ContentLoading(contentLoadingToken_);
    view->remove_DocumentTitleChanged(documentTitleChangedToken_);
    view->remove_NewWindowRequested(newWindowRequestedToken_);
    view->remove_FrameNavigationStarting(frameNavigationStartingToken_);
    view->remove_FrameNavigationCompleted(frameNavigationCompletedToken_);
    view->remove_WebResourceRequested(webResourceRequestedToken_);
    view->remove_ScriptDialogOpening(scriptDialogOpeningToken_);
    view->remove_PermissionRequested(permissionRequestedToken_);
    view->remove_ProcessFailed(processFailedToken_);
    view->remove_WebMessageReceived(webMessageReceivedToken_);
    view->remove_ContainsFullScreenElementChanged(containsFullScreenElementChangedToken_);
    view->remove_WindowCloseRequested(windowCloseRequestedToken_);
    webView_.reset();
  }
  if (controller_) {
    ICoreWebView2Controller* controller = controller_.get();
    controller->remove_ZoomFactorChanged(zoomFactorChangedToken_);
    controller->remove_MoveFocusRequested(moveFocusRequestedToken_);
    controller->remove_AcceleratorKeyPressed(acceleratorKeyPressedToken_);
    controller->remove_GotFocus(gotFocusToken_);
    controller->remove_LostFocus(lostFocusToken_);
    controller->Close();
    controller_.reset();
  }
}

void EdgeBrowser::CloseBrowserProcess() {
  const UINT32 processId = BrowserProcessID();
  CloseWebView();
  if (processId == 0) return;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
  if (!process) return;
  if (WaitForSingleObject(process, 2000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  CloseHandle(process);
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
