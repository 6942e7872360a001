// Start-up on Windows: the shared sequence with this system's steps (message box, password
// prompt, the per-user folder with the browser loader, the browser environment and the runtime
// check with its installation).
#pragma once
#include <string>

#include "core/startup/startup_sequence.h"

namespace lumarin {

// AppDataDir is the local application data folder + AppId + "\".
struct StartupContext : StartupState {
  std::string AppWin64Dir;         // AppDataDir + "Win64\"
  std::string WebView2LoaderPath;  // AppWin64Dir + "WebView2LoaderWin64.dll"
};

StartupOutcome InitializeRuntime(StartupContext& context);

}  // namespace lumarin
