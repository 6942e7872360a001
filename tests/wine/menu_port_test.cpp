// The menu port on a real top-level window: menus built through the menu model as the bridge
// builds them, read back with the system's own menu calls; images decoded by WIC; the tray icon.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/bridge/functions/menu_model.h"
#include "runtime/windows/ports/menu_port.h"

namespace lumarin {
namespace {

using Bytes = std::vector<std::uint8_t>;

void putBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// An RGBA PNG of one colour.
Bytes png(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
  Bytes raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (std::uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), rgba.begin(), rgba.end());
  }
  uLongf packedSize = compressBound(raw.size());
  Bytes packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), raw.size());
  packed.resize(packedSize);

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&out](const char* type, const Bytes& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  Bytes header;
  putBigEndian(header, width);
  putBigEndian(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return out;
}

// A 24-bit BMP of one colour.
Bytes bmp(int width, int height, std::array<std::uint8_t, 3> rgb) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + stride * height;
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  Bytes out(file.bfSize, 0);
  std::memcpy(out.data(), &file, sizeof file);
  std::memcpy(out.data() + sizeof file, &info, sizeof info);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = out.data() + file.bfOffBits + y * stride + x * 3;
      p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
    }
  return out;
}

struct Pixel {
  unsigned b, g, r, a;
};

// A menu item bitmap as 16 x 16 premultiplied pixels, top row first.
std::vector<Pixel> pixelsOf(HBITMAP bitmap) {
  DIBSECTION section{};
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section) return {};
  EXPECT_EQ(section.dsBm.bmWidth, 16);
  EXPECT_EQ(section.dsBm.bmHeight, 16);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
  const bool bottomUp = section.dsBmih.biHeight > 0;
  std::vector<Pixel> out;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t p = bits[(bottomUp ? 15 - y : y) * 16 + x];
      out.push_back({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24});
    }
  return out;
}

std::wstring textOf(HMENU menu, int position) {
  wchar_t text[256] = {};
  GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
  return text;
}

MENUITEMINFOW infoOf(HMENU menu, int position) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_BITMAP;
  EXPECT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info)) << position;
  return info;
}

bool greyed(HMENU menu, int position) { return (infoOf(menu, position).fState & MFS_GRAYED) != 0; }

// Whether the shell knows the port's icon: only an icon that exists can be modified.
bool trayIconShown(HWND owner) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = WindowsMenuPort::kTrayIconId;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

constexpr wchar_t kWindowClass[] = L"LumarinMenuPortTestWindow";

// The main window's part: menu commands go to the port.
LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* port = reinterpret_cast<WindowsMenuPort*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_COMMAND && port && port->onCommand(wParam, lParam)) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

class MenuPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = testWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kWindowClass, L"Menu port test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    MenuEvents events;
    events.mainMenuItemClick = [this](long long id) { mainClicks_.push_back(id); };
    events.trayMenuItemClick = [this](long long id) { trayClicks_.push_back(id); };
    events.trayIconClick = [this] { ++iconClicks_; };
    port_ = std::make_unique<WindowsMenuPort>(window_, "Menu test", std::move(events));
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(port_.get()));
  }
  void TearDown() override {
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    port_.reset();
    if (window_) DestroyWindow(window_);
  }

  MenuOutcome setItems(MenuKind kind, std::string_view json) {
    if (kind == MenuKind::Main && !attached_) {
      port_->attachMainMenu();
      attached_ = true;
    }
    return model(kind).setItems(json, *port_, loader());
  }
  MenuOutcome update(MenuKind kind, MenuItemUpdate change) { return model(kind).updateItem(change, *port_, loader()); }
  MenuModel& model(MenuKind kind) { return kind == MenuKind::Main ? mainModel_ : trayModel_; }
  MenuModel::ImageLoader loader() {
    return [this](const std::string& name) {
      auto it = files_.find(name);
      return it == files_.end() ? Bytes() : it->second;
    };
  }
  // Sends the command of the item at position as the menu would.
  void click(HMENU menu, int position) {
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(infoOf(menu, position).wID, 0), 0);
  }

  HWND window_ = nullptr;
  std::unique_ptr<WindowsMenuPort> port_;
  MenuModel mainModel_{MenuKind::Main}, trayModel_{MenuKind::Tray};
  bool attached_ = false;
  std::map<std::string, Bytes> files_ = {{"red.png", png(32, 16, {200, 100, 0, 128})},
                                         {"blue.bmp", bmp(16, 16, {0, 0, 255})}};
  std::vector<long long> mainClicks_, trayClicks_;
  int iconClicks_ = 0;
};

