// What the menu functions need of the platform: the main window's menu bar, the tray icon with its
// pop-up menu, and the images of both menus. The core decides every item and image; the port
// builds them natively and reports clicks through BrowserExternalModule: a click on an item whose
// clickable flag is set raises raiseMainMenuItemClick(id) or raiseTrayMenuItemClick(id), a
// left-button click on the tray icon raiseTrayIconClick(); a right-button click on the icon brings
// the application to the front and opens the tray menu at the mouse position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/bridge/functions/menu_model.h"

namespace lumarin {

// Where a menu port sends clicks; an empty function drops its event.
struct MenuEvents {
  std::function<void(long long id)> mainMenuItemClick;
  std::function<void(long long id)> trayMenuItemClick;
  std::function<void()> trayIconClick;
};

class MenuPort {
 public:
  virtual ~MenuPort() = default;

  // Makes the main menu the main window's menu bar; called once, before its first items. It stays
  // attached, also while it is empty.
  virtual void attachMainMenu() = 0;

  // Replaces every item of the menu by items (the top level, in display order). Items name their
  // images by index and name, all added with addImage before.
  virtual void setMenuItems(MenuKind menu, const std::vector<MenuItem>& items) = 0;

  // The item at path (its index at each level, from the top level down) now reads as item; its
  // sub-items are the ones it had.
  virtual void updateMenuItem(MenuKind menu, const std::vector<std::size_t>& path, const MenuItem& item) = 0;

  // Empties the menu's image collection; called after the menu was emptied.
  virtual void clearImages(MenuKind menu) = 0;

  // Decodes an image file's bytes (any format the platform reads) and keeps the image under index
  // and name, shown at the menu's image size (16 x 16), in grey tones on a disabled item. False
  // when the bytes are not an image the platform can decode; nothing is kept then.
  virtual bool addImage(MenuKind menu, int index, const std::string& name, std::span<const std::uint8_t> bytes) = 0;

  // Whether this platform shows tray icons at all; without one the tray functions do nothing.
  virtual bool hasTrayIcon() const = 0;

  // Shows or hides the tray icon (the application's icon; its tip is the application title when
  // the icon was created). Hiding keeps the tray menu.
  virtual void setTrayIconVisible(bool visible) = 0;

  // The whole content of the regular file at path (UTF-8; a relative path is relative to the
  // current folder); nullopt when there is no such file. Throws std::runtime_error when the file
  // exists but cannot be read.
  virtual std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path) = 0;
};

}  // namespace lumarin
