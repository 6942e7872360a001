#include "core/bridge/functions/menu_functions.h"

#include "core/archive/zip_reader.h"
#include "core/bridge/call_args.h"
#include "core/bridge/ports/menu_port.h"
#include "core/system/app_paths.h"
#include "core/text/str_utils.h"

namespace lumarin {

namespace {
void answer(HostCall& call, const MenuOutcome& outcome) {
  if (outcome.success) call.ResolveCall("true");
  else call.RejectCall(StrUtils::StringToJsonString(outcome.message));
}
}  // namespace

void MenuFunctions::mainMenuSetItems(HostCall& call) { setItems(call, MenuKind::Main); }
void MenuFunctions::mainMenuUpdateItem(HostCall& call) { updateItem(call, MenuKind::Main); }
void MenuFunctions::trayMenuShowIcon(HostCall& call) { setTrayIconVisible(call, true); }
void MenuFunctions::trayMenuHideIcon(HostCall& call) { setTrayIconVisible(call, false); }
void MenuFunctions::trayMenuSetItems(HostCall& call) { setItems(call, MenuKind::Tray); }
void MenuFunctions::trayMenuUpdateItem(HostCall& call) { updateItem(call, MenuKind::Tray); }

MenuPort* MenuFunctions::portFor(MenuKind kind) const {
  MenuPort* port = context_.menus;
  if (port && kind == MenuKind::Tray && !port->hasTrayIcon()) return nullptr;
  return port;
}

void MenuFunctions::setItems(HostCall& call, MenuKind kind) {
  MenuPort* port = portFor(kind);
  if (!port) return;
  const std::string items = GetStringArg(call.data(), "items", "");
  if (items.empty()) return answer(call, {false, kMissingMenuItems});
  // The menu bar comes with the first accepted call and stays, however this one ends.
  if (kind == MenuKind::Main && !mainMenuAttached_) {
    port->attachMainMenu();
    mainMenuAttached_ = true;
  }
  answer(call, model(kind).setItems(items, *port, [&](const std::string& name) { return loadImage(*port, name); }));
}

void MenuFunctions::updateItem(HostCall& call, MenuKind kind) {
  MenuPort* port = portFor(kind);
  if (!port) return;
  MenuItemUpdate update;
  update.id = GetStringArg(call.data(), "id", "");
  update.caption = GetStringArg(call.data(), "caption", "");
  update.enabled = GetStringArg(call.data(), "enabled", "");
  update.image = GetStringArg(call.data(), "image", "");
  answer(call, model(kind).updateItem(update, *port, [&](const std::string& name) { return loadImage(*port, name); }));
}

void MenuFunctions::setTrayIconVisible(HostCall& call, bool visible) {
  MenuPort* port = portFor(MenuKind::Tray);
  if (!port) return;
  port->setTrayIconVisible(visible);
  context_.TrayIconVisible = visible;
  call.ResolveCall("true");
}

std::vector<std::uint8_t> MenuFunctions::loadImage(MenuPort& port, const std::string& name) const {
  if (context_.ExeZip && context_.ExeZip->FindFile(name) != -1) {
    ExtractResult result = ExtractResult::Ok;
    std::vector<std::uint8_t> data = context_.ExeZip->extract(name, &result);
    if (result != ExtractResult::Ok) throw MenuDataError("cannot extract " + name + ": " + std::string(describe(result)));
    return data;
  }
  if (auto data = port.readImageFile(ResolveAppPath(name, context_.AppExecutableDir, context_.pathStyle))) return *data;
  if (auto data = port.readImageFile(name)) return *data;
  return {};
}

}  // namespace lumarin
