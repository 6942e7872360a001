// The browser control (EdgeBrowser): a child window hosting one WebView2 browser. It loads the
// loader library, creates environment, controller and web view asynchronously
// (browser_control_creation.cpp), re-raises the browser's events on the user-interface thread
// (browser_control_events.cpp), keeps bounds, visibility and focus in step with the window, and
// offers navigation, scripts, settings and zoom (browser_control.cpp). Calls record their result in LastErrorCode() instead of
// raising; operations that need a web view or controller do nothing without one.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/browser/browser_settings.h"
#include "platform/windows/webview2/webview2_interfaces.h"
#include "runtime/windows/browser/com_ref.h"

namespace lumarin {

enum class BrowserControlState : std::uint8_t { None, Creating, Created, Failed };

// A browser failure with its result code.
class EdgeError : public std::runtime_error {
 public:
  EdgeError(const std::string& message, HRESULT errorCode) : std::runtime_error(message), errorCode_(errorCode) {}
  HRESULT errorCode() const { return errorCode_; }

 private:
  HRESULT errorCode_;
};

// Sent to the top-level window with a key message (LPARAM: const MSG*) when the page has the focus;
// a non-zero answer means the window used it as a shortcut and the page does not see the key.
UINT isShortCutMessage();

class EdgeBrowser {
 public:
  EdgeBrowser();
  ~EdgeBrowser();
  EdgeBrowser(const EdgeBrowser&) = delete;
  EdgeBrowser& operator=(const EdgeBrowser&) = delete;

  // Creates the control's window inside parent and starts creating the web view.
  void SetParent(HWND parent);
  HWND handle() const { return window_; }
  // Places the control inside its parent; the browser follows (Resize).
  void setBounds(const RECT& bounds);
  void setVisible(bool visible);
  // The top-level window's system commands: minimising hides the browser, restoring shows it.
  void onSysCommand(WPARAM command);

  void CreateWebView();
  void CloseWebView();
  void ReinitializeWebView();
  void ReinitializeWebViewWithNewBrowser();
  void CloseBrowserProcess();

