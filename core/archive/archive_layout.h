// Names of the entries the runtime expects in its attached archive.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

inline constexpr std::string_view kLoaderEntryName = "WebView2LoaderWin64.dll";
inline constexpr std::string_view kAppScriptEntryName = "vimo-webviewjs";
inline constexpr std::string_view kInstallerEntryName = "WebView2Installer.exe";

// A web application file's entry: the application folder, "/", and the path inside it.
inline std::string appEntryName(std::string_view dirName, std::string_view path) {
  std::string name(dirName);
  name += '/';
  name += path;
  return name;
}

}  // namespace lumarin
