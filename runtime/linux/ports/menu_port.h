// The menus of the Linux shell: the main window's menu bar (GTK) and the tray icon with its menu
// (a StatusNotifierItem, see status_notifier_item.h), with the 16 x 16 images of both menus.
#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bridge/ports/menu_port.h"

namespace lumarin {

class StatusNotifierItem;

// What the tray item tells the desktop about the application.
struct TrayIdentity {
  std::string id;     // the application's id
  std::string title;  // the application's name
  std::string tip;    // the tip (see core/shell/tray_tip.h)
};

class LinuxMenuPort : public MenuPort {
 public:
  // The menu bar goes to the top of box once attached.
  LinuxMenuPort(GtkBox* box, TrayIdentity tray, MenuEvents events);
  ~LinuxMenuPort() override;
  LinuxMenuPort(const LinuxMenuPort&) = delete;
  LinuxMenuPort& operator=(const LinuxMenuPort&) = delete;

  void attachMainMenu() override;
  void setMenuItems(MenuKind menu, const std::vector<MenuItem>& items) override;
  void updateMenuItem(MenuKind menu, const std::vector<std::size_t>& path, const MenuItem& item) override;
  void clearImages(MenuKind menu) override;
  bool addImage(MenuKind menu, int index, const std::string& name, std::span<const std::uint8_t> bytes) override;
  // The item is always there; whether a desktop shows it depends on a tray host being present.
  bool hasTrayIcon() const override { return true; }
  void setTrayIconVisible(bool visible) override;
  std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path) override;

 private:
  // An image as decoded (fitted into 16 x 16) and in the grey tones of a disabled item.
  struct Image {
    GdkPixbuf* normal = nullptr;
    GdkPixbuf* disabled = nullptr;
  };
  using Images = std::map<int, Image>;

  Images& images(MenuKind menu) { return menu == MenuKind::Main ? mainImages_ : trayImages_; }
  GtkMenuShell* shell(MenuKind menu) const;
  void fill(MenuKind menu, GtkMenuShell* into, const std::vector<MenuItem>& items);
  GtkWidget* makeItem(MenuKind menu, const MenuItem& item, bool inBar);
  void describe(MenuKind menu, GtkWidget* widget, const MenuItem& item);
  static void onActivate(GtkMenuItem* widget, gpointer self);
  static void freeImages(Images& images);

  GtkBox* box_;
  MenuEvents events_;
  GtkWidget* menuBar_ = nullptr;  // referenced while the port lives
  GtkWidget* trayMenu_ = nullptr;  // the tray menu as a pop-up, for hosts that ask the item to show it
  bool attached_ = false;
  Images mainImages_;
  Images trayImages_;
  std::unique_ptr<StatusNotifierItem> tray_;
};

}  // namespace lumarin