constexpr std::string_view kFileMenu = R"([
  {"id": 1, "caption": "&File", "items": [
    {"id": 7, "caption": "&Open", "image": "red.png"},
    {"id": 0, "caption": "-"},
    {"id": 8, "caption": "Save && Quit", "enabled": false, "image": "blue.bmp"},
    {"id": 9, "caption": "Recent", "items": [{"id": 10, "caption": "a.txt"}]}
  ]},
  {"id": 2, "caption": "Empty", "items": []},
  {"id": -5, "caption": "&Help"}
])";

TEST_F(MenuPortTest, MenuBarMirrorsTheItems) {
  ASSERT_TRUE(setItems(MenuKind::Main, kFileMenu).success);
  const HMENU bar = GetMenu(window_);
  ASSERT_EQ(bar, port_->menuHandle(MenuKind::Main));
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(textOf(bar, 0), L"&File");
  EXPECT_EQ(textOf(bar, 1), L"Empty");
  EXPECT_EQ(textOf(bar, 2), L"&Help");
  EXPECT_EQ(infoOf(bar, 1).hSubMenu, nullptr) << "an empty items array opens nothing";
  EXPECT_EQ(infoOf(bar, 2).hSubMenu, nullptr);

  const HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(textOf(file, 0), L"&Open");
  EXPECT_TRUE(infoOf(file, 1).fType & MFT_SEPARATOR);
  EXPECT_EQ(textOf(file, 2), L"Save && Quit");
  EXPECT_FALSE(greyed(file, 0));
  EXPECT_TRUE(greyed(file, 2));
  const HMENU recent = GetSubMenu(file, 3);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(GetMenuItemCount(recent), 1);
  EXPECT_EQ(textOf(recent, 0), L"a.txt");

  // Images: the PNG (32 x 16, half-transparent orange) fits as 16 x 8 in the middle rows,
  // premultiplied; the disabled BMP item shows grey tones.
  EXPECT_EQ(infoOf(file, 1).hbmpItem, nullptr);
  EXPECT_EQ(infoOf(file, 3).hbmpItem, nullptr);
  const std::vector<Pixel> open = pixelsOf(infoOf(file, 0).hbmpItem);
  ASSERT_EQ(open.size(), 256u);
  EXPECT_EQ(open[0].a, 0u) << "rows above the fitted image stay clear";
  const Pixel middle = open[8 * 16 + 8];
  EXPECT_NEAR(middle.a, 128, 2);
  EXPECT_NEAR(middle.r, 100, 2);
  EXPECT_NEAR(middle.g, 50, 2);
  EXPECT_EQ(middle.b, 0u);
  const std::vector<Pixel> save = pixelsOf(infoOf(file, 2).hbmpItem);
  ASSERT_EQ(save.size(), 256u);
  for (const Pixel& p : save) {
    EXPECT_TRUE(p.r == p.g && p.g == p.b) << "grey";
    EXPECT_GT(p.a, 0u);
    EXPECT_LT(p.a, 255u);
  }

  // A rebuild replaces everything and frees the old sub-menus and images; "[]" leaves the bar
  // attached and empty.
  const HBITMAP oldImage = infoOf(file, 0).hbmpItem;
  ASSERT_TRUE(setItems(MenuKind::Main, R"([{"id": 3, "caption": "Only"}])").success);
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(textOf(bar, 0), L"Only");
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(recent));
  EXPECT_EQ(GetObjectType(oldImage), 0u);
  ASSERT_TRUE(setItems(MenuKind::Main, "[]").success);
  EXPECT_EQ(GetMenu(window_), bar);
  EXPECT_EQ(GetMenuItemCount(bar), 0);
}

TEST_F(MenuPortTest, PortLeavesNothingBehind) {
  ASSERT_TRUE(setItems(MenuKind::Main, kFileMenu).success);
  ASSERT_TRUE(setItems(MenuKind::Tray, R"([{"id": 1, "caption": "Quit", "image": "red.png"}])").success);
  port_->setTrayIconVisible(true);
  const HMENU bar = GetMenu(window_);
  const HMENU tray = port_->menuHandle(MenuKind::Tray);
  const HBITMAP mainImage = infoOf(GetSubMenu(bar, 0), 0).hbmpItem;
  const HBITMAP trayImage = infoOf(tray, 0).hbmpItem;
  const HWND owner = port_->trayWindow();
  ASSERT_TRUE(trayIconShown(owner));

  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  port_.reset();
  EXPECT_FALSE(trayIconShown(owner));
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_EQ(GetMenu(window_), nullptr) << "the window lets go of the bar";
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(tray));
  EXPECT_EQ(GetObjectType(mainImage), 0u);
  EXPECT_EQ(GetObjectType(trayImage), 0u);
}

