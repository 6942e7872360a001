// Host functions: mainMenu, trayMenu.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

class MenuFunctions {
 public:
  explicit MenuFunctions(BridgeContext& context) : context_(context) {}

  void mainMenuSetItems(HostCall& call);  // 12001 mainMenu.setItems
  void mainMenuUpdateItem(HostCall& call);  // 12002 mainMenu.updateItem
  void trayMenuShowIcon(HostCall& call);  // 14001 trayMenu.showIcon
  void trayMenuHideIcon(HostCall& call);  // 14002 trayMenu.hideIcon
  void trayMenuSetItems(HostCall& call);  // 14003 trayMenu.setItems
  void trayMenuUpdateItem(HostCall& call);  // 14004 trayMenu.updateItem

 private:
  BridgeContext& context_;
};

}  // namespace lumarin
