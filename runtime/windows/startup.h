// Start-up: the attached archive, the settings, the application's identity, the per-user folder
// with the browser loader, the browser environment, the runtime check and the password prompt.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/exe_utils.h"
#include "core/settings/ini_store.h"
#include "core/startup/app_identity.h"
#include "core/startup/launch_args.h"

namespace lumarin {

class StylePort;

// What start-up fills, in its order; unchanged once InitializeRuntime has returned Run. Later
// code reads it for the life of the process.
struct StartupContext {
  std::string exePath;
  std::vector<std::string> arguments;  // the command line after the program's name
  std::unique_ptr<ExeUtils> exeUtils;
  std::optional<ZipArchive> AppArchive;  // reads from exeUtils' view of the file
  IniStore AppSettings;
  AppIdentity identity;
  LaunchArgs launch;
  std::string AppDataDir;          // local application data + AppId + "\"
  std::string AppWin64Dir;         // AppDataDir + "Win64\"
  std::string WebView2LoaderPath;  // AppWin64Dir + "WebView2LoaderWin64.dll"
};

enum class StartupOutcome { Run, End };

// Runs start-up in its fixed order. End means the process ends with exit code 0, having shown
// whatever the refusal shows. An unreadable executable, attached data that is not an archive and
// files that cannot be created escape as exceptions (exit code 1). styles applies App.Theme;
// without one the system look stays.
StartupOutcome InitializeRuntime(StartupContext& context, StylePort* styles = nullptr);

}  // namespace lumarin