TEST_F(MenuPortTest, UpdateChangesTheItemInPlace) {
  ASSERT_TRUE(setItems(MenuKind::Main, kFileMenu).success);
  const HMENU bar = GetMenu(window_);
  const HMENU file = GetSubMenu(bar, 0);
  const HBITMAP greySave = infoOf(file, 2).hbmpItem;

  // An item with sub-items keeps them.
  ASSERT_TRUE(update(MenuKind::Main, {"9", "Recent files \xC3\xA4", "false", ""}).success);
  EXPECT_EQ(textOf(file, 3), L"Recent files \u00E4");
  EXPECT_TRUE(greyed(file, 3));
  ASSERT_NE(GetSubMenu(file, 3), nullptr);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(file, 3)), 1);

  // Enabling shows the image in colour again.
  ASSERT_TRUE(update(MenuKind::Main, {"8", "", "true", ""}).success);
  EXPECT_FALSE(greyed(file, 2));
  EXPECT_EQ(textOf(file, 2), L"Save && Quit");
  const HBITMAP colourSave = infoOf(file, 2).hbmpItem;
  ASSERT_NE(colourSave, nullptr);
  EXPECT_NE(colourSave, greySave);
  EXPECT_EQ(pixelsOf(colourSave)[0].b, 255u);

  // A new image on a top-level item; the bar and the sub-menus stay as they were.
  ASSERT_TRUE(update(MenuKind::Main, {"-5", "He&lp", "", "blue.bmp"}).success);
  EXPECT_EQ(textOf(bar, 2), L"He&lp");
  EXPECT_NE(infoOf(bar, 2).hbmpItem, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(mainModel_.imageCount(), 3);
}

TEST_F(MenuPortTest, MenuCommandsRaiseTheirItemIds) {
  ASSERT_TRUE(setItems(MenuKind::Main, kFileMenu).success);
  const HMENU bar = GetMenu(window_);
  const HMENU file = GetSubMenu(bar, 0);
  click(file, 0);
  click(bar, 2);
  click(GetSubMenu(file, 3), 0);
  click(bar, 1);   // no items, no click
  click(file, 3);  // opens a sub-menu only
  EXPECT_EQ(mainClicks_, (std::vector<long long>{7, -5, 10}));

  // Commands of controls and accelerators are not the menu's.
  const UINT open = infoOf(file, 0).wID;
  EXPECT_FALSE(port_->onCommand(MAKEWPARAM(open, 1), 0));
  EXPECT_FALSE(port_->onCommand(MAKEWPARAM(open, 0), reinterpret_cast<LPARAM>(window_)));

  // After a rebuild the old identifiers belong to the new items only.
  ASSERT_TRUE(setItems(MenuKind::Main, R"([{"id": 42, "caption": "New"}])").success);
  mainClicks_.clear();
  click(bar, 0);
  EXPECT_EQ(mainClicks_, (std::vector<long long>{42}));
  ASSERT_TRUE(setItems(MenuKind::Main, "[]").success);
  EXPECT_FALSE(port_->onCommand(MAKEWPARAM(open, 0), 0));
  EXPECT_EQ(mainClicks_.size(), 1u);
}

