// The browser control's subscriptions: each of the browser's events re-raised through the
// control's handlers on the user-interface thread, and the accelerator keys offered to the window.
#include "runtime/windows/browser/browser_control.h"

#include "runtime/windows/browser/browser_control_internal.h"
#include "runtime/windows/browser/com_callback.h"

namespace lumarin {

using namespace browser_control;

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

}  // namespace lumarin