  // Without a web view, a non-blank address is remembered and opened once the web view exists.
  void Navigate(std::string_view url);
  void NavigateToString(std::string_view html);
  // Runs script in the page; not waited for. Dropped without a web view.
  void ExecuteScript(std::string_view javaScript);
  void GoBack();
  void GoForward();
  void Refresh();
  void Stop();
  void AddWebResourceRequestedFilter(std::string_view url, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
  void RemoveWebResourceRequestedFilter(std::string_view url, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
  void SetFocus();

  BrowserControlState browserControlState() const { return state_; }
  std::string BrowserVersionInfo();
  UINT32 BrowserProcessID();
  ICoreWebView2* DefaultInterface() const { return webView_.get(); }
  ICoreWebView2Controller* ControllerInterface() const { return controller_.get(); }
  ICoreWebView2Environment* EnvironmentInterface() const { return environment_.get(); }
  ICoreWebView2Settings* SettingsInterface() const { return settings_.get(); }
  bool CanGoBack();
  bool CanGoForward();
  bool ContainsFullScreenElement();
  std::string DocumentTitle();
  HRESULT LastErrorCode() const { return lastErrorCode_.load(); }
  // The page's address; empty for about:blank and without a web view.
  std::string LocationURL();
  const std::string& LastURL() const { return lastURL_; }
  double SizeRatio() const { return sizeRatio_; }
  void setSizeRatio(double ratio);
  bool WebViewCreated() const { return environment_ && controller_ && webView_ && settings_; }
  double ZoomFactor();
  void setZoomFactor(double factor);
  // Throw EdgeError "WebView2 not instantiated" without a settings object or when the read fails.
  bool setting(BrowserSetting which);
  void setSetting(BrowserSetting which, bool value);

  // Events, raised on the user-interface thread; an event without a handler is dropped unread.
  // Argument interfaces are valid only during the call.
  std::function<void(HRESULT result)> OnCreateWebViewCompleted;
  std::function<void(ICoreWebView2NavigationStartingEventArgs*)> OnNavigationStarting;
  std::function<void(bool isSuccess, COREWEBVIEW2_WEB_ERROR_STATUS status)> OnNavigationCompleted;
  std::function<void(bool isNewDocument)> OnSourceChanged;
  std::function<void()> OnHistoryChanged;
  std::function<void(bool isErrorPage, UINT64 navigationId)> OnContentLoading;
  std::function<void(const std::string& title)> OnDocumentTitleChanged;
  std::function<void(ICoreWebView2NewWindowRequestedEventArgs*)> OnNewWindowRequested;
  std::function<void(ICoreWebView2NavigationStartingEventArgs*)> OnFrameNavigationStarting;
  std::function<void(bool isSuccess, COREWEBVIEW2_WEB_ERROR_STATUS status)> OnFrameNavigationCompleted;
  std::function<void(ICoreWebView2WebResourceRequestedEventArgs*)> OnWebResourceRequested;
  std::function<void(IUnknown* scriptDialogArgs)> OnScriptDialogOpening;
  std::function<void(ICoreWebView2PermissionRequestedEventArgs*)> OnPermissionRequested;
  std::function<void(COREWEBVIEW2_PROCESS_FAILED_KIND kind)> OnProcessFailed;
  std::function<void(ICoreWebView2WebMessageReceivedEventArgs*)> OnWebMessageReceived;
  std::function<void(bool containsFullScreenElement)> OnContainsFullScreenElementChanged;
  std::function<void()> OnWindowCloseRequested;
  std::function<void(double zoomFactor)> OnZoomFactorChanged;
  std::function<void(HRESULT result, const std::string& resultObjectAsJson)> OnExecuteScript;

 private:
  // What outlives the control: creation completions may arrive after it is gone.
  struct Link {
    std::mutex lock;
    EdgeBrowser* browser = nullptr;
  };

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool RecordResult(HRESULT result);
  void InitializeWebView();
  void resetForCreation();
  static void recordFor(const std::shared_ptr<Link>& link, HRESULT result);
  // Asks the loader for the environment (on any thread); waitForAnswer keeps a worker pumping
  // messages until the loader has answered.
  static void requestEnvironment(const std::shared_ptr<Link>& link, bool waitForAnswer);
  static void queueCreateWebViewCompleted(const std::shared_ptr<Link>& link, HRESULT result);
  static void CreateEnvironmentCompleted(const std::shared_ptr<Link>& link, HRESULT result,
                                         ICoreWebView2Environment* environment);
  void CreateCoreWebView2ControllerCompleted(HRESULT result, ICoreWebView2Controller* controller);
  void raiseCreationFailure();
  void subscribe();
  void Resize();
  void DoEnter();
  void acceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args);
  void setControllerVisible(bool visible);
  std::string takeString(HRESULT result, LPWSTR text);

  HWND window_ = nullptr;
  BrowserControlState state_ = BrowserControlState::None;
  ComRef<ICoreWebView2Environment> environment_;
  ComRef<ICoreWebView2Controller> controller_;
  ComRef<ICoreWebView2> webView_;
  ComRef<ICoreWebView2Settings> settings_;
  double sizeRatio_ = 1.0;
  std::atomic<HRESULT> lastErrorCode_{S_OK};  // the creation worker records results too
  bool webViewFocusEventActive_ = false;
  std::string lastURL_;
  std::shared_ptr<Link> link_;

  // One registration token per subscribed event.
  EventRegistrationToken acceleratorKeyPressedToken_{}, containsFullScreenElementChangedToken_{},
      contentLoadingToken_{}, documentTitleChangedToken_{}, frameNavigationStartingToken_{},
      frameNavigationCompletedToken_{}, gotFocusToken_{}, historyChangedToken_{}, lostFocusToken_{},
      moveFocusRequestedToken_{}, navigationStartingToken_{}, navigationCompletedToken_{},
      newWindowRequestedToken_{}, permissionRequestedToken_{}, processFailedToken_{}, scriptDialogOpeningToken_{},
      sourceChangedToken_{}, webResourceRequestedToken_{}, webMessageReceivedToken_{},
      windowCloseRequestedToken_{}, zoomFactorChangedToken_{};
};

}  // namespace lumarin
