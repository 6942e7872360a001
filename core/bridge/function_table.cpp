#include "core/bridge/function_table.h"

#include <algorithm>

namespace lumarin {

namespace {
constexpr BridgeFunction kFunctions[] = {
    {10001, "", "hello", false},
    {10002, "", "isRuntime", false},
    {20001, "dialogs", "openFile", true},
    {20002, "dialogs", "saveFile", true},
    {20003, "dialogs", "selFolder", true},
    {30001, "files", "fileExists", true},
    {30002, "files", "deleteFile", true},
    {30003, "files", "writeTextFile", true},
    {30004, "files", "extractFile", true},
    {40001, "folders", "dirExists", true},
    {40002, "folders", "deleteDir", true},
    {40003, "folders", "getTempDir", false},
    {40004, "folders", "getUserDocumentsDir", false},
    {40005, "folders", "getUserDesktopDir", false},
    {40006, "folders", "getAppExecutableDir", false},
    {40007, "folders", "getAppDataDir", false},
    {50001, "app", "close", false},
    {50002, "app", "inFullscreen", false},
    {50003, "app", "enterFullscreen", false},
    {50004, "app", "exitFullscreen", false},
    {50005, "app", "getArgs", false},
    {60001, "window", "getStyle", false},
    {60002, "window", "setStyle", true},
    {60003, "window", "getState", false},
    {60004, "window", "setState", true},
    {60005, "window", "getTitle", false},
    {60006, "window", "setTitle", true},
    {60007, "window", "getZoom", false},
    {60008, "window", "setZoom", true},
    {60009, "window", "getSize", false},
    {60010, "window", "setSize", true},
    {60011, "window", "getBorder", false},
    {60012, "window", "setBorder", true},
    {70001, "shell", "execute", true},
    {70002, "shell", "explore", true},
    {70003, "shell", "command", true},
    {70004, "shell", "windows", false},
    {80001, "themes", "getTheme", false},
    {80002, "themes", "getThemes", false},
    {80003, "themes", "setTheme", true},
    {90001, "base64", "decodeToFile", true},
    {11001, "system", "logoff", false},
    {11002, "system", "reboot", false},
    {11003, "system", "shutdown", false},
    {11004, "system", "notification", true},
    {12001, "mainMenu", "setItems", true},
    {12002, "mainMenu", "updateItem", true},
    {13001, "registry", "writeValue", true},
    {13002, "registry", "readValue", true},
    {13003, "registry", "valueExist", true},
    {13004, "registry", "deleteValue", true},
    {13005, "registry", "keyExist", true},
    {13006, "registry", "deleteKey", true},
    {14001, "trayMenu", "showIcon", false},
    {14002, "trayMenu", "hideIcon", false},
    {14003, "trayMenu", "setItems", true},
    {14004, "trayMenu", "updateItem", true},
};
}  // namespace

std::span<const BridgeFunction> bridgeFunctions() { return kFunctions; }

const BridgeFunction* findBridgeFunction(std::int32_t number) {
  auto it = std::find_if(std::begin(kFunctions), std::end(kFunctions), [&](const BridgeFunction& f) { return f.number == number; });
  return it == std::end(kFunctions) ? nullptr : &*it;
}

}  // namespace lumarin
