// The style port on real windows: the frame attributes through the window manager's call (Wine
// ignores them, so a recording stands in for it), the menu bar and the password prompt read back
// pixel by pixel, and colours that settings name by their system colour.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "core/bridge/functions/menu_model.h"
#include "core/styles/palette_styles.h"
#include "core/styles/style_looks.h"
#include "core/styles/style_table.h"
#include "platform/windows/app_colour_mode.h"
#include "platform/windows/rounded_corners.h"
#include "platform/windows/webview2/webview2_appearance.h"
#include "runtime/windows/browser/browser_appearance.h"
#include "runtime/windows/installer_busy_window.h"
#include "runtime/windows/password_prompt.h"
#include "runtime/windows/ports/menu_port.h"
#include "runtime/windows/ports/style_port.h"

namespace lumarin {
namespace {

struct AttributeCall {
  HWND window;
  DWORD attribute;
  DWORD value;
};
std::vector<AttributeCall> attributeCalls;

HRESULT WINAPI recordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  if (size == sizeof(DWORD)) attributeCalls.push_back({window, attribute, *static_cast<const DWORD*>(value)});
  return attribute == 20 ? S_OK : E_INVALIDARG;  // as Windows 10: dark mode known, the colours not
}

// The last value each attribute got for window.
std::map<DWORD, DWORD> attributesOf(HWND window) {
  std::map<DWORD, DWORD> last;
  for (const AttributeCall& call : attributeCalls)
    if (call.window == window) last[call.attribute] = call.value;
  return last;
}

constexpr wchar_t kWindowClass[] = L"LumarinStylePortTestWindow";

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* port = reinterpret_cast<WindowsMenuPort*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (port && message == WM_MEASUREITEM && port->onMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
  if (port && message == WM_DRAWITEM && port->onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
  if (port && (message == WM_NCPAINT || message == WM_NCACTIVATE)) {
    const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
    port->paintBarRemainder();
    return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class StylePortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = replaceDwmSetWindowAttribute(recordAttribute);
    attributeCalls.clear();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = testWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kWindowClass, L"Style port test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    port_ = std::make_unique<WindowsMenuPort>(window_, "Style test", MenuEvents{});
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(port_.get()));
    port_->attachMainMenu();
    ASSERT_TRUE(model_.setItems(R"([{"id": 1, "caption": "&File", "items": [{"id": 2, "caption": "&Open"}]},
                                    {"id": 3, "caption": "&Help"}, {"id": 4, "caption": "&Off", "enabled": false}])",
                                 *port_, [](const std::string&) { return std::vector<std::uint8_t>(); })
                    .success);
    painter_.addWindow(window_, [this](const StylePalette* palette) { port_->setPalette(palette); });
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
  }
  void TearDown() override {
    painter_.removeWindow(window_);
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    port_.reset();
    if (window_) DestroyWindow(window_);
    replaceDwmSetWindowAttribute(previous_);
  }

  // The colour at a point of the menu bar, x from the bar's left end, in the middle of its height.
  COLORREF barPixel(int x) {
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    EXPECT_TRUE(GetMenuBarInfo(window_, OBJID_MENU, 0, &bar));
    RECT frame;
    GetWindowRect(window_, &frame);
    HDC dc = GetWindowDC(window_);
    const int left = bar.rcBar.left - frame.left + x;
    const int top = (bar.rcBar.top + bar.rcBar.bottom) / 2 - frame.top;
    const COLORREF colour = GetPixel(dc, x < 0 ? bar.rcBar.right - frame.left + x : left, top);
    ReleaseDC(window_, dc);
    return colour;
  }
  // The colours in the bar's first item (File), left to right along its middle.
  std::vector<COLORREF> firstItemRow() {
    MENUBARINFO item{};
    item.cbSize = sizeof item;
    EXPECT_TRUE(GetMenuBarInfo(window_, OBJID_MENU, 1, &item));
    RECT frame;
    GetWindowRect(window_, &frame);
    HDC dc = GetWindowDC(window_);
    std::vector<COLORREF> row;
    for (int y = item.rcBar.top + 2; y < item.rcBar.bottom - 2; ++y)
      for (int x = item.rcBar.left; x < item.rcBar.right; ++x) row.push_back(GetPixel(dc, x - frame.left, y - frame.top));
    ReleaseDC(window_, dc);
    return row;
  }
  void apply(const char* name) {
    ASSERT_TRUE(styles_.applyStyle(name)) << name;
    UpdateWindow(window_);
  }

  DwmSetWindowAttributeFunction previous_ = nullptr;
  HWND window_ = nullptr;
  std::unique_ptr<WindowsMenuPort> port_;
  MenuModel model_{MenuKind::Main};
  WindowsStylePainter painter_;
  PaletteStyles styles_{painter_};
};

