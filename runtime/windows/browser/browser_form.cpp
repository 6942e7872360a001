#include "runtime/windows/browser/browser_form.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <stdexcept>

#include "platform/windows/display_dpi.h"
#include "platform/windows/wide.h"
#include "platform/windows/window_class.h"
#include "runtime/windows/browser/resource_serving.h"

namespace lumarin {

namespace {

constexpr wchar_t kClassName[] = L"LumarinBrowserForm";
constexpr int kProgressBarHeight = 4;  // logical pixels
constexpr UINT kMarqueeIntervalMs = 30;

// COREWEBVIEW2_PROCESS_FAILED_KIND values that end what the window shows: the whole browser, or
// the renderer of the page's top document. The others (a frame's renderer, utility, GPU and helper
// processes) the browser restarts by itself, and an unresponsive renderer may still recover.
constexpr COREWEBVIEW2_PROCESS_FAILED_KIND kBrowserProcessExited = 0;
constexpr COREWEBVIEW2_PROCESS_FAILED_KIND kRenderProcessExited = 1;

}  // namespace

BrowserForm::BrowserForm(HWND host, const BrowserFormFields& fields)
    : serving_{fields.exeZip, fields.appDirName, fields.appDirPath, PathStyle::Windows}, host_(host) {
  static const bool controlsReady = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)controlsReady;
  win::registerWindowClass({kClassName, windowProc, 0, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                            host, nullptr, instance, this);
  if (!window_) throw std::runtime_error("cannot create the browser form (error " + std::to_string(GetLastError()) + ")");

  progressBar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_MARQUEE, 0, 0, 0, 0, window_,
                                 nullptr, instance, nullptr);
  SendMessageW(progressBar_, PBM_SETMARQUEE, TRUE, kMarqueeIntervalMs);

  try {
    edgeBrowser_ = std::make_unique<EdgeBrowser>();
    edgeBrowser_->OnCreateWebViewCompleted = [this](HRESULT result) {
      if (shell_) shell_->browserCreated(SUCCEEDED(result));
    };
    edgeBrowser_->OnNavigationCompleted = [this](bool, COREWEBVIEW2_WEB_ERROR_STATUS) {
      if (shell_) shell_->navigationCompleted();
    };
    edgeBrowser_->OnDocumentTitleChanged = [this](const std::string& title) {
      if (shell_) shell_->titleChanged(title);
    };
    edgeBrowser_->OnWebMessageReceived = [this](ICoreWebView2WebMessageReceivedEventArgs* args) {
      EdgeBrowserWebMessageReceived(args);
    };
    edgeBrowser_->OnNewWindowRequested = [this](ICoreWebView2NewWindowRequestedEventArgs* args) {
      EdgeBrowserNewWindowRequested(args);
    };
    edgeBrowser_->OnPermissionRequested = [this](ICoreWebView2PermissionRequestedEventArgs* args) {
      EdgeBrowserPermissionRequested(args);
    };
    edgeBrowser_->OnWebResourceRequested = [this](ICoreWebView2WebResourceRequestedEventArgs* args) {
      EdgeBrowserWebResourceRequested(args);
    };
    edgeBrowser_->OnProcessFailed = [this](COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
      if (!shell_) return;
      if (kind == kRenderProcessExited) shell_->browserProcessEnded(BrowserProcessEnd::Page);
      if (kind == kBrowserProcessExited) shell_->browserProcessEnded(BrowserProcessEnd::Browser);
    };
    fit();
    edgeBrowser_->SetParent(window_);
    layout();
  } catch (...) {
    edgeBrowser_.reset();
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    throw;
  }
}

BrowserForm::~BrowserForm() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  // The control goes first (it closes the web view), then the form's window.
  edgeBrowser_.reset();
  DestroyWindow(window_);
}

LRESULT CALLBACK BrowserForm::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = win::windowOwner<BrowserForm>(window, message, lParam);
  if (self && message == WM_SIZE) self->layout();
  return DefWindowProcW(window, message, wParam, lParam);
}

void BrowserForm::fit() {
  RECT client{};
  GetClientRect(host_, &client);
  MoveWindow(window_, 0, 0, client.right, client.bottom, TRUE);
}

// The bar along the bottom while it shows; the browser control in the rest.
void BrowserForm::layout() {
  if (!edgeBrowser_) return;  // still being created
  RECT client{};
  GetClientRect(window_, &client);
  int browserBottom = client.bottom;
  if (progressBarShown_) {
    browserBottom = std::max<int>(client.top, client.bottom - win::scaledFor(window_, kProgressBarHeight));
    MoveWindow(progressBar_, 0, browserBottom, client.right, client.bottom - browserBottom, TRUE);
  }
  edgeBrowser_->setBounds(RECT{0, 0, client.right, browserBottom});
}

void BrowserForm::hideProgressBar() {
  if (!progressBarShown_) return;
  progressBarShown_ = false;
  SendMessageW(progressBar_, PBM_SETMARQUEE, FALSE, 0);
  ShowWindow(progressBar_, SW_HIDE);
  layout();
}

// App addresses open in a new process of the program, which opens that address, when the shell
// lets them; the browser handles any other address itself (its own window, or the system's
// handler of the scheme).
void BrowserForm::EdgeBrowserNewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args) {
  LPWSTR uri = nullptr;
  const HRESULT result = args->get_Uri(&uri);
  const std::string address = SUCCEEDED(result) && uri ? win::narrow(uri) : std::string();
  CoTaskMemFree(uri);
  // The event does not tell which document asked; the top document is what the form knows.
  const std::string top = edgeBrowser_->LocationURL();
  if (shell_ && shell_->newWindowRequested(address, {top, {}, {}}) == NewWindowKind::AppProcess) args->put_Handled(TRUE);
}

void BrowserForm::EdgeBrowserPermissionRequested(ICoreWebView2PermissionRequestedEventArgs* args) {
  args->put_State(kPermissionAllow);
}

void BrowserForm::EdgeBrowserWebResourceRequested(ICoreWebView2WebResourceRequestedEventArgs* args) {
  answerWebResourceRequest(args, edgeBrowser_->EnvironmentInterface(), serving_);
}

void BrowserForm::EdgeBrowserWebMessageReceived(ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!shell_ || !args) return;
  LPWSTR json = nullptr;
  LPWSTR source = nullptr;
  const bool read = SUCCEEDED(args->get_WebMessageAsJson(&json)) && SUCCEEDED(args->get_Source(&source)) && json;
  const std::string message = read ? win::narrow(json) : std::string();
  const std::string sender = read && source ? win::narrow(source) : std::string();
  CoTaskMemFree(json);
  CoTaskMemFree(source);
  if (read) shell_->webMessageReceived(message, sender);
}

}  // namespace lumarin
