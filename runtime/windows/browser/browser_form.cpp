#include "runtime/windows/browser/browser_form.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <stdexcept>

#include "core/bridge/page_script.h"
#include "core/browser/document_script.h"
#include "core/startup/launch_args.h"
#include "platform/windows/sys_utils.h"
#include "platform/windows/wide.h"
#include "platform/windows/window_class.h"
#include "runtime/windows/browser/resource_serving.h"

namespace lumarin {

namespace {

constexpr wchar_t kClassName[] = L"LumarinBrowserForm";
constexpr int kProgressBarHeight = 4;
constexpr UINT kMarqueeIntervalMs = 30;
constexpr COREWEBVIEW2_WEB_RESOURCE_CONTEXT kAllResources = 0;


}  // namespace

BrowserForm::BrowserForm(HWND host, BrowserFormFields fields)
    : fields_(std::move(fields)), host_(host) {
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
    edgeBrowser_->OnCreateWebViewCompleted = [this](HRESULT result) { EdgeBrowserCreateWebViewCompleted(result); };
    edgeBrowser_->OnNavigationCompleted = [this](bool, COREWEBVIEW2_WEB_ERROR_STATUS) { EdgeBrowserNavigationCompleted(); };
    edgeBrowser_->OnNewWindowRequested = [this](ICoreWebView2NewWindowRequestedEventArgs* args) {
      EdgeBrowserNewWindowRequested(args);
    };
    edgeBrowser_->OnPermissionRequested = [this](ICoreWebView2PermissionRequestedEventArgs* args) {
      EdgeBrowserPermissionRequested(args);
    };
    edgeBrowser_->OnWebResourceRequested = [this](ICoreWebView2WebResourceRequestedEventArgs* args) {
      EdgeBrowserWebResourceRequested(args);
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
    browserBottom = std::max<int>(client.top, client.bottom - kProgressBarHeight);
    MoveWindow(progressBar_, 0, browserBottom, client.right, client.bottom - browserBottom, TRUE);
  }
  edgeBrowser_->setBounds(RECT{0, 0, client.right, browserBottom});
}

void BrowserForm::EdgeBrowserCreateWebViewCompleted(HRESULT result) {
  if (FAILED(result)) return;
  AddDocumentScript();
  if (ICoreWebView2Settings* settings = edgeBrowser_->SettingsInterface()) {
    settings->put_IsScriptEnabled(TRUE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_IsBuiltInErrorPageEnabled(TRUE);
    settings->put_IsZoomControlEnabled(fields_.allowZoom);
    settings->put_AreDevToolsEnabled(fields_.allowDebug);
    settings->put_AreDefaultContextMenusEnabled(fields_.allowContextMenu);
  }
  edgeBrowser_->AddWebResourceRequestedFilter("*", kAllResources);
  if (!fields_.startPageURL.empty()) edgeBrowser_->Navigate(fields_.startPageURL);
}

void BrowserForm::AddDocumentScript() {
  if (ICoreWebView2* view = edgeBrowser_->DefaultInterface()) {
    const std::string script = buildDocumentScript(kVimoExternalJavascript, fields_.webviewJavascript);
    view->AddScriptToExecuteOnDocumentCreated(win::widen(script).c_str(), nullptr);
  }
}

void BrowserForm::EdgeBrowserNavigationCompleted() {
  if (!progressBarShown_) return;
  progressBarShown_ = false;
  SendMessageW(progressBar_, PBM_SETMARQUEE, FALSE, 0);
  ShowWindow(progressBar_, SW_HIDE);
  layout();
}

// App addresses open in a new process of the program, which opens that address; the browser
// handles any other address itself.
void BrowserForm::EdgeBrowserNewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* args) {
  LPWSTR uri = nullptr;
  const HRESULT result = args->get_Uri(&uri);
  const std::string address = SUCCEEDED(result) && uri ? win::narrow(uri) : std::string();
  CoTaskMemFree(uri);
  if (!opensInNewProcess(address)) return;
  args->put_Handled(TRUE);
  SysUtils::ShellExec(fields_.exePath, childWindowParameters(fields_.runtimeAppID, address));
}

void BrowserForm::EdgeBrowserPermissionRequested(ICoreWebView2PermissionRequestedEventArgs* args) {
  args->put_State(kPermissionAllow);
}

void BrowserForm::EdgeBrowserWebResourceRequested(ICoreWebView2WebResourceRequestedEventArgs* args) {
  answerWebResourceRequest(args, edgeBrowser_->EnvironmentInterface(),
                           {fields_.exeZip, fields_.appDirName, fields_.appDirPath, PathStyle::Windows});
}

}  // namespace lumarin
