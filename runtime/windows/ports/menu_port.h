// The menus of the Windows runtime: the main window's menu bar, a tray icon with its pop-up menu
// (owned by a hidden window of the port), and the 16 x 16 images of both menus, decoded by WIC.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bridge/ports/menu_port.h"
#include "core/styles/style_palette.h"

namespace lumarin {

class WindowsMenuPort : public MenuPort {
 public:
  // The tray icon reports to trayWindow() with this message: wParam the icon id, lParam the mouse
  // message (WM_LBUTTONUP...).
  static constexpr UINT kTrayMessage = WM_APP + 0x4C;
  static constexpr UINT kTrayIconId = 1;

  // appTitle is the tray icon's tip (cut to the 127 characters a tip holds).
  WindowsMenuPort(HWND mainWindow, std::string appTitle, MenuEvents events);
  ~WindowsMenuPort() override;
  WindowsMenuPort(const WindowsMenuPort&) = delete;
  WindowsMenuPort& operator=(const WindowsMenuPort&) = delete;

  // The main window's WM_COMMAND. True when it was a main-menu item of this port; a clickable
  // item's click has been raised then.
  bool onCommand(WPARAM wParam, LPARAM lParam);

  // The menu bar (attached once attachMainMenu ran) and the tray pop-up menu.
  HMENU menuHandle(MenuKind menu) const { return menu == MenuKind::Main ? main_.handle : tray_.handle; }
  // The hidden window that owns the tray icon; null when it could not be created.
  HWND trayWindow() const { return trayWindow_; }

  // The menu bar in a style's palette (null: the system's look): its background, and its items
  // drawn by the port. Drop-down and tray menus keep the system's look.
  void setPalette(const StylePalette* palette);
  // The main window's WM_MEASUREITEM and WM_DRAWITEM; true when the item was one of the bar's.
  bool onMeasureItem(MEASUREITEMSTRUCT& item);
  bool onDrawItem(const DRAWITEMSTRUCT& item);
  // After the window's frame has been drawn (WM_NCPAINT, WM_NCACTIVATE): under a style, the bar
  // beyond its last item and the line below it in the bar's colour, which not every system takes
  // from the bar's background brush.
  void paintBarRemainder();

  void attachMainMenu() override;
  void setMenuItems(MenuKind menu, const std::vector<MenuItem>& items) override;
  void updateMenuItem(MenuKind menu, const std::vector<std::size_t>& path, const MenuItem& item) override;
  void clearImages(MenuKind menu) override;
  bool addImage(MenuKind menu, int index, const std::string& name, std::span<const std::uint8_t> bytes) override;
  bool hasTrayIcon() const override { return trayWindow_ != nullptr; }
  void setTrayIconVisible(bool visible) override;
  std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path) override;

 private:
  // An image as two DIB sections: as decoded, and the grey-toned one of disabled items.
  struct Image {
    HBITMAP normal = nullptr;
    HBITMAP disabled = nullptr;
  };
  struct Menu {
    HMENU handle = nullptr;
    // The item id behind each command identifier, from kFirstCommand on.
    std::vector<std::int32_t> commands;
    std::map<int, Image> images;
  };

  static LRESULT CALLBACK trayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onTrayMessage(UINT message, WPARAM wParam, LPARAM lParam);
  Menu& menu(MenuKind kind) { return kind == MenuKind::Main ? main_ : tray_; }
  void appendItems(Menu& menu, HMENU into, const std::vector<MenuItem>& items);
  // Fills in type, state, caption and image as item says; info points into caption.
  void describeItem(const Menu& menu, const MenuItem& item, MENUITEMINFOW& info, std::wstring& caption) const;
  void refreshMenuBar();
  // Marks the bar's items drawn by the port under a style, or by the system without one.
  void styleMenuBar();
  bool notifyIcon(DWORD action);
  void showTrayMenu();
  static void freeImages(Menu& menu);

  HWND mainWindow_;
  std::wstring tip_;
  MenuEvents events_;
  Menu main_;
  Menu tray_;
  bool mainAttached_ = false;
  // The bar's items by position, for drawing them: caption and image index.
  std::vector<std::pair<std::wstring, int>> barItems_;
  const StylePalette* palette_ = nullptr;
  HBRUSH barBrush_ = nullptr;
  HFONT barFont_ = nullptr;
  HWND trayWindow_ = nullptr;
  HICON trayIcon_ = nullptr;
  bool ownsTrayIcon_ = false;
  bool trayVisible_ = false;
  UINT taskbarCreated_ = 0;
  // Cleared by the destructor: a tray menu whose loop outlives the port touches nothing after it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace lumarin
