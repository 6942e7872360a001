// Every key of section "App" of the settings file, with its type and default, in the order the
// runtime reads them. Readers take defaults from here, never from literals of their own.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/settings/ini_store.h"

namespace lumarin {

inline constexpr std::string_view kAppSection = "App";

enum class AppKeyType { String, Integer, Colour, Boolean };

struct AppKey {
  std::string_view name;
  AppKeyType type;
  std::string_view defaultText;  // String keys
  std::int32_t defaultNumber;    // Integer, Colour and Boolean keys (0 / 1)
};

namespace AppKeys {
// Named rows, so readers write AppKeys::Width rather than a string and a default.
extern const AppKey ID, Name, DirName, IndexHtml, Theme, PageFollowsTheme, WebviewArguments, EdgeInstaller,
    InstallFormColor, InstallIndicatorColor, InstallIndicatorType, Password, AllowInstances,
    AllowDebug, AllowZoom, AllowContextMenu, Top, Left, Width, Height, MaxWidth, MaxHeight,
    MinWidth, MinHeight, WindowPosition, WindowStyle, WindowBorder, WindowState, WindowOrder,
    DynamicAppTitle;
// All rows in table order.
std::span<const AppKey* const> all();
}  // namespace AppKeys

std::string readAppString(const IniStore& store, const AppKey& key);
std::int32_t readAppInteger(const IniStore& store, const AppKey& key);
bool readAppBool(const IniStore& store, const AppKey& key);

// The effective value as settings-file text: strings as they are, integers in decimal, colours
// as 0xXXXXXXXX, booleans as 1 or 0.
std::string effectiveAppValueText(const IniStore& store, const AppKey& key);

}  // namespace lumarin