TEST_F(MenuPortTest, ImagesAreWhatWicDecodes) {
  const Bytes red = files_["red.png"];
  const std::pair<const char*, Bytes> undecodable[] = {
      {"empty", {}},
      {"text", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
      {"truncated PNG", Bytes(red.begin(), red.begin() + 40)},
  };
  for (const auto& [what, bytes] : undecodable) EXPECT_FALSE(port_->addImage(MenuKind::Tray, 0, "TrayMenuImg0", bytes)) << what;
  EXPECT_TRUE(port_->addImage(MenuKind::Tray, 1, "TrayMenuImg1", files_["blue.bmp"]));

  // Nothing was kept for index 0.
  MenuItem item;
  item.caption = "A";
  item.imageIndex = 0;
  MenuItem other = item;
  other.imageIndex = 1;
  port_->setMenuItems(MenuKind::Tray, {item, other});
  const HMENU tray = port_->menuHandle(MenuKind::Tray);
  EXPECT_EQ(infoOf(tray, 0).hbmpItem, nullptr);
  EXPECT_NE(infoOf(tray, 1).hbmpItem, nullptr);

  // Undecodable data of an item ends the call; the items before it stay.
  files_["bad.png"] = Bytes{'G', 'I', 'F', '8', '9', 'a'};
  EXPECT_THROW(setItems(MenuKind::Tray, R"([{"id": 1, "caption": "A"}, {"id": 2, "caption": "B", "image": "bad.png"}])"),
               MenuDataError);
  EXPECT_EQ(GetMenuItemCount(tray), 2);
  EXPECT_EQ(infoOf(tray, 1).hbmpItem, nullptr);
}

TEST_F(MenuPortTest, TrayIconShowsHidesAndReportsLeftClicks) {
  ASSERT_TRUE(port_->hasTrayIcon());
  const HWND owner = port_->trayWindow();
  EXPECT_FALSE(trayIconShown(owner));
  ASSERT_TRUE(setItems(MenuKind::Tray, R"([{"id": 1, "caption": "Quit"}])").success);
  EXPECT_FALSE(trayIconShown(owner)) << "items alone show no icon";

  port_->setTrayIconVisible(true);
  EXPECT_TRUE(trayIconShown(owner));
  port_->setTrayIconVisible(false);
  EXPECT_FALSE(trayIconShown(owner));
  EXPECT_EQ(GetMenuItemCount(port_->menuHandle(MenuKind::Tray)), 1) << "hiding keeps the menu";
  port_->setTrayIconVisible(true);
  EXPECT_TRUE(trayIconShown(owner));

  // A restarted taskbar has lost the icon and says so to every top-level window.
  NOTIFYICONDATAW gone{};
  gone.cbSize = sizeof gone;
  gone.hWnd = owner;
  gone.uID = WindowsMenuPort::kTrayIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
  SendMessageW(owner, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(trayIconShown(owner));

  const auto notify = [owner](WPARAM icon, UINT mouse) {
    SendMessageW(owner, WindowsMenuPort::kTrayMessage, icon, mouse);
  };
  notify(WindowsMenuPort::kTrayIconId, WM_LBUTTONDOWN);
  EXPECT_EQ(iconClicks_, 0);
  notify(WindowsMenuPort::kTrayIconId, WM_LBUTTONUP);
  EXPECT_EQ(iconClicks_, 1);
  notify(WindowsMenuPort::kTrayIconId, WM_LBUTTONDBLCLK);
  notify(WindowsMenuPort::kTrayIconId + 1, WM_LBUTTONUP);
  EXPECT_EQ(iconClicks_, 1);
  EXPECT_TRUE(trayClicks_.empty());
  EXPECT_TRUE(mainClicks_.empty());
}

TEST_F(MenuPortTest, TrayMenuOpensOnRightClickAndReportsTheChosenItem) {
  ASSERT_TRUE(setItems(MenuKind::Tray, R"([{"id": 1, "caption": "Show"}, {"id": 0, "caption": "-"},
                                           {"id": 2, "caption": "Quit"}])").success);
  port_->setTrayIconVisible(true);
  const HWND owner = port_->trayWindow();
  // The keys wait in the queue until the menu's own loop reads them: down to Show, past the
  // separator to Quit, choose. A timer ends the menu should they not arrive.
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(owner, WM_KEYDOWN, key, 0);
  const UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
  SendMessageW(owner, WindowsMenuPort::kTrayMessage, WindowsMenuPort::kTrayIconId, WM_RBUTTONUP);
  KillTimer(nullptr, guard);
  EXPECT_EQ(trayClicks_, (std::vector<long long>{2}));
  EXPECT_EQ(iconClicks_, 0);
  EXPECT_TRUE(mainClicks_.empty());
}

TEST_F(MenuPortTest, ReadImageFileReadsRegularFilesOnly) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring dir = std::wstring(temp) + L"lumarin-menu-port-test\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  CreateDirectoryW((dir + L"folder").c_str(), nullptr);
  const std::string content("a\0b\xFF", 4);
  for (const wchar_t* name : {L"plain.bin", L"bild-\u00E4.png", L"locked.bin"}) {
    HANDLE file = CreateFileW((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
  }
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(dir.c_str()));

  const Bytes expected(content.begin(), content.end());
  EXPECT_EQ(port_->readImageFile("plain.bin"), expected);
  EXPECT_EQ(port_->readImageFile("bild-\xC3\xA4.png"), expected);
  for (const char* absent : {"missing.png", "folder", "nowhere\\x.png", ""})
    EXPECT_EQ(port_->readImageFile(absent), std::nullopt) << absent;

  // A file that exists but is held without sharing cannot be read.
  HANDLE held = CreateFileW((dir + L"locked.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_THROW(port_->readImageFile("locked.bin"), std::runtime_error);
  CloseHandle(held);

  SetCurrentDirectoryW(previous);
  for (const wchar_t* name : {L"plain.bin", L"bild-\u00E4.png", L"locked.bin"}) DeleteFileW((dir + name).c_str());
  RemoveDirectoryW((dir + L"folder").c_str());
  RemoveDirectoryW(dir.c_str());
}

}  // namespace
}  // namespace lumarin