// Dark mode (20), border (34), caption (35) and caption text (36) as 0x00BBGGRR; the system look
// hands every colour back (0xFFFFFFFF) and leaves dark mode.
TEST_F(StylePortTest, FrameAttributesFollowTheStyle) {
  struct Case {
    const char* style;
    std::map<DWORD, DWORD> attributes;
  };
  const Case cases[] = {
      {"Windows10 Dark", {{20, 1}, {34, 0x3C3C3C}, {35, 0x2B2B2B}, {36, 0xFFFFFF}}},
      {"Windows10 Blue", {{20, 0}, {34, 0xB16300}, {35, 0xB16300}, {36, 0xFFFFFF}}},
      {"Windows", {{20, 0}, {34, 0xFFFFFFFF}, {35, 0xFFFFFFFF}, {36, 0xFFFFFFFF}}},
  };
  for (const Case& c : cases) {
    attributeCalls.clear();
    apply(c.style);
    EXPECT_EQ(attributesOf(window_), c.attributes) << c.style;
  }

  // A window added under a style gets the frame at once; one removed hears no more.
  apply("Obsidian");
  HWND later = CreateWindowExW(0, kWindowClass, L"Later", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  attributeCalls.clear();
  painter_.addWindow(later);
  EXPECT_EQ(attributesOf(later)[20], 1u);
  painter_.removeWindow(later);
  DestroyWindow(later);
  attributeCalls.clear();
  apply("Sky");
  EXPECT_TRUE(attributesOf(later).empty());
  EXPECT_EQ(attributesOf(window_)[35], colourRef(stylePalette("Sky")->caption));
}

// Under the system look the frame follows the user's app mode, also when it changes while the
// program runs; a named style keeps its own.
TEST_F(StylePortTest, SystemLookFollowsTheUsersAppMode) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  auto setLight = [&](DWORD light) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light, sizeof light), ERROR_SUCCESS);
  };
  struct Restore {
    const wchar_t* key;
    ~Restore() { RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme"); }
  } restore{key};

  setLight(0);
  apply("Sky");
  attributeCalls.clear();
  apply("Windows");
  EXPECT_EQ(attributesOf(window_)[20], 1u) << "dark apps: a dark frame";
  EXPECT_EQ(attributesOf(window_)[35], 0xFFFFFFFFu) << "the colours stay the system's";
  setLight(1);
  attributeCalls.clear();
  painter_.colourModeChanged();
  EXPECT_EQ(attributesOf(window_)[20], 0u);
  setLight(0);
  apply("Windows10 Blue");
  attributeCalls.clear();
  painter_.colourModeChanged();
  EXPECT_TRUE(attributesOf(window_).empty()) << "a named style is not touched";
  EXPECT_TRUE(win::isColourModeChange(L"ImmersiveColorSet"));
  EXPECT_FALSE(win::isColourModeChange(L"intl"));
  EXPECT_FALSE(win::isColourModeChange(nullptr));
}

TEST_F(StylePortTest, MenuBarWearsThePaletteAndKeepsItsCaptions) {
  const COLORREF systemBar = barPixel(-4);
  for (const char* name : {"Windows10 Dark", "Sky", "Ruby Graphite"}) {
    apply(name);
    const StylePalette& p = *stylePalette(name);
    EXPECT_EQ(barPixel(-4), colourRef(p.menuBar)) << name << ": the bar beyond its items";
    const std::vector<COLORREF> row = firstItemRow();
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.front(), colourRef(p.menuBar)) << name << ": the item's ground";
    EXPECT_TRUE(std::any_of(row.begin(), row.end(), [&](COLORREF c) { return c == colourRef(p.menuText); }))
        << name << ": the caption in the menu text colour";
  }
  // The captions stay with the items (Alt+F keeps finding File), drawn by the port under a style.
  const HMENU bar = GetMenu(window_);
  wchar_t text[32] = {};
  GetMenuStringW(bar, 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"&File");
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoW(bar, 2, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_OWNERDRAW);

  apply("Windows");
  EXPECT_EQ(barPixel(-4), systemBar);
  GetMenuItemInfoW(bar, 2, TRUE, &info);
  EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
  GetMenuStringW(bar, 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"&File");
}

