// The browser control's creation and closing: the environment asked for on a worker, the
// controller and web view on the user-interface thread, the failure path, and the release of
// every subscription.
#include "runtime/windows/browser/browser_control.h"

#include <objbase.h>

#include <thread>

#include "runtime/windows/browser/browser_control_internal.h"
#include "runtime/windows/browser/com_callback.h"
#include "runtime/windows/browser/main_thread_queue.h"
#include "runtime/windows/browser/webview2_loader.h"

namespace lumarin {

using namespace browser_control;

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

}  // namespace lumarin
