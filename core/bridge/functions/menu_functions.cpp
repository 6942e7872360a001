#include "core/bridge/functions/menu_functions.h"

namespace lumarin {

// Not implemented yet: these calls end without a reply.
void MenuFunctions::mainMenuSetItems(HostCall&) {}
void MenuFunctions::mainMenuUpdateItem(HostCall&) {}
void MenuFunctions::trayMenuShowIcon(HostCall&) {}
void MenuFunctions::trayMenuHideIcon(HostCall&) {}
void MenuFunctions::trayMenuSetItems(HostCall&) {}
void MenuFunctions::trayMenuUpdateItem(HostCall&) {}

}  // namespace lumarin
