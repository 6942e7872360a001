// The start-up check and the runtime's loader calls against Microsoft's WebView2 loader, with the
// stand-in browser runtime (tests/wine/browser) registered for the user as an installed runtime is.
// Both libraries are copied beside this program by the build; without Microsoft's loader the cases
// are skipped.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>

#include "platform/windows/sys_utils.h"
#include "platform/windows/wide.h"
#include "runtime/windows/browser/webview2_loader.h"

namespace lumarin {
namespace {

// Where the loader looks for an installed runtime (vendor README, measured; the loader of
// webview/webview, webview.h, reads the same key and value).
constexpr wchar_t kClientState[] = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t kRuntimeValue[] = L"EBWebView";
// The library below a runtime folder (same two sources).
constexpr wchar_t kBrowserLibrary[] = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
// 0x80070002: what the loader answers without a runtime (vendor README).
constexpr HRESULT kFileNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

std::wstring exeFolder() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::optional<std::wstring> registeredRuntime() {
  wchar_t value[1024];
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kClientState, kRuntimeValue, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

void registerRuntime(const std::optional<std::wstring>& folder) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kClientState, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
  if (folder) {
    RegSetValueExW(key, kRuntimeValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder->c_str()),
                   static_cast<DWORD>((folder->size() + 1) * sizeof(wchar_t)));
  } else {
    RegDeleteValueW(key, kRuntimeValue);
  }
  RegCloseKey(key);
}

std::string versionText(PCWSTR browserFolder, HRESULT& result) {
  LPWSTR version = nullptr;
  result = GetAvailableCoreWebView2BrowserVersionString(browserFolder, &version);
  std::string text = version ? win::narrow(version) : "(null)";
  CoTaskMemFree(version);
  return text;
}

class RealLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    loader_ = exeFolder() + L"WebView2Loader.dll";
    if (GetFileAttributesW(loader_.c_str()) == INVALID_FILE_ATTRIBUTES) {
      GTEST_SKIP() << "Microsoft's WebView2 loader is not beside the test (LUMARIN_WEBVIEW2_LOADER)";
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + L"lumarin-webview2-runtimes\\";
    saved_ = registeredRuntime();
  }
  void TearDown() override {
    if (root_.empty()) return;
    unloadWebView2Loader();
    registerRuntime(saved_);
  }

  // A runtime folder named `version` holding the stand-in browser library; its path.
  std::wstring installRuntime(const std::wstring& version, bool withLibrary = true) {
    const std::wstring folder = root_ + version;
    std::wstring at = root_;
    CreateDirectoryW(at.c_str(), nullptr);
    for (const std::wstring& part : {version + L"\\", std::wstring(L"EBWebView\\"), std::wstring(L"x64\\")}) {
      CreateDirectoryW((at += part).c_str(), nullptr);
    }
    const std::wstring library = folder + L"\\" + kBrowserLibrary;
    if (withLibrary) {
      EXPECT_TRUE(CopyFileW((exeFolder() + L"EmbeddedBrowserWebView.dll").c_str(), library.c_str(), FALSE));
    } else {
      DeleteFileW(library.c_str());
    }
    return folder;
  }

  std::wstring loader_, root_;
  std::optional<std::wstring> saved_;
};

TEST_F(RealLoader, StartUpCheckFollowsTheRegisteredRuntime) {
  const std::string loader = win::narrow(loader_);
  struct Case {
    const char* name;
    std::optional<std::wstring> registered;
    bool installed;
  } cases[] = {
      {"registered", installRuntime(L"120.0.2210.91"), true},
      {"not registered", std::nullopt, false},
      {"registered, library missing", installRuntime(L"119.0.2151.58", false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registerRuntime(c.registered);
    EXPECT_EQ(SysUtils::CheckEdgeIsInstalled(loader), c.installed);
    EXPECT_EQ(GetModuleHandleW(loader_.c_str()), nullptr) << "the loader stayed loaded";
  }
}

TEST_F(RealLoader, RuntimeFindsBothExportsAndReportsTheVersionAsTheLoaderDoes) {
  setWebView2LoaderPath(win::narrow(loader_));
  ASSERT_TRUE(LoadWebView2Loader()) << "an export the runtime looks up is missing from Microsoft's loader";

  HRESULT result = E_FAIL;
  // An installed runtime's version is the name of its folder, whatever the library says.
  for (const wchar_t* version : {L"120.0.2210.91", L"121.0.2277.83"}) {
    registerRuntime(installRuntime(version));
    EXPECT_EQ(versionText(nullptr, result), win::narrow(version));
    EXPECT_EQ(result, S_OK);
  }
  // A browser folder given directly: the version resource of its library.
  const std::wstring direct = installRuntime(L"direct");
  EXPECT_EQ(versionText(direct.c_str(), result), "120.0.2210.91");
  EXPECT_EQ(result, S_OK);

  registerRuntime(std::nullopt);
  EXPECT_EQ(versionText(nullptr, result), "(null)");
  EXPECT_EQ(result, kFileNotFound);

  unloadWebView2Loader();
  EXPECT_EQ(GetModuleHandleW(loader_.c_str()), nullptr);
  // Once unloaded with its path forgotten, nothing is called.
  EXPECT_EQ(versionText(nullptr, result), "(null)");
  EXPECT_EQ(result, E_FAIL);
}

}  // namespace
}  // namespace lumarin
