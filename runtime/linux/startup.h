// Start-up on Linux: the shared sequence with this system's steps (message box, password prompt,
// the per-user folder with WebKit's data and cache, the engine's options).
#pragma once
#include <string>

#include "core/startup/startup_sequence.h"
#include "runtime/linux/browser/webview_arguments.h"

namespace lumarin {

struct StartupContext : StartupState {
  // AppDataDir is $XDG_DATA_HOME (or ~/.local/share) + "/" + AppId + "/"; it holds the browser's
  // data and cache.
  std::string browserDataDir;
  std::string browserCacheDir;
  WebKitOptions webkitOptions;
};

StartupOutcome InitializeRuntime(StartupContext& context, int argc, char** argv);

}  // namespace lumarin
