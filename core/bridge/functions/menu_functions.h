// Host functions: mainMenu, trayMenu.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/bridge/bridge_context.h"
#include "core/bridge/functions/menu_model.h"
#include "core/bridge/host_call.h"

namespace lumarin {

class MenuFunctions {
 public:
  explicit MenuFunctions(BridgeContext& context) : context_(context) {}

  void mainMenuSetItems(HostCall& call);  // mainMenu.setItems
  void mainMenuUpdateItem(HostCall& call);  // mainMenu.updateItem
  void trayMenuShowIcon(HostCall& call);  // trayMenu.showIcon
  void trayMenuHideIcon(HostCall& call);  // trayMenu.hideIcon
  void trayMenuSetItems(HostCall& call);  // trayMenu.setItems
  void trayMenuUpdateItem(HostCall& call);  // trayMenu.updateItem

  const MenuModel& mainMenu() const { return mainMenu_; }
  const MenuModel& trayMenu() const { return trayMenu_; }

 private:
  // The port that serves this menu, or nullptr when the platform has none (no tray, say).
  MenuPort* portFor(MenuKind kind) const;
  MenuModel& model(MenuKind kind) { return kind == MenuKind::Main ? mainMenu_ : trayMenu_; }
  void setItems(HostCall& call, MenuKind kind);
  void updateItem(HostCall& call, MenuKind kind);
  void setTrayIconVisible(HostCall& call, bool visible);
  // An item image's data: the archive entry of that name, else the file of that name in the
  // program folder, else the file the name itself points at; empty when none of them exists.
  std::vector<std::uint8_t> loadImage(MenuPort& port, const std::string& name) const;

  BridgeContext& context_;
  MenuModel mainMenu_{MenuKind::Main};
  MenuModel trayMenu_{MenuKind::Tray};
  bool mainMenuAttached_ = false;
};

}  // namespace lumarin
