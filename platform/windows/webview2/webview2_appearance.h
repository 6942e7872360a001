// The WebView2 interfaces of the browser's appearance: the controller's default background colour
// and the profile's preferred colour scheme. Declared as in webview2_interfaces.h: the runtime's
// identifiers and method order.
#pragma once
#include "platform/windows/webview2/webview2_interfaces.h"

#define LUMARIN_WV2_IID(d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  static constexpr GUID iid{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}

struct COREWEBVIEW2_COLOR {
  BYTE A, R, G, B;
};

// 0 follows the system, 1 light, 2 dark.
using COREWEBVIEW2_PREFERRED_COLOR_SCHEME = int;

struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  LUMARIN_WV2_IID(0xc979903e, 0xd4ca, 0x4228, 0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab);
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* colour) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR colour) = 0;
};

struct ICoreWebView2Profile : IUnknown {
  LUMARIN_WV2_IID(0x79110ad3, 0xcd5d, 0x4373, 0x8b, 0xc3, 0xc6, 0x06, 0x58, 0xf1, 0x7a, 0x5f);
  virtual HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadFolderPath(LPWSTR* path) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadFolderPath(LPCWSTR path) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* scheme) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) = 0;
};

// ICoreWebView2_13 extends the web view through twelve versions this program does not declare; its
// one method, get_Profile, is slot 105 of its table.
struct ICoreWebView2_13Slots {
  LUMARIN_WV2_IID(0xf75f09a8, 0x667e, 0x4983, 0x88, 0xd6, 0xc8, 0x77, 0x3f, 0x31, 0x5e, 0x84);
  static constexpr int kGetProfile = 105;
};

#undef LUMARIN_WV2_IID