// The prompt reads the program's style when it opens; a timer in its loop reads its colours and
// closes it.
TEST(StylePortPrompt, PasswordPromptWearsTheActiveStyle) {
  const DwmSetWindowAttributeFunction previous = replaceDwmSetWindowAttribute(recordAttribute);
  ASSERT_TRUE(programStyles().applyStyle("Obsidian"));
  static COLORREF ground, edit;
  static int ticks;
  ground = edit = CLR_INVALID;
  ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND prompt = FindWindowW(L"LumarinPasswordPrompt", nullptr);
    if (!prompt || ++ticks < 3) return;  // painted by then
    HWND box = FindWindowExW(prompt, nullptr, L"EDIT", nullptr);
    HDC dc = GetDC(prompt);
    ground = GetPixel(dc, 300, 64);
    ReleaseDC(prompt, dc);
    dc = GetDC(box);
    edit = GetPixel(dc, 150, 8);
    ReleaseDC(box, dc);
    PostMessageW(prompt, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(showPasswordPrompt("Styled", "secret"), ModalResult::Cancel);
  KillTimer(nullptr, timer);
  EXPECT_EQ(ground, colourRef(stylePalette("Obsidian")->dialog));
  EXPECT_EQ(edit, colourRef(stylePalette("Obsidian")->edit));
  ASSERT_TRUE(programStyles().applyStyle("Windows"));
  replaceDwmSetWindowAttribute(previous);
}

TEST(StylePortColours, SystemColourSettingsTakeTheStylesColour) {
  ASSERT_TRUE(programStyles().applyStyle("Ruby Graphite"));
  EXPECT_EQ(colourFromSetting(static_cast<std::int32_t>(0xFF00001Au)), colourRef(stylePalette("Ruby Graphite")->accent));
  EXPECT_EQ(colourFromSetting(0x00123456), 0x00123456u) << "an explicit colour stays";
  ASSERT_TRUE(programStyles().applyStyle("Windows"));
  EXPECT_EQ(colourFromSetting(static_cast<std::int32_t>(0xFF00001Au)), GetSysColor(COLOR_HOTLIGHT));
}


// ---- the browser's appearance, against stand-ins for the runtime's objects ----

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// A controller of the second version that records its background colour.
struct FakeController : ICoreWebView2Controller2 {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    *object = (riid == IID_IUnknown || riid == ICoreWebView2Controller::iid || riid == ICoreWebView2Controller2::iid) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler, EventRegistrationToken* token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler, EventRegistrationToken* token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler, EventRegistrationToken* token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler, EventRegistrationToken* token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventRegistrationToken* token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Close() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* colour) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR colour) override {
    backgrounds.push_back(colour);
    return S_OK;
  }
  std::vector<COREWEBVIEW2_COLOR> backgrounds;
};

struct FakeProfile : ICoreWebView2Profile {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DefaultDownloadFolderPath(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_DefaultDownloadFolderPath(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) override {
    schemes.push_back(scheme);
    return S_OK;
  }
  std::vector<int> schemes;
};
#pragma GCC diagnostic pop

// A web view of the thirteenth version as the runtime lays it out: its profile at slot 105.
struct FakeWebView {
  void** table;
  FakeProfile* profile;
};
FakeWebView* fakeViewOf(void* self) { return static_cast<FakeWebView*>(self); }
HRESULT STDMETHODCALLTYPE fakeViewQuery(void* self, REFIID iid, void** object) {
  *object = (iid == IID_IUnknown || iid == ICoreWebView2_13Slots::iid) ? self : nullptr;
  return *object ? S_OK : E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE fakeViewCount(void*) { return 1; }
HRESULT STDMETHODCALLTYPE fakeViewProfile(void* self, ICoreWebView2Profile** profile) {
  *profile = fakeViewOf(self)->profile;
  return S_OK;
}

TEST(StylePortBrowser, BackgroundAlwaysAndColourSchemeOnlyWhenThePageFollows) {
  void* table[ICoreWebView2_13Slots::kGetProfile + 1] = {};
  table[0] = reinterpret_cast<void*>(fakeViewQuery);
  table[1] = table[2] = reinterpret_cast<void*>(fakeViewCount);
  table[ICoreWebView2_13Slots::kGetProfile] = reinterpret_cast<void*>(fakeViewProfile);
  const StylePalette* dark = stylePalette("Windows10 Dark");
  const StylePalette* light = stylePalette("Sky");
  struct Case {
    const StylePalette* palette;
    bool follow;
    Colour background;
    std::vector<int> schemes;  // 0 the system's, 1 light, 2 dark; none when the page does not follow
  };
  const Case cases[] = {
      {dark, false, dark->window, {}},
      {dark, true, dark->window, {2}},
      {light, true, light->window, {1}},
      {nullptr, true, rgb(0xFFFFFF), {0}},
      {nullptr, false, rgb(0xFFFFFF), {}},
  };
  for (const Case& c : cases) {
    FakeController controller;
    FakeProfile profile;
    FakeWebView view{table, &profile};
    applyBrowserLook(&controller, reinterpret_cast<ICoreWebView2*>(&view), browserLook(c.palette, c.follow), c.follow);
    ASSERT_EQ(controller.backgrounds.size(), 1u);
    const COREWEBVIEW2_COLOR got = controller.backgrounds[0];
    EXPECT_EQ(got.A, 255);
    EXPECT_EQ((Colour{got.R, got.G, got.B}), c.background);
    EXPECT_EQ(profile.schemes, c.schemes);
  }
  // A runtime without the interfaces keeps its defaults; nothing fails.
  applyBrowserLook(nullptr, nullptr, browserLook(dark, true), true);
}

}  // namespace
}  // namespace lumarin
