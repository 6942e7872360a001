#include "core/startup/browser_environment.h"

#include "core/text/blank_text.h"

namespace lumarin {

namespace {

void appendWithSeparator(std::string& out, std::string_view part, char separator) {
  out += part;
  if (out.empty() || out.back() != separator) out += separator;
}

}  // namespace

std::string browserArguments(std::string_view setting) {
  return std::string(isBlankText(setting) ? kDefaultBrowserArguments : setting);
}

std::vector<EnvironmentSetting> browserEnvironment(std::string_view userDataFolder, std::string_view webviewArguments) {
  return {{"WEBVIEW2_USER_DATA_FOLDER", std::string(userDataFolder)},
          {"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", browserArguments(webviewArguments)},
          {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt},
          {"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", std::nullopt}};
}

std::string appDataDir(std::string_view base, std::string_view appId, char separator) {
  std::string dir;
  if (!base.empty()) appendWithSeparator(dir, base, separator);
  appendWithSeparator(dir, appId, separator);
  return dir;
}

}  // namespace lumarin
