// Start-up: the attached archive, the settings, the application's identity and per-user folder,
// the password prompt. What it fills stays unchanged for the life of the process.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/exe_utils.h"
#include "core/settings/ini_store.h"
#include "core/startup/app_identity.h"
#include "core/startup/launch_args.h"
#include "runtime/linux/browser/webview_arguments.h"

namespace lumarin {

struct RuntimeState {
  std::string exePath;
  std::string programFolder;           // the executable's folder, ending with "/"
  std::vector<std::string> arguments;  // the command line after the program's name
  std::vector<std::string> argv;       // the whole command line as received
  std::unique_ptr<ExeUtils> exeUtils;
  std::optional<ZipArchive> AppArchive;
  IniStore AppSettings;
  AppIdentity identity;
  LaunchArgs launch;
  // $XDG_DATA_HOME (or ~/.local/share) + "/" + AppId + "/"; holds the browser's data and cache.
  std::string AppDataDir;
  std::string browserDataDir;
  std::string browserCacheDir;
  WebKitOptions webkitOptions;
};

enum class StartupOutcome { Run, End };

// Fills state in the fixed start-up order. End means a refusal: the process ends with exit code
// 0, after the invalid-application message where there is one. Unreadable files and archives
// escape as exceptions.
StartupOutcome InitializeRuntime(RuntimeState& state, int argc, char** argv);

}  // namespace lumarin
