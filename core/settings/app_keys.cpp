// The keys of section "App" of the settings file.
#include "core/settings/app_keys.h"

#include <cstdio>

namespace lumarin {

namespace AppKeys {

using T = AppKeyType;

// name, type, default text (String keys), default number (the other keys; booleans 0 / 1)
const AppKey ID{"ID", T::String, "", 0};
const AppKey Name{"Name", T::String, "", 0};
const AppKey DirName{"DirName", T::String, "", 0};
const AppKey IndexHtml{"IndexHtml", T::String, "index.html", 0};
const AppKey Theme{"Theme", T::String, "Windows", 0};
// 1: the page's prefers-color-scheme follows the style's darkness.
const AppKey PageFollowsTheme{"PageFollowsTheme", T::Boolean, "", 0};
const AppKey WebviewArguments{"WebviewArguments", T::String, "", 0};
const AppKey EdgeInstaller{"EdgeInstaller", T::Boolean, "", 1};
// 0xFF000000 + 26: the system colour clHotLight; as int32 the pattern is negative.
const AppKey InstallFormColor{"InstallFormColor", T::Colour, "",
                              static_cast<std::int32_t>(0xFF00001Au)};
const AppKey InstallIndicatorColor{"InstallIndicatorColor", T::Integer, "", 1};
const AppKey InstallIndicatorType{"InstallIndicatorType", T::Integer, "", 0};
const AppKey Password{"Password", T::String, "", 0};
const AppKey AllowInstances{"AllowInstances", T::Boolean, "", 0};
const AppKey AllowDebug{"AllowDebug", T::Boolean, "", 0};
const AppKey AllowZoom{"AllowZoom", T::Boolean, "", 0};
const AppKey AllowContextMenu{"AllowContextMenu", T::Boolean, "", 0};
const AppKey Top{"Top", T::Integer, "", 50};
const AppKey Left{"Left", T::Integer, "", 50};
const AppKey Width{"Width", T::Integer, "", 800};
const AppKey Height{"Height", T::Integer, "", 600};
const AppKey MaxWidth{"MaxWidth", T::Integer, "", 0};
const AppKey MaxHeight{"MaxHeight", T::Integer, "", 0};
const AppKey MinWidth{"MinWidth", T::Integer, "", 0};
const AppKey MinHeight{"MinHeight", T::Integer, "", 0};
const AppKey WindowPosition{"WindowPosition", T::Integer, "", 0};
const AppKey WindowStyle{"WindowStyle", T::Integer, "", 0};
const AppKey WindowBorder{"WindowBorder", T::Integer, "", 2};
const AppKey WindowState{"WindowState", T::Integer, "", 0};
const AppKey WindowOrder{"WindowOrder", T::Integer, "", 0};
const AppKey DynamicAppTitle{"DynamicAppTitle", T::Boolean, "", 0};

std::span<const AppKey* const> all() {
  static const AppKey* const kAll[] = {
      &ID, &Name, &DirName, &IndexHtml, &Theme, &PageFollowsTheme, &WebviewArguments, &EdgeInstaller,
      &InstallFormColor, &InstallIndicatorColor, &InstallIndicatorType, &Password,
      &AllowInstances, &AllowDebug, &AllowZoom, &AllowContextMenu, &Top, &Left, &Width, &Height,
      &MaxWidth, &MaxHeight, &MinWidth, &MinHeight, &WindowPosition, &WindowStyle, &WindowBorder,
      &WindowState, &WindowOrder, &DynamicAppTitle,
  };
  return kAll;
}

}  // namespace AppKeys

std::string readAppString(const IniStore& store, const AppKey& key) {
  return store.ReadString(kAppSection, key.name, key.defaultText);
}

std::int32_t readAppInteger(const IniStore& store, const AppKey& key) {
  return store.ReadInteger(kAppSection, key.name, key.defaultNumber);
}

bool readAppBool(const IniStore& store, const AppKey& key) {
  return store.ReadBool(kAppSection, key.name, key.defaultNumber != 0);
}

std::string effectiveAppValueText(const IniStore& store, const AppKey& key) {
  switch (key.type) {
    case AppKeyType::String:
      return readAppString(store, key);  // Password too: masking is the caller's business
    case AppKeyType::Integer:
      return std::to_string(readAppInteger(store, key));
    case AppKeyType::Colour: {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "0x%08X",
                    static_cast<unsigned>(static_cast<std::uint32_t>(readAppInteger(store, key))));
      return buffer;
    }
    case AppKeyType::Boolean:
      return readAppBool(store, key) ? "1" : "0";
  }
  return {};
}

}  // namespace lumarin
