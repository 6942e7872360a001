#include "runtime/windows/browser/browser_appearance.h"

#include "platform/windows/webview2/webview2_appearance.h"
#include "runtime/windows/browser/com_ref.h"

namespace lumarin {

namespace {

COREWEBVIEW2_PREFERRED_COLOR_SCHEME schemeValue(PageColourScheme scheme) {
  switch (scheme) {
    case PageColourScheme::Light: return 1;
    case PageColourScheme::Dark: return 2;
    case PageColourScheme::System: break;
  }
  return 0;
}

ComRef<ICoreWebView2Profile> profileOf(ICoreWebView2* webView) {
  ComRef<ICoreWebView2Profile> profile;
  IUnknown* view13 = nullptr;
  if (FAILED(webView->QueryInterface(ICoreWebView2_13Slots::iid, reinterpret_cast<void**>(&view13))) || !view13)
    return profile;
  using GetProfile = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, ICoreWebView2Profile**);
  auto getProfile = reinterpret_cast<GetProfile>((*reinterpret_cast<void***>(view13))[ICoreWebView2_13Slots::kGetProfile]);
  if (FAILED(getProfile(view13, profile.put()))) profile.reset();
  view13->Release();
  return profile;
}

}  // namespace

void applyBrowserLook(ICoreWebView2Controller* controller, ICoreWebView2* webView, const BrowserLook& look,
                      bool setScheme) {
  if (controller) {
    ComRef<ICoreWebView2Controller2> controller2;
    if (SUCCEEDED(controller->QueryInterface(ICoreWebView2Controller2::iid, reinterpret_cast<void**>(controller2.put()))) &&
        controller2) {
      controller2->put_DefaultBackgroundColor({255, look.background.r, look.background.g, look.background.b});
    }
  }
  if (setScheme && webView) {
    if (ComRef<ICoreWebView2Profile> profile = profileOf(webView)) profile->put_PreferredColorScheme(schemeValue(look.scheme));
  }
}

}  // namespace lumarin
